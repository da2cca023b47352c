/*
 * Turns plain bytes into yEnc text for the tests. One routine shifts, escapes and wraps the data,
 * and the single-part and multi-part builders set header and trailer lines round its output, with
 * checksums taken over the bytes before encoding.
 */
#include "support/yenc_encoder.h"

#include <algorithm>
#include <cstdio>

namespace twtest {

namespace {

// Padded to eight digits, so a test can overwrite a checksum in place without moving the text
// after it.
std::string Hex8(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

}  // namespace

// Bit by bit, independent of the program's table-driven one.
std::uint32_t ReferenceCrc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    // 0u - (c & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial goes in
    // only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string YencDataLines(const std::string& bytes, int lineLength) {
  std::string out;
  int column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The sum wraps at 256: byte 214 becomes 0, which is then escaped as "=@" (0 + 64).
    const unsigned char c = static_cast<unsigned char>(static_cast<unsigned char>(bytes[i]) + 42);
    const bool first = column == 0;
    // An escape takes two columns and is never split, so one begun at column 127 makes a line of
    // 129 characters.
    const bool last = column + 1 >= lineLength || i + 1 == bytes.size();
    bool escape = c == 0 || c == '\n' || c == '\r' || c == '=';
    if ((c == '\t' || c == ' ') && (first || last)) escape = true;
    if (c == '.' && first) escape = true;
    if (escape) {
      out += '=';
      out += static_cast<char>(c + 64);
      column += 2;
    } else {
      out += static_cast<char>(c);
      ++column;
    }
    if (column >= lineLength) {
      out += "\r\n";
      column = 0;
    }
  }
  // A full last line already has its line end, and empty input gives no line at all.
  if (column > 0) out += "\r\n";
  return out;
}

std::string YencSinglePart(const std::string& name, const std::string& bytes) {
  return "=ybegin line=" + std::to_string(kYencLineLength) + " size=" + std::to_string(bytes.size()) +
         " name=" + name + "\r\n" + YencDataLines(bytes) + "=yend size=" +
         std::to_string(bytes.size()) + " crc32=" + Hex8(ReferenceCrc32(bytes)) + "\r\n";
}

std::vector<std::string> YencMultiPart(const std::string& name, const std::string& bytes, int parts) {
  std::vector<std::string> out;
  // Rounded up: 5000 bytes in 3 parts give a step of 1667 and pieces of 1667, 1667 and 1666 bytes.
  const std::size_t step = (bytes.size() + parts - 1) / parts;
  for (int p = 0; p < parts; ++p) {
    const std::size_t begin = p * step;
    const std::size_t end = std::min(bytes.size(), begin + step);
    const std::string piece = bytes.substr(begin, end - begin);
    std::string text = "=ybegin part=" + std::to_string(p + 1) + " total=" + std::to_string(parts) +
                       " line=" + std::to_string(kYencLineLength) +
                       " size=" + std::to_string(bytes.size()) + " name=" + name + "\r\n";
    // Positions count from 1 and include the end: the second of those pieces is begin=1668
    // end=3334.
    text += "=ypart begin=" + std::to_string(begin + 1) + " end=" + std::to_string(end) + "\r\n";
    text += YencDataLines(piece);
    text += "=yend size=" + std::to_string(piece.size()) + " part=" + std::to_string(p + 1) +
            " pcrc32=" + Hex8(ReferenceCrc32(piece));
    if (p + 1 == parts) text += " crc32=" + Hex8(ReferenceCrc32(bytes));
    text += "\r\n";
    out.push_back(text);
  }
  return out;
}

}  // namespace twtest
