// Comparing the words of the protocol: command and capability labels, the
// field names of LIST OVERVIEW.FMT. They are ASCII and their letter case
// carries no meaning.
#pragma once
#include <cstddef>
#include <string_view>

namespace nntp {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace nntp
