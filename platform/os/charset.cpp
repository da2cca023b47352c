/*
 * Converts article text to UTF-8 through iconv, and tests bytes for well-formed UTF-8 by decoding
 * them by hand. A conversion vets the charset name, opens a converter for that one call, then
 * feeds it the input in a loop, appending each buffer to the output. The two functions share no
 * state.
 */
#include "platform/os/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace {

// A charset name is a short token; anything longer or with other bytes is
// never handed to the converter.
constexpr std::size_t kMaxCharsetChars = 40;

bool IsCharsetName(std::string_view name) {
  if (name.empty() || name.size() > kMaxCharsetChars) return false;
  for (char c : name) {
    // A slash is refused, so iconv suffixes such as //TRANSLIT never get through.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

class Converter {
 public:
  explicit Converter(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

bool AppendAsUtf8(std::string_view charset, std::string_view bytes, std::string& out) {
  if (!IsCharsetName(charset)) return false;
  Converter conv{std::string(charset)};
  if (!conv.ok()) return false;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t r = iconv(conv.get(), &in, &inLeft, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (r != static_cast<std::size_t>(-1)) continue;
    // A full buffer is no fault of the input: iconv has moved in and inLeft past what it
    // converted, so the next round goes on from there.
    if (errno == E2BIG) continue;
    // An undefined or cut-off sequence: one replacement, then on after it.
    out += kReplacement;
    // Just one byte is skipped, so valid text right behind a bad byte is kept.
    ++in;
    --inLeft;
    iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // A converter may hold back a last character; this call writes it out.
  char* to = buffer;
  std::size_t toLeft = sizeof buffer;
  iconv(conv.get(), nullptr, nullptr, &to, &toLeft);
  out.append(buffer, static_cast<std::size_t>(to - buffer));
  return true;
}

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t more;
    unsigned min;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { more = 1; min = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { more = 2; min = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { more = 3; min = 0x10000; }
    else return false;
    // The mask keeps the lead byte's payload: E2 82 AC gives 2, then 0x82, then 0x20AC.
    unsigned value = c & (0x3F >> more);
    for (std::size_t k = 1; k <= more; ++k) {
      if (i + k >= n) return false;
      const auto d = static_cast<unsigned char>(bytes[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      value = (value << 6) | (d & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates and values past Unicode's
    // end.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}
