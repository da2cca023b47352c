// The encoder streams the source 45 bytes at a time; nothing is held but one
// line.
#include "compose/uuencode.h"

#include "platform/os/textfile.h"

#include <cstring>

namespace {

// The length character, 60 characters for 45 bytes, CR LF and the end.
constexpr int kUuLineBytes = 1 + kUuBytesPerLine / 3 * 4 + 2 + 1;

// Fills `buf` with up to `n` bytes, across short reads; returns how many.
std::size_t ReadBlock(BinaryFile& source, unsigned char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const std::size_t step = source.read(buf + got, n - got);
    if (step == 0) break;
    got += step;
  }
  return got;
}

}  // namespace

void UuencodeFile(BinaryFile& source, TextFile& out, long& lineCount) {
  for (;;) {
    // Two spare bytes: the last group of a short line reads past the data.
    unsigned char block[kUuBytesPerLine + 2] = {};
    const std::size_t n = ReadBlock(source, block, kUuBytesPerLine);
    char line[kUuLineBytes];
    int used = 0;
    line[used++] = UuChar(static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; i += 3) {
      const unsigned b1 = block[i], b2 = block[i + 1], b3 = block[i + 2];
      line[used++] = UuChar(b1 >> 2);
      line[used++] = UuChar((b1 << 4) | (b2 >> 4));
      line[used++] = UuChar((b2 << 2) | (b3 >> 6));
      line[used++] = UuChar(b3);
    }
    line[used++] = '\r';
    line[used++] = '\n';
    line[used] = '\0';
    out.puts(line);
    ++lineCount;
    if (n == 0) return;
  }
}

const char* AttachmentName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

AttachEncoding EncodeAttachment(const char* path, const char* workFile, long* lines) {
  BinaryFile source(path, BinaryFile::Read);
  if (!source) return AttachEncoding::Unreadable;
  TextFileRewrite out(workFile);
  if (!out) return AttachEncoding::NoWorkFile;
  long count = 0;
  out.printf("begin %o %s \r\n", 0755u, AttachmentName(path));
  UuencodeFile(source, out.file(), count);
  out.puts("end\r\n");
  if (out.file().failed() || !out.commit()) return AttachEncoding::NoWorkFile;
  if (lines) *lines = count;
  return count < kAttachLineLimit ? AttachEncoding::Encoded : AttachEncoding::TooLarge;
}
