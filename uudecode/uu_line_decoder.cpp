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
//     (empty lines aside) by the zero-length line, by the "end" line or by
//     the end of the input. The missing positions then count as blanks.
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

inline int Value(unsigned char c) { return (c - 32) & 63; }
inline bool InAlphabet(unsigned char c) { return c >= ' ' && c <= '`'; }

enum class LineKind {
  Empty,     // nothing before the line end
  Data,      // a full data line
  ShortData, // a data line missing some of its last characters
  ZeroLength,
  Text,      // anything else
};

// The characters a line of length character value n needs after it.
inline int NeededChars(int n) { return (n + 2) / 3 * 4; }

LineKind Classify(const unsigned char* line, int len) {
  if (len == 0) return LineKind::Empty;
  for (int i = 0; i < len; ++i)
    if (!InAlphabet(line[i])) return LineKind::Text;
  const int n = Value(line[0]);
  const int need = 1 + NeededChars(n);
  if (n == 0) return len <= 2 ? LineKind::ZeroLength : LineKind::Text;
  if (len == need || len == need + 1) return LineKind::Data;
  return len < need ? LineKind::ShortData : LineKind::Text;
}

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

// Decodes one data line of `len` characters; positions past its end count
// as blanks.
bool DecodeLine(const unsigned char* line, int len, ByteSink& out, long long& total) {
  unsigned char padded[1 + kMaxEncodedChars];
  int n = Value(line[0]);
  const int need = 1 + NeededChars(n);
  if (len < need) {
    std::memcpy(padded, line, static_cast<std::size_t>(len));
    std::memset(padded + len, ' ', static_cast<std::size_t>(need - len));
    line = padded;
  }
  unsigned char bytes[kMaxLineBytes + 2];
  int k = 0;
  for (const unsigned char* p = line + 1; n > 0; p += 4, n -= 3) {
    const int P = Value(p[0]), Q = Value(p[1]), R = Value(p[2]), S = Value(p[3]);
    bytes[k++] = static_cast<unsigned char>(P << 2 | Q >> 4);
    bytes[k++] = static_cast<unsigned char>(Q << 4 | R >> 2);
    bytes[k++] = static_cast<unsigned char>(R << 6 | S);
  }
  const int count = Value(line[0]);
  total += count;
  return out.write(bytes, static_cast<std::size_t>(count));
}

}  // namespace

UudecodeResult UudecodeFile(TextFile& in, ByteSink& out) {
  UudecodeResult result;
  char line[kUuLineBufferBytes];
  // A short line waits for what follows it to tell whether it ended the data.
  unsigned char pending[kUuLineBufferBytes];
  int pendingLen = 0;
  auto decode = [&](const unsigned char* text, int len) {
    if (!DecodeLine(text, len, out, result.bytes)) result.writeFailed = true;
  };
  while (in.gets(line, sizeof line)) {
    const int len = TextLength(line);
    const auto* text = reinterpret_cast<const unsigned char*>(line);
    const LineKind kind = Classify(text, len);
    if (kind == LineKind::Empty) continue;
    if (pendingLen > 0) {
      if (kind == LineKind::ZeroLength || IsEndLine(line)) decode(pending, pendingLen);
      else ++result.skippedLines;
      pendingLen = 0;
    }
    switch (kind) {
      case LineKind::ZeroLength: result.complete = true; return result;
      case LineKind::Data: decode(text, len); break;
      case LineKind::ShortData:
        std::memcpy(pending, text, static_cast<std::size_t>(len));
        pendingLen = len;
        break;
      default:
        if (!IsEndLine(line)) ++result.skippedLines;
        break;
    }
    if (result.writeFailed) return result;
  }
  if (pendingLen > 0) decode(pending, pendingLen);
  return result;
}
