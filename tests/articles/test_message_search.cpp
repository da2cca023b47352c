// The Find Message search: which item Find and Find Next give, the wrap at
// the end of the list, and the pattern that Find Next keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "articles/message_search.h"

namespace {

const SearchItemVector kItems({
    "*4711     12    Linux kernel news (Ann Author)",  // 0
    " 4712     3     Re: kernel panic (bob@example.com)",  // 1
    " 4713     40    Gardening tips (Carol)",              // 2
    " 4714     7     KERNEL update (dave@example.com)",    // 3
    " 4715     1     Something else (Erin)",               // 4
});

struct FromCase {
  const char* name;
  const char* pattern;
  LONG after;
  LONG expected;
};

class SearchFrom : public ::testing::TestWithParam<FromCase> {};

TEST_P(SearchFrom, FindsTheNextItemContainingThePattern) {
  const FromCase& c = GetParam();
  EXPECT_EQ(SearchItemsFrom(kItems, c.pattern, c.after), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFrom,
    ::testing::Values(FromCase{"FromTheTop", "kernel", kNoItemFound, 0},
                      FromCase{"LowerCaseFindsCapitals", "kernel update", kNoItemFound, 3},
                      FromCase{"CapitalsFindLowerCase", "GARDENING", kNoItemFound, 2},
                      FromCase{"AuthorAndNumberAreText", "4714     7", kNoItemFound, 3},
                      FromCase{"AfterAnItem", "kernel", 1, 3},
                      FromCase{"WrapsAfterTheLast", "kernel", 3, 0},
                      FromCase{"TheOnlyMatchFindsItselfAgain", "gardening", 2, 2},
                      FromCase{"AfterBeyondTheListStartsAtTheTop", "kernel", 40, 0},
                      FromCase{"NoMatch", "usenet", kNoItemFound, kNoItemFound},
                      FromCase{"EmptyPatternFindsNothing", "", kNoItemFound, kNoItemFound}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageSearch, EmptyListFindsNothing) {
  EXPECT_EQ(SearchItemsFrom(SearchItemVector({}), "a", kNoItemFound), kNoItemFound);
}

// Find Next goes round the list through every match and back to the first.
TEST(MessageSearch, FindNextWrapsToTheFirstMatch) {
  MessageSearch search;
  std::vector<LONG> seen{search.find(kItems, "KeRnEl")};
  for (int k = 0; k < 3; ++k) seen.push_back(search.findNext(kItems));
  EXPECT_EQ(seen, (std::vector<LONG>{0, 1, 3, 0}));
}

TEST(MessageSearch, FindNextKeepsThePatternOfTheLastFind) {
  MessageSearch search;
  search.find(kItems, "kernel");
  // What the entry holds now is not looked at; only a new Find changes it.
  EXPECT_EQ(search.findNext(kItems), 1);
  EXPECT_EQ(search.pattern(), "kernel");
  EXPECT_EQ(search.find(kItems, "erin"), 4);
  EXPECT_EQ(search.findNext(kItems), 4);
}

// A failed search remembers none, so the next one starts at the top (here
// after the list has been filled meanwhile).
TEST(MessageSearch, AfterAFailedSearchFindNextStartsAtTheTop) {
  MessageSearch search;
  EXPECT_EQ(search.find(SearchItemVector({" 1 a (b)"}), "kernel"), kNoItemFound);
  EXPECT_EQ(search.found(), kNoItemFound);
  EXPECT_EQ(search.findNext(kItems), 0);
}

TEST(MessageSearch, FindNextBeforeAnyFindFindsNothing) {
  MessageSearch search;
  EXPECT_EQ(search.findNext(kItems), kNoItemFound);
}

TEST(MessageSearch, ThePatternIsCutToItsLimit) {
  MessageSearch search;
  const std::string longText(kSearchPatternChars + 50, 'k');
  search.find(kItems, longText.c_str());
  EXPECT_EQ(search.pattern().size(), kSearchPatternChars);
}

}  // namespace
