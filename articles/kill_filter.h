// The kill filter: which article-list items a set of kill patterns removes.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

// A kill pattern holds at most this many characters.
constexpr std::size_t kKillPatternChars = 255;

// Whether `item` contains `pattern`, the letters A-Z taken as a-z (as the
// list box's own substring search compares). An empty pattern matches
// nothing: the kill dialog refuses it, and an empty line in the kill file
// must not empty the whole list.
bool ItemContainsPattern(const std::string& item, const std::string& pattern);

// For each item, whether it survives every pattern: the list that deleting
// each pattern's matches one after the other would leave, found in one pass
// over the items (each item is tested against the patterns until one
// matches), so the cost grows with the list, not with list times matches.
std::vector<bool> ItemsKept(const std::vector<std::string>& items,
                            const std::vector<std::string>& patterns);

// The kill patterns of `killList` (a list box), top first, each read back as
// at most kKillPatternChars characters.
std::vector<std::string> QueryKillPatterns(HWND killList);
