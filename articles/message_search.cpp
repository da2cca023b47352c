/*
 * Searches list items for a pattern, wrapping past the last one; MessageSearch keeps the pattern
 * and the last hit, so findNext() finds nothing until find() has set a pattern.
 */
#include "articles/message_search.h"

#include "articles/kill_filter.h"

LONG SearchItemsFrom(const SearchItems& items, const std::string& pattern, LONG after) {
  const LONG n = items.count();
  if (n <= 0 || pattern.empty()) return kNoItemFound;
  // With 5 items and `after` 3, first is 4 and the loop visits 4, 0, 1, 2, 3.
  const LONG first = (after < 0 || after >= n) ? 0 : after + 1;
  for (LONG k = 0; k < n; ++k) {
    const LONG index = (first + k) % n;
    if (ItemContainsPattern(items.text(index), pattern)) return index;
  }
  return kNoItemFound;
}

LONG MessageSearch::find(const SearchItems& items, const char* entryText) {
  pattern_.assign(entryText ? entryText : "");
  if (pattern_.size() > kSearchPatternChars) pattern_.resize(kSearchPatternChars);
  found_ = SearchItemsFrom(items, pattern_, kNoItemFound);
  return found_;
}

LONG MessageSearch::findNext(const SearchItems& items) {
  found_ = SearchItemsFrom(items, pattern_, found_);
  return found_;
}
