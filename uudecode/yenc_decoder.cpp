// The yEnc decoder.
//
// A data byte is stored as (byte + 42) mod 256; a character that may not
// stand in a line (NUL, LF, CR, "=", and some encoders more) is written as
// "=" followed by the character plus 64. Line ends are not data. Each part
// carries the CRC-32 of its bytes in "=yend pcrc32=", the last part (or a
// single-part file) that of the whole file in "crc32="; sizes are in
// "=ybegin size=" (the whole file) and "=yend size=" (the part).
#include "uudecode/yenc_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/text_lines.h"
#include "uudecode/crc32.h"

namespace {

constexpr unsigned char kOffset = 42;
constexpr unsigned char kEscapeOffset = 64;

inline bool StartsWith(const char* line, const char* prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// The text after " key=" in a header line, or null. Keywords follow a blank.
const char* FieldValue(const char* line, const char* key) {
  const std::size_t n = std::strlen(key);
  for (const char* p = std::strchr(line, ' '); p; p = std::strchr(p + 1, ' '))
    if (std::strncmp(p + 1, key, n) == 0 && p[1 + n] == '=') return p + 2 + n;
  return nullptr;
}

long long DecimalField(const char* line, const char* key) {
  const char* v = FieldValue(line, key);
  if (!v || *v < '0' || *v > '9') return -1;
  return std::strtoll(v, nullptr, 10);
}

// A CRC field: up to eight hex digits; -1 when missing or not a number.
long long HexField(const char* line, const char* key) {
  const char* v = FieldValue(line, key);
  if (!v) return -1;
  char* end = nullptr;
  const unsigned long long x = std::strtoull(v, &end, 16);
  if (end == v || x > 0xFFFFFFFFull) return -1;
  return static_cast<long long>(x);
}

struct PartState {
  YencHeader header;
  std::uint32_t crc = 0;
  long long bytes = 0;
};

// Checks a part's "=yend" against what was decoded; the first part that
// disagrees is kept. True when this was the file's last part.
bool EndPart(const char* line, PartState& part, std::uint32_t fileCrc, long long fileBytes,
             YdecodeResult& r) {
  auto disagree = [&](long long which) {
    if (r.intact) r.badPart = which;
    r.intact = false;
  };
  const long long partNo = part.header.part > 0 ? part.header.part : 0;
  const long long size = DecimalField(line, "size");
  const long long pcrc = HexField(line, "pcrc32");
  if ((size >= 0 && size != part.bytes) || (pcrc >= 0 && pcrc != part.crc)) disagree(partNo);
  const bool last = IsLastYencPart(part.header);
  if (last) {
    const long long crc = HexField(line, "crc32");
    if ((crc >= 0 && crc != fileCrc) || (part.header.size >= 0 && part.header.size != fileBytes))
      disagree(0);
  }
  return last;
}

}  // namespace

void ParseYencBegin(const char* line, YencHeader& out) {
  out = YencHeader{};
  out.part = DecimalField(line, "part");
  out.total = DecimalField(line, "total");
  out.size = DecimalField(line, "size");
}

void ParseYencPart(const char* line, YencHeader& out) {
  out.begin = DecimalField(line, "begin");
  out.end = DecimalField(line, "end");
}

void YencFileName(const char* line, char* out, std::size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  const char* v = FieldValue(line, "name");
  if (!v) return;
  std::size_t n = std::strcspn(v, "\r\n");
  if (n >= size) n = size - 1;
  std::memcpy(out, v, n);
  out[n] = '\0';
}

bool IsLastYencPart(const YencHeader& h) {
  if (h.part < 0) return true;
  if (h.total > 0) return h.part >= h.total;
  return h.end >= 0 && h.size >= 0 && h.end >= h.size;
}

YdecodeResult YdecodeFile(TextFile& in, ByteSink& out, const char* beginLine) {
  YdecodeResult r;
  char line[kYencLineBytes];
  unsigned char bytes[kYencLineBytes];
  PartState part;
  std::uint32_t fileCrc = 0;
  bool inPart = false;
  LinePieces pieces;
  bool escaped = false;   // an "=" ended the last piece
  if (beginLine && IsYencBeginLine(beginLine)) {
    ParseYencBegin(beginLine, part.header);
    inPart = true;
  }
  while (in.gets(line, sizeof line)) {
    const bool startsLine = pieces.next(line);
    const std::size_t len = std::strlen(line);
    if (startsLine && StartsWith(line, "=y")) {
      escaped = false;
      if (IsYencBeginLine(line)) {
        ParseYencBegin(line, part.header);
        part.crc = 0;
        part.bytes = 0;
        inPart = true;
      } else if (inPart && StartsWith(line, "=ypart ")) {
        ParseYencPart(line, part.header);
      } else if (inPart && StartsWith(line, "=yend")) {
        inPart = false;
        if (EndPart(line, part, fileCrc, r.bytes, r)) {
          r.complete = true;
          return r;
        }
      }
      continue;
    }
    if (!inPart) continue;
    std::size_t k = 0;
    for (std::size_t i = 0; i < len; ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (escaped) {
        escaped = false;
        if (c == '\r' || c == '\n') continue;  // a broken escape at the line end
        bytes[k++] = static_cast<unsigned char>(c - kEscapeOffset - kOffset);
      } else if (c == '=') {
        escaped = true;
      } else if (c != '\r' && c != '\n') {
        bytes[k++] = static_cast<unsigned char>(c - kOffset);
      }
    }
    if (pieces.atLineStart()) escaped = false;
    if (k == 0) continue;
    part.crc = Crc32Update(part.crc, bytes, k);
    fileCrc = Crc32Update(fileCrc, bytes, k);
    part.bytes += static_cast<long long>(k);
    r.bytes += static_cast<long long>(k);
    if (!out.write(bytes, k)) {
      r.writeFailed = true;
      return r;
    }
  }
  return r;
}
