/*
 * Turns MIME-encoded text back into bytes, appending to a string the caller owns. No state
 * survives a call, so base64 has to come whole or cut after complete groups of four characters,
 * and quoted-printable comes line by line. On a bad "=XY" the body line keeps the characters as
 * text, while the header word gives up with what it has appended so far.
 */
#include "data/transfer_encoding.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The byte of "=XY" at text[i] (text[i] is the "="), or -1.
int EscapedByte(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size()) return -1;
  const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

bool AppendBase64Decoded(std::string_view text, std::string& out) {
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=' || c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    const int v = Base64Value(c);
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    // "TQ" gives 19 and 16: 19 * 64 + 16 = 1232 in 12 bits, shifted right by 4 is 77, "M". The 4
    // bits left over at the end are dropped.
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return true;
}

bool AppendQuotedPrintableLine(std::string_view line, std::string& out) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  // Blanks after the "=" go with a soft break; without one they are text and stay. "a=3D= "
  // appends "a=" and returns true.
  const bool soft = end > 0 && line[end - 1] == '=';
  if (soft) --end;
  else end = line.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (line[i] == '=') {
      const int byte = i + 2 < end ? EscapedByte(line, i) : -1;
      if (byte >= 0) {
        out.push_back(static_cast<char>(byte));
        i += 2;
        continue;
      }
    }
    out.push_back(line[i]);
  }
  return soft;
}

bool AppendQEncodedWord(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out.push_back(' ');
    } else if (text[i] == '=') {
      const int byte = i + 2 < text.size() ? EscapedByte(text, i) : -1;
      if (byte < 0) return false;
      out.push_back(static_cast<char>(byte));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return true;
}
