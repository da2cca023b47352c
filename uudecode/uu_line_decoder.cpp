// The line decoder.
//
// Every character c of a line stands for the value (c - 32) AND 63, so the
// blank and the grave accent both stand for 0. The first character of a
// line (its length character) gives n, the number of bytes it carries; the
// characters after it, in groups of four values P Q R S, give up to three
// bytes each: P*4 + Q/16, Q*16 + R/4, R*64 + S (each AND 255).
//
// The data-line rule. The lines collected for a file run from its begin
// line to the end of the article that holds its "end" line, so text after
// the data of a part (a signature, "-- ", a "cut here" line) is collected
// too. Decoding such a line by its first character would put text bytes in
// the middle of the file, so only encoded data is decoded. A line is
// encoded data when
//   - every character lies between the blank and the grave accent, and
//   - it holds exactly 1 + ((n + 2) / 3) * 4 characters, or one more (some
//     encoders add a check character), or fewer only as the last data line,
//     whose trailing blanks may have been stripped in transit: followed
//     (empty lines aside) by the zero-length line or by the "end" line. The
//     missing positions then count as blanks. (At the end of the input a
//     short line is taken as text: the collected lines of a file whose last
//     part never came end with whatever followed the data of the last part
//     that did.)
// The zero-length line (n = 0) is "`" or a blank, with at most a check
// character after it. Lines written by uuencode of GNU sharutils, and
// every other encoder that follows the format, always pass.
#include "uudecode/uu_line_decoder.h"

#include <cstring>

namespace {

// The most bytes a line can carry (length character "_").
constexpr int kMaxLineBytes = 63;
// Characters after the length character for 63 bytes.
constexpr int kMaxEncodedChars = (kMaxLineBytes + 2) / 3 * 4;

// The value of each character, or kNotData for one outside the alphabet.
constexpr unsigned char kNotData = 0x80;
struct ValueTable {
  unsigned char v[256];
  constexpr ValueTable() : v() {
    for (int c = 0; c < 256; ++c) v[c] = (c >= ' ' && c <= '`') ? ((c - 32) & 63) : kNotData;
  }
};
constexpr ValueTable kValues;

inline unsigned char Value(unsigned char c) { return kValues.v[c]; }

enum class LineKind {
  Empty,      // nothing before the line end
  Data,       // a full data line, decoded
  ShortData,  // a data line missing some of its last characters
  ZeroLength,
  Text,       // anything else
};

// The characters a line of length character value n needs after it.
inline int NeededChars(int n) { return (n + 2) / 3 * 4; }

inline bool IsEndLine(const char* line) { return std::strncmp(line, "end", 3) == 0; }

// The line's length without its line end (LF, or CR LF).
int TextLength(const char* line) {
  int len = static_cast<int>(std::strlen(line));
  if (len > 0 && line[len - 1] == '\n') {
    --len;
    if (len > 0 && line[len - 1] == '\r') --len;
  }
  return len;
}

// Decodes the groups of a line that holds at least the characters its
// length calls for into `bytes`; the values of all `len` characters are
// checked on the way. Returns the kind of line.
LineKind DecodeGroups(const unsigned char* line, int len, unsigned char* bytes) {
  const int n = Value(line[0]);
  unsigned char bad = static_cast<unsigned char>(n & kNotData);
  const int need = 1 + NeededChars(n & 63);
  if (bad) return LineKind::Text;
  if (n == 0) {
    for (int i = 1; i < len; ++i) bad |= Value(line[i]);
    return len <= 2 && !(bad & kNotData) ? LineKind::ZeroLength : LineKind::Text;
  }
  if (len > need + 1) return LineKind::Text;
  if (len == need + 1) bad |= Value(line[need]);
  int k = 0;
  for (const unsigned char* p = line + 1; p < line + need; p += 4) {
    const unsigned char P = Value(p[0]), Q = Value(p[1]), R = Value(p[2]), S = Value(p[3]);
    bad |= P | Q | R | S;
    bytes[k++] = static_cast<unsigned char>(P << 2 | (Q & 63) >> 4);
    bytes[k++] = static_cast<unsigned char>(Q << 4 | (R & 63) >> 2);
    bytes[k++] = static_cast<unsigned char>(R << 6 | (S & 63));
  }
  return (bad & kNotData) ? LineKind::Text : LineKind::Data;
}

// What a line is; a full data line's bytes are decoded into `bytes` on the
// way, and `count` says how many it carries.
LineKind Classify(const unsigned char* line, int len, unsigned char* bytes, int& count) {
  if (len == 0) return LineKind::Empty;
  const int n = Value(line[0]);
  if (n & kNotData) return LineKind::Text;
  count = n;
  if (n > 0 && len < 1 + NeededChars(n)) {
    for (int i = 1; i < len; ++i)
      if (Value(line[i]) & kNotData) return LineKind::Text;
    return LineKind::ShortData;
  }
  return DecodeGroups(line, len, bytes);
}

// Decodes a short data line: the positions past its end count as blanks.
void DecodeShort(const unsigned char* line, int len, unsigned char* bytes) {
  unsigned char padded[1 + kMaxEncodedChars];
  const int need = 1 + NeededChars(Value(line[0]));
  std::memcpy(padded, line, static_cast<std::size_t>(len));
  std::memset(padded + len, ' ', static_cast<std::size_t>(need - len));
  DecodeGroups(padded, need, bytes);
}

}  // namespace

UudecodeResult UudecodeFile(TextFile& in, ByteSink& out) {
  UudecodeResult result;
  char line[kUuLineBufferBytes];
  unsigned char bytes[kMaxLineBytes + 3];
  // A short line waits for what follows it to tell whether it ended the data.
  unsigned char pending[kUuLineBufferBytes];
  int pendingLen = 0;
  auto put = [&](int count) {
    result.bytes += count;
    if (!out.write(bytes, static_cast<std::size_t>(count))) result.writeFailed = true;
  };
  while (!result.writeFailed && in.gets(line, sizeof line)) {
    const int len = TextLength(line);
    int count = 0;
    const LineKind kind = Classify(reinterpret_cast<const unsigned char*>(line), len, bytes, count);
    if (kind == LineKind::Empty) continue;
    if (pendingLen > 0) {
      // Neither of these lines carries bytes of its own.
      if (kind == LineKind::ZeroLength || IsEndLine(line)) {
        DecodeShort(pending, pendingLen, bytes);
        put(Value(pending[0]));
      } else {
        ++result.skippedLines;
      }
      pendingLen = 0;
    }
    switch (kind) {
      case LineKind::ZeroLength: result.complete = true; return result;
      case LineKind::Data: put(count); break;
      case LineKind::ShortData:
        std::memcpy(pending, line, static_cast<std::size_t>(len));
        pendingLen = len;
        break;
      default:
        if (!IsEndLine(line)) ++result.skippedLines;
        break;
    }
  }
  if (pendingLen > 0) ++result.skippedLines;
  return result;
}
