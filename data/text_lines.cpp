#include "data/text_lines.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/os/textfile.h"

namespace {

// Pieces of one line are read through this buffer.
constexpr int kPieceBytes = 1024;

}  // namespace

bool ReadWholeLine(TextFile& file, char* out, std::size_t size, bool* cut) {
  if (size == 0) return false;
  out[0] = '\0';
  if (cut) *cut = false;
  char piece[kPieceBytes];
  std::size_t used = 0;
  bool any = false;
  while (file.gets(piece, sizeof piece)) {
    any = true;
    std::size_t n = std::strlen(piece);
    const bool ended = EndsLine(piece);
    if (ended) --n;
    std::size_t room = size - 1 - used;
    std::size_t take = n < room ? n : room;
    std::memcpy(out + used, piece, take);
    used += take;
    if (take < n && cut) *cut = true;
    if (ended) break;
  }
  out[used] = '\0';
  // A CR that was part of the line's own text ("\r\n" formats) belongs to
  // the line end for the readers here.
  // Any CRs left at the end go with it, so a line reads the same after a
  // rewrite has added its own line end.
  while (used > 0 && out[used - 1] == '\r') out[--used] = '\0';
  return any;
}

void CopyText(char* out, std::size_t size, const char* text, std::size_t limit) {
  if (size == 0) return;
  const std::size_t whole = text ? std::strlen(text) : 0;
  std::size_t n = whole;
  if (n > limit) n = limit;
  if (n > size - 1) n = size - 1;
  // A cut that ends in CRs leaves them out: written with a line end they
  // would read back as part of it, and the text would change.
  if (n < whole)
    while (n > 0 && text[n - 1] == '\r') --n;
  if (n > 0) std::memmove(out, text, n);
  out[n] = '\0';
}

bool FirstWord(const char* line, char* out, std::size_t size) {
  while (IsWordBreak(*line)) ++line;
  std::size_t n = 0;
  while (line[n] != '\0' && !IsWordBreak(line[n])) ++n;
  if (n == 0 || size == 0) return false;
  if (n > size - 1) n = size - 1;
  std::memcpy(out, line, n);
  out[n] = '\0';
  return true;
}

bool LeadingNumber(const char* text, int& value) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  if (*text < '0' || *text > '9') return false;
  long long n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    n = n * 10 + (*text - '0');
    if (n > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) n = -n;
  if (n < INT_MIN || n > INT_MAX) return false;
  value = static_cast<int>(n);
  return true;
}

bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *prefix; ++text, ++prefix)
    if (!*text || fold(*text) != fold(*prefix)) return false;
  return true;
}

void FoldAsciiBytes(char* out, const char* in, std::size_t n) {
  // A byte whose low seven bits lie in A-Z and whose top bit is clear gains
  // 0x20; no sum below carries out of its byte.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, in + i, 8);
    const std::uint64_t low = w & ~kTops;
    const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
    w |= (fromA & ~pastZ & ~w & kTops) >> 2;
    std::memcpy(out + i, &w, 8);
  }
  for (; i < n; ++i) out[i] = (in[i] >= 'A' && in[i] <= 'Z') ? static_cast<char>(in[i] - 'A' + 'a') : in[i];
}
