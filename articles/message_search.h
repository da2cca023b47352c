// The search of the Find Message dialog over the article-list items: the
// pattern of the last Find and the item it or the last Find Next found.
//
// Items match when they contain the pattern, letters A-Z taken as a-z. An
// empty pattern finds nothing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

// The pattern keeps at most this many characters.
constexpr std::size_t kSearchPatternChars = 999;
// No item found (the list box's LIT_NONE).
constexpr LONG kNoItemFound = -1;

// The items a search walks, by index from 0.
class SearchItems {
 public:
  virtual ~SearchItems() = default;
  virtual LONG count() const = 0;
  virtual std::string text(LONG index) const = 0;
};

// Items held in memory.
class SearchItemVector : public SearchItems {
 public:
  explicit SearchItemVector(std::vector<std::string> items) : items_(std::move(items)) {}
  LONG count() const override { return static_cast<LONG>(items_.size()); }
  std::string text(LONG index) const override { return items_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::string> items_;
};

// The first item that contains `pattern`, starting after item `after` and
// going on from the top after the last item (so `after` itself comes last);
// with `after` kNoItemFound (or outside the list) from the first item.
LONG SearchItemsFrom(const SearchItems& items, const std::string& pattern, LONG after);

class MessageSearch {
 public:
  // Find: `entryText` becomes the pattern; the first matching item from the
  // top is remembered and returned.
  LONG find(const SearchItems& items, const char* entryText);
  // Find Next: the same pattern again after the remembered item, wrapping;
  // with none remembered from the top. Returns what is remembered now.
  LONG findNext(const SearchItems& items);

  const std::string& pattern() const { return pattern_; }
  LONG found() const { return found_; }

 private:
  std::string pattern_;
  LONG found_ = kNoItemFound;
};
