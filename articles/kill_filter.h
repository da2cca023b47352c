// The kill filter: which article-list items a set of kill patterns removes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// A kill pattern holds at most this many characters.
constexpr std::size_t kKillPatternChars = 255;

// Whether `item` contains `pattern`, the letters A-Z taken as a-z (as the
// list box's own substring search compares). An empty pattern matches
// nothing: the kill dialog refuses it, and an empty line in the kill file
// must not empty the whole list.
bool ItemContainsPattern(const std::string& item, const std::string& pattern);

// The patterns folded once, for testing many items against them one at a
// time, each as soon as it is built. An item is killed when it contains a
// pattern as ItemContainsPattern finds it.
class KillFilter {
 public:
  explicit KillFilter(const std::vector<std::string>& patterns);
  // Whether no pattern can kill anything.
  bool empty() const { return byFirst_.empty(); }
  bool kills(std::string_view item);

 private:
  // The patterns that begin with one byte: the item is searched once for
  // that byte, and each place it stands is compared with each of them,
  // rather than searched through once per pattern.
  struct FirstByte {
    char first;
    std::vector<std::string> patterns;
  };
  std::vector<FirstByte> byFirst_;
  std::string item_;  // the item under test, folded
};

// For each item, whether it survives every pattern: the list that deleting
// each pattern's matches one after the other would leave, found in one pass
// over the items (each item is tested against the patterns until one
// matches), so the cost grows with the list, not with list times matches.
std::vector<bool> ItemsKept(const std::vector<std::string>& items,
                            const std::vector<std::string>& patterns);

// The kill patterns of `killList` (a list box), top first, each read back as
// at most kKillPatternChars characters.
std::vector<std::string> QueryKillPatterns(HWND killList);
