// The uuencode line decoder and the yEnc decoder. The first input byte
// picks the decoder and what the rest is:
//   0, 1  the rest is a collected file as it stands (uuencoded data lines, a
//         yEnc file): the decoders read no further than their line buffers,
//         write no more than they report, and no more than the lines can hold;
//   2, 3  the rest is the bytes of a file, encoded here as uuencode or yEnc
//         encoders write them: they decode to the same bytes, complete and
//         (yEnc) intact.
#include <string>

#include "fuzz/fuzz_file.h"
#include "uudecode/uu_line_decoder.h"
#include "uudecode/yenc_decoder.h"

namespace {

class MemorySink final : public ByteSink {
 public:
  bool write(const unsigned char* data, std::size_t n) override {
    bytes.append(reinterpret_cast<const char*>(data), n);
    return true;
  }
  std::string bytes;
};

// 45 bytes a line, the grave accent for 0, then the zero-length line and
// "end" (as uuencode of GNU sharutils writes them).
std::string Uuencode(const std::uint8_t* data, std::size_t size) {
  auto ch = [](unsigned v) { return static_cast<char>(v == 0 ? '`' : v + 32); };
  std::string out;
  for (std::size_t at = 0; at < size; at += 45) {
    const std::size_t n = std::min<std::size_t>(45, size - at);
    out += ch(static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; i += 3) {
      const unsigned a = data[at + i];
      const unsigned b = i + 1 < n ? data[at + i + 1] : 0;
      const unsigned c = i + 2 < n ? data[at + i + 2] : 0;
      out += ch(a >> 2);
      out += ch(((a << 4) | (b >> 4)) & 63);
      out += ch(((b << 2) | (c >> 6)) & 63);
      out += ch(c & 63);
    }
    out += '\n';
  }
  return out + "`\nend\n";
}

// 128 characters a line; NUL, LF, CR and "=" escaped, and so are a blank, a
// tab or a dot at the start of a line and a blank or tab at its end.
std::string Yencode(const std::uint8_t* data, std::size_t size) {
  std::string out = "=ybegin line=128 size=" + std::to_string(size) + " name=fuzz.bin\n";
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i] + 42);
    const bool edge = line.empty() || i + 1 == size || line.size() >= 126;
    if (c == 0 || c == '\n' || c == '\r' || c == '=' ||
        (edge && (c == ' ' || c == '\t')) || (line.empty() && c == '.')) {
      line += '=';
      line += static_cast<char>(c + 64);
    } else {
      line += static_cast<char>(c);
    }
    if (line.size() >= 128) {
      out += line + "\n";
      line.clear();
    }
  }
  if (!line.empty()) out += line + "\n";
  return out + "=yend size=" + std::to_string(size) + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] & 3;
  ++data;
  --size;
  const std::string in = fuzz::Path("collected");
  std::string encoded;
  if (mode == 2) encoded = Uuencode(data, size);
  if (mode == 3) encoded = Yencode(data, size);
  if (mode < 2)
    fuzz::Write(in, data, size);
  else
    fuzz::Write(in, reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size());
  TextFile file(in.c_str(), TextFile::Read);
  fuzz::Check(static_cast<bool>(file), "the file opens");
  MemorySink sink;
  if (mode == 0 || mode == 2) {
    const UudecodeResult r = UudecodeFile(file, sink);
    fuzz::Check(r.bytes == static_cast<long long>(sink.bytes.size()), "uudecode reports what it wrote");
    // A short last line counts its missing characters as blanks, so a line
    // of two bytes (length character and line end) may give 63.
    if (mode == 0) fuzz::Check(sink.bytes.size() <= 32 * size + 63, "uudecode writes no more than its lines hold");
    if (mode == 2) {
      fuzz::Check(r.complete && r.skippedLines == 0, "encoded lines decode to the end, none skipped");
      fuzz::Check(sink.bytes == std::string(reinterpret_cast<const char*>(data), size),
                  "uuencoded bytes decode to themselves");
    }
  } else {
    const YdecodeResult r = YdecodeFile(file, sink);
    fuzz::Check(r.bytes == static_cast<long long>(sink.bytes.size()), "yEnc reports what it wrote");
    if (mode == 1) fuzz::Check(sink.bytes.size() <= size, "yEnc writes no more than its input");
    if (mode == 3) {
      fuzz::Check(r.complete && r.intact, "an encoded file decodes complete and intact");
      fuzz::Check(sink.bytes == std::string(reinterpret_cast<const char*>(data), size),
                  "yEnc-encoded bytes decode to themselves");
    }
  }
  return 0;
}
