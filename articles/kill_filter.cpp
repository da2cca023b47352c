#include "articles/kill_filter.h"

#include "platform/pm/pm.h"

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool ItemContainsPattern(const std::string& item, const std::string& pattern) {
  const std::size_t m = pattern.size();
  if (m == 0 || m > item.size()) return false;
  const unsigned char first = Fold(static_cast<unsigned char>(pattern[0]));
  for (std::size_t at = 0; at + m <= item.size(); ++at) {
    if (Fold(static_cast<unsigned char>(item[at])) != first) continue;
    std::size_t i = 1;
    while (i < m && Fold(static_cast<unsigned char>(item[at + i])) ==
                        Fold(static_cast<unsigned char>(pattern[i])))
      ++i;
    if (i == m) return true;
  }
  return false;
}

std::vector<bool> ItemsKept(const std::vector<std::string>& items,
                            const std::vector<std::string>& patterns) {
  std::vector<bool> kept(items.size(), true);
  // Folded once here rather than at every comparison: the same match as
  // ItemContainsPattern, found by the library's substring search.
  std::vector<std::string> folded;
  for (const std::string& p : patterns)
    if (!p.empty()) folded.push_back(Folded(p));
  if (folded.empty()) return kept;
  std::string item;
  for (std::size_t k = 0; k < items.size(); ++k) {
    item.assign(items[k]);
    for (char& c : item) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    for (const std::string& p : folded) {
      if (item.find(p) != std::string::npos) {
        kept[k] = false;
        break;
      }
    }
  }
  return kept;
}

std::vector<std::string> QueryKillPatterns(HWND list) {
  std::vector<std::string> patterns;
  const LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG k = 0; k < count; ++k) {
    char text[kKillPatternChars + 1] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(k), sizeof text), MPFROMP(text));
    patterns.emplace_back(text);
  }
  return patterns;
}
