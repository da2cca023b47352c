#include "data/encoded_words.h"

#include <cstdint>
#include <cstring>

#include "data/transfer_encoding.h"
#include "platform/os/charset.h"

namespace {

constexpr char kFallbackCharset[] = "WINDOWS-1252";

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsPlainAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// One encoded word found at the start of a text.
struct EncodedWord {
  std::string_view charset;
  std::string bytes;
  std::size_t length = 0;  // characters of the text it takes
};

// Parses "=?charset?X?text?=" at the start of `text`.
bool ParseEncodedWord(std::string_view text, EncodedWord& word) {
  if (text.size() < 8 || text[0] != '=' || text[1] != '?') return false;
  const std::size_t q1 = text.find('?', 2);
  if (q1 == std::string_view::npos || q1 == 2 || q1 + 2 >= text.size() || text[q1 + 2] != '?')
    return false;
  const std::size_t end = text.find("?=", q1 + 3);
  if (end == std::string_view::npos) return false;
  const std::string_view payload = text.substr(q1 + 3, end - q1 - 3);
  for (char c : payload)
    if (IsWhite(c) || c == '?') return false;
  std::string_view charset = text.substr(2, q1 - 2);
  // A language tag after "*" (RFC 2231) does not name the charset.
  if (const std::size_t star = charset.find('*'); star != std::string_view::npos)
    charset = charset.substr(0, star);
  if (charset.empty()) return false;
  word.bytes.clear();
  bool ok;
  switch (text[q1 + 1]) {
    case 'B': case 'b': ok = AppendBase64Decoded(payload, word.bytes); break;
    case 'Q': case 'q': ok = AppendQEncodedWord(payload, word.bytes); break;
    default: ok = false;
  }
  if (!ok) return false;
  word.charset = charset;
  word.length = end + 2;
  return true;
}

bool SameCharset(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void AppendSingleLine(std::string& out, const std::string& text) {
  for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
}

}  // namespace

std::string TextAsUtf8(std::string_view bytes, std::string_view charset) {
  if (IsPlainAscii(bytes)) return std::string(bytes);
  std::string out;
  if (!charset.empty() && AppendAsUtf8(charset, bytes, out)) return out;
  if (IsUtf8(bytes)) return std::string(bytes);
  out.clear();
  if (!AppendAsUtf8(kFallbackCharset, bytes, out)) return std::string(bytes);
  return out;
}

std::string DecodeHeaderText(std::string_view raw) {
  if (raw.find("=?") == std::string_view::npos) return TextAsUtf8(raw);
  std::string out;
  // Adjacent words of one charset are joined before they are converted: a
  // character may be split across two of them.
  std::string pendingBytes;
  std::string_view pendingCharset;
  auto flush = [&] {
    if (pendingCharset.empty()) return;
    AppendSingleLine(out, TextAsUtf8(pendingBytes, pendingCharset));
    pendingBytes.clear();
    pendingCharset = {};
  };
  std::size_t plainStart = 0;
  std::size_t i = 0;
  bool afterWord = false;  // only blanks since the last encoded word
  EncodedWord word;
  while (i < raw.size()) {
    if (raw[i] == '=' && ParseEncodedWord(raw.substr(i), word)) {
      // Blanks between two encoded words vanish; other text stands as it is.
      const std::string_view between = raw.substr(plainStart, i - plainStart);
      if (!afterWord || !between.empty()) {
        bool allWhite = afterWord;
        for (char c : between) allWhite = allWhite && IsWhite(c);
        if (!allWhite) {
          flush();
          out += TextAsUtf8(between);
        }
      }
      if (!pendingCharset.empty() && !SameCharset(pendingCharset, word.charset)) flush();
      pendingCharset = word.charset;
      pendingBytes += word.bytes;
      i += word.length;
      plainStart = i;
      afterWord = true;
      continue;
    }
    if (!IsWhite(raw[i])) {
      if (afterWord) {
        flush();
        out += TextAsUtf8(raw.substr(plainStart, i - plainStart));
        plainStart = i;
      }
      afterWord = false;
    }
    ++i;
  }
  flush();
  out += TextAsUtf8(raw.substr(plainStart));
  return out;
}

bool IsPlainHeaderText(std::string_view raw) {
  // Eight bytes at a time up to the first word that holds an 8-bit byte or
  // a '=' (most texts hold neither); from there byte by byte.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x80 * kOnes;
  std::size_t i = 0;
  for (; i + 8 <= raw.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, raw.data() + i, sizeof w);
    const std::uint64_t equals = w ^ ('=' * kOnes);
    if ((w & kHigh) != 0 || ((equals - kOnes) & ~equals & kHigh) != 0) break;
  }
  for (; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c >= 0x80 || (c == '=' && i + 1 < raw.size() && raw[i + 1] == '?')) return false;
  }
  return true;
}

void AppendHeaderText(std::string& out, std::string_view raw) {
  if (IsPlainHeaderText(raw)) out.append(raw);
  else out += DecodeHeaderText(raw);
}
