// Text-mode reading of any bytes: every piece fits its buffer, holds no
// NUL, and carries a line end only as its last character.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "platform/os/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader's buffer size, as callers use 2 to 256+.
  const int bufSize = 2 + data[0] % 300;
  const std::string path = fuzz::Path("text.txt");
  fuzz::Write(path, data + 1, size - 1);
  TextFile in(path.c_str(), TextFile::Read);
  fuzz::Check(in.isOpen(), "the file opens");
  std::vector<char> buf(static_cast<std::size_t>(bufSize) + 1, '\x7f');
  std::size_t total = 0;
  while (in.gets(buf.data(), bufSize)) {
    fuzz::Check(buf[static_cast<std::size_t>(bufSize)] == '\x7f', "nothing written past the buffer");
    const std::size_t n = std::strlen(buf.data());
    fuzz::Check(n > 0 && n < static_cast<std::size_t>(bufSize), "a piece is not empty and fits");
    const char* lf = static_cast<const char*>(std::memchr(buf.data(), '\n', n));
    fuzz::Check(!lf || lf == buf.data() + n - 1, "a line end only ends a piece");
    total += n;
    fuzz::Check(total <= size, "no more text than bytes");
  }
  return 0;
}
