/*
 * Tests article-list items against kill patterns by a substring search that ignores ASCII letter
 * case. KillFilter folds the patterns once and groups them by first byte; kills() folds each item
 * into a reused buffer and looks for those bytes in it. ItemsKept builds one filter and runs the
 * items through it, while QueryKillPatterns reads such patterns from a list box.
 */
#include "articles/kill_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/text_lines.h"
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

// Folded once here rather than at every comparison: the same match as
// ItemContainsPattern.
KillFilter::KillFilter(const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns) {
    // An empty pattern must not get in: it has no first byte to group by, and the size() - 1 in
    // kills() would wrap round.
    if (p.empty()) continue;
    std::string folded = Folded(p);
    auto same = [&](const FirstByte& f) { return f.first == folded[0]; };
    auto it = std::find_if(byFirst_.begin(), byFirst_.end(), same);
    // insert() may move the groups, so `it` is taken anew from its result.
    if (it == byFirst_.end()) it = byFirst_.insert(byFirst_.end(), FirstByte{folded[0], {}});
    it->patterns.push_back(std::move(folded));
  }
}

// Writes to item_, whose storage is reused from call to call, so one filter cannot serve two
// threads at once.
bool KillFilter::kills(std::string_view item) {
  if (byFirst_.empty()) return false;
  item_.resize(item.size());
  FoldAsciiBytes(item_.data(), item.data(), item.size());
  const char* const end = item_.data() + item_.size();
  for (const FirstByte& f : byFirst_) {
    for (const char* at = item_.data();
         (at = static_cast<const char*>(std::memchr(at, f.first, static_cast<std::size_t>(end - at))));
         ++at) {
      const std::size_t room = static_cast<std::size_t>(end - at);
      // The room test comes first to keep memcmp inside the item: with "spam" at the "spa" that
      // ends "free spa" only 3 bytes are left, and 4 are needed.
      for (const std::string& p : f.patterns)
        if (p.size() <= room && std::memcmp(at + 1, p.data() + 1, p.size() - 1) == 0) return true;
    }
  }
  return false;
}

std::vector<bool> ItemsKept(const std::vector<std::string>& items,
                            const std::vector<std::string>& patterns) {
  std::vector<bool> kept(items.size(), true);
  KillFilter filter(patterns);
  if (filter.empty()) return kept;
  for (std::size_t k = 0; k < items.size(); ++k) kept[k] = !filter.kills(items[k]);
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
