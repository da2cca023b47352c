// The kill filter leaves exactly the items that deleting each pattern's
// matches from the list box, one search after the other, leaves.
#include "articles/kill_filter.h"
#include "header_worker_fixture.h"

#include <string>
#include <vector>

using namespace headertest;

namespace {

// The list box's own way: search from the first item, delete, search again.
std::vector<std::string> RepeatedSearch(const std::vector<std::string>& items,
                                        const std::vector<std::string>& patterns) {
  // The box keeps what the previous case left in it, so it is emptied before the items go in.
  WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
  InsertItems(ArticleListBox, items);
  for (const std::string& p : patterns) {
    // Each round deletes one item, so n items need at most n deletions and one last search that
    // finds nothing. The bound of n + 1 rounds ends the loop even if the search went on reporting
    // hits.
    for (std::size_t guard = 0; guard <= items.size(); ++guard) {
      // Without LSS_CASESENSITIVE the search ignores case. It starts from the top each time
      // because a deletion moves the later items up by one.
      const LONG hit = LONGFROMMR(WinSendMsg(ArticleListBox, LM_SEARCHSTRING,
                                             MPFROM2SHORT(LSS_SUBSTRING, LIT_FIRST), MPFROMP(p.c_str())));
      if (hit < 0) break;
      WinSendMsg(ArticleListBox, LM_DELETEITEM, MPFROMLONG(hit), 0);
    }
  }
  return ListItems(ArticleListBox);
}

// ItemsKept gives one flag per item, at the item's own index, so the survivors keep their original
// order.
std::vector<std::string> Kept(const std::vector<std::string>& items, const std::vector<std::string>& patterns) {
  const std::vector<bool> kept = ItemsKept(items, patterns);
  std::vector<std::string> out;
  for (std::size_t k = 0; k < items.size(); ++k)
    if (kept[k]) out.push_back(items[k]);
  return out;
}

// Patterns and the items they leave, which must also be what the repeated
// search leaves.
struct KillCase {
  const char* what;
  std::vector<std::string> patterns;
  std::vector<std::string> survivors;
};

template <std::size_t N>
void ExpectSurvivors(const std::vector<std::string>& items, const KillCase (&cases)[N]) {
  for (const KillCase& c : cases) {
    // The first check holds the filter to the written list, the second to what the list box really
    // does, so an expectation that is wrong about the box fails too.
    EXPECT_EQ(Kept(items, c.patterns), c.survivors) << c.what;
    EXPECT_EQ(Kept(items, c.patterns), RepeatedSearch(items, c.patterns)) << c.what;
  }
}

using KillFilterTest = HeaderWorkerTest;

TEST_F(KillFilterTest, SameListAsTheRepeatedSearch) {
  const std::vector<std::string> items = {
      " 1       4       Hello (Alice Example <alice@example.com>)",
      " 2       5       Re: hello from ALICE (bob@example.net (Bob Builder))",
      " 3       6       Spam spam (spammer@junk.example)",
      " 4711    12      Numbers (carol)",
      " 5       1       \xc4pfel (dave)",
      " 6       1       \xe4pfel (dave)",
      " 7       1       x (bob)",
  };
  // In the overlapping case "bob" takes items 1 and 6, "BOB BUILDER" matches only item 1, already
  // gone, and "example" takes 0 and 2, which leaves 3, 4 and 5.
  const KillCase cases[] = {
      {"lower case kills any case, in author and subject", {"alice"}, {items[2], items[3], items[4], items[5], items[6]}},
      {"capitals kill lower case", {"SPAM"}, {items[0], items[1], items[3], items[4], items[5], items[6]}},
      {"the number column matches too", {"4711"}, {items[0], items[1], items[2], items[4], items[5], items[6]}},
      {"overlapping patterns", {"bob", "BOB BUILDER", "example"}, {items[3], items[4], items[5]}},
      {"only A-Z fold", {"\xe4pfel"}, {items[0], items[1], items[2], items[3], items[4], items[6]}},
      {"brackets are plain text", {"(bob)"}, {items[0], items[1], items[2], items[3], items[4], items[5]}},
      {"a pattern longer than every item", {std::string(200, 'x')}, items},
      {"no patterns", {}, items},
  };
  ExpectSurvivors(items, cases);
}

// The signs on either side of A-Z and a-z are no letters: "[" is not "{",
// "@" is not "`", wherever in the item they stand.
TEST_F(KillFilterTest, TheSignsBesideTheLettersDoNotFold) {
  const std::vector<std::string> items = {
      " 1       1       [x] @y Z (eve)",
      " 2       1       {X} `Y z (eve)",
      " 3       1       a long subject before the signs [X] and @Y (eve)",
  };
  // Setting bit 0x20 turns A-Z into a-z, but also "[" (0x5B) into "{" (0x7B) and "@" (0x40) into
  // "`" (0x60), so folding has to be limited to the letters.
  const KillCase cases[] = {
      {"brackets stay brackets", {"[X]"}, {items[1]}},
      {"braces stay braces", {"{x}"}, {items[0], items[2]}},
      {"the at sign stays itself", {"@y"}, {items[1]}},
      {"the grave accent stays itself", {"`y"}, {items[0], items[2]}},
  };
  ExpectSurvivors(items, cases);
}

TEST_F(KillFilterTest, AnEmptyPatternKillsNothing) {
  const std::vector<std::string> items = {" 1  a (x)", " 2  b (y)"};
  // As a plain substring, empty text is in every item, so it has to be passed over while "y" after
  // it still takes the second item.
  EXPECT_EQ(Kept(items, {"", "y"}), std::vector<std::string>{items[0]});
}

TEST_F(KillFilterTest, PatternsAreReadFromTheKillListTopFirstAndCut) {
  // The overlong pattern stands between two short ones to show that cutting it neither drops nor
  // shifts its neighbours.
  SetKillPatterns({"first", std::string(300, 'p'), "third"});
  const std::vector<std::string> patterns = QueryKillPatterns(KillListBox);
  EXPECT_EQ(patterns, (std::vector<std::string>{"first", std::string(kKillPatternChars, 'p'), "third"}));
}

}  // namespace
