// The article table: the item text of the article list, reading a number
// back from an item, the record lookup, and the limits of the table and the
// current values.
#include "data/article_table.h"
#include "data/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the text of an article list item together with the functions that read the number back
// out of it, then the table and the current values behind them. Record builds the input;
// FormatArticleLine turns it into an item, and the number readers must recover what went in. The
// table is shared by the whole program, so ArticleTableTest loads it through Fill and empties it
// after every test.
ArticleRecord Record(std::string number, std::string subject, std::string author, std::string lines,
                     LONG depth = 0) {
  return ArticleRecord{std::move(number), std::move(subject), std::move(author), std::move(lines), depth};
}

TEST(ArticleLineTest, ColumnsMarkersAndArrows) {
  // Columns count from the marker. For 4711 the marker, the number and four blanks make 9
  // characters, and "12" with four blanks reaches 15. The next blank is the subject's own first
  // character, which is why the subjects are written with one. In threaded order each level of
  // depth adds " -->", and "Re:" follows the last arrow.
  const struct {
    const char* what;
    char marker;
    ArticleRecord record;
    int sortMethod;
    std::string item;
  } cases[] = {
      {"the number padded to 9 and the lines to 15", kMarkerUnread,
       Record("4711", " Subject text", "a@b.example", "12"), SortAscending,
       " 4711    12     Subject text (a@b.example)"},
      {"an 8-character number fills the column and a blank ends it", kMarkerRead,
       Record("12345678", " S", "x", "3"), SortDescending, "*12345678 3     S (x)"},
      {"a 10-character number pushes the lines text on, after a blank", kMarkerOffline,
       Record("1234567890", " S", "x", "3"), SortAscending, "#1234567890 3   S (x)"},
      {"a 7-character number is padded with one blank", kMarkerUnread,
       Record("1234567", " S", "x", "3"), SortAscending, " 1234567 3      S (x)"},
      {"lines text past its column is not cut", kMarkerUnread,
       Record("1", " S", "x", "1234567"), SortAscending, " 1       1234567 S (x)"},
      {"depth 2 in threaded order", kMarkerUnread, Record("7", " Hello", "bob", "4", 2), SortThreaded,
       " 7       4      --> -->Re: Hello (bob)"},
      {"depth is not shown in other orders", kMarkerUnread, Record("7", " Hello", "bob", "4", 2),
       SortAscending, " 7       4      Hello (bob)"},
      {"depth 0 in threaded order has no arrows", kMarkerUnread, Record("7", " Hello", "bob", "4", 0),
       SortThreaded, " 7       4      Hello (bob)"},
      {"empty fields keep their columns", kMarkerUnread, Record("", "", "", ""), SortThreaded,
       "                ()"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatArticleLine(c.marker, c.record, c.sortMethod), c.item) << c.what;
  }
}

// What opening, marking, queuing and the offline marks read back from an
// item must be the number it was built from, however long the number is.
TEST(ArticleLineTest, TheNumberReadBackIsTheOneTheItemWasBuiltFrom) {
  // The long numbers fill or overrun their column, where only the added blank parts them from the
  // lines text. Without it 123456789 with 42 lines would read back as 12345678942.
  const struct {
    const char* number;
    const char* lines;
  } cases[] = {
      {"4711", "12"},      {"1234567", "3"},    {"12345678", "3"},   {"12345678", ""},
      {"123456789", "42"}, {"1234567890", "7"}, {"2147483647", "1"}, {"12345678901234", "5"},
  };
  for (const auto& c : cases) {
    for (int sortMethod : {SortAscending, SortThreaded}) {
      const std::string item = FormatArticleLine(kMarkerUnread, Record(c.number, " S", "x", c.lines, 1), sortMethod);
      char text[kCurrentArticleBytes];
      ArticleNumberTextFromItem(item.c_str(), text, sizeof text);
      EXPECT_EQ(std::string(text), c.number) << item;
      const long long value = std::stoll(c.number);
      // The text form keeps every digit, but the numeric form gives 0 for a number above
      // 2147483647, as for 12345678901234.
      EXPECT_EQ(ArticleNumberFromItem(item.c_str()), value > 0x7fffffff ? 0 : static_cast<LONG>(value)) << item;
    }
  }
}

TEST(ArticleLineTest, BufferFormIsCutToFit) {
  char small[10];
  FormatArticleLine(small, sizeof small, ' ', Record("4711", " S", "a", "1"), SortAscending);
  // Ten bytes hold nine characters and the ending zero: the marker, 4711 and four blanks.
  EXPECT_EQ(std::string(small), " 4711    ");
}

TEST(ArticleLineTest, NumberReadBackFromItem) {
  // 0 stands for "no number", whether the digits are absent or too many for a LONG. The text form
  // tells the two apart, since it is empty only in the first case.
  const struct {
    const char* item;
    LONG number;
    const char* text;
  } cases[] = {
      {" 4711    12     Subject (a)", 4711, "4711"},
      {"*1234567890 S (x)", 1234567890, "1234567890"},
      {"#12 x", 12, "12"},
      {" 99999999999 S", 0, "99999999999"},  // does not fit: no number
      {"*", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArticleNumberFromItem(c.item), c.number) << c.item;
    char text[kCurrentArticleBytes];
    ArticleNumberTextFromItem(c.item, text, sizeof text);
    EXPECT_EQ(std::string(text), c.text) << c.item;
  }
  char tiny[4];
  ArticleNumberTextFromItem(" 123456 x", tiny, sizeof tiny);
  // Four bytes leave room for three digits, so the number is cut rather than written past the
  // buffer.
  EXPECT_EQ(std::string(tiny), "123");
}

class ArticleTableTest : public ::testing::Test {
 protected:
  // The vector is gone when Fill returns, so the lookups that follow depend on the table having
  // its own copies.
  void Fill(std::vector<ArticleRecord> records) { ReplaceArticleTable(records.data(), records.size()); }
  void TearDown() override { ReplaceArticleTable(nullptr, 0); }
};

TEST_F(ArticleTableTest, LookupFindsTheFirstValidEntryOnly) {
  Fill({Record("10", " a", "first", "1"), Record("11", " b", "second", "2"),
        Record("10", " c", "duplicate", "3")});
  ArticleRecord r;
  ASSERT_TRUE(FindArticleRecord("10", r));
  // Number 10 stands at index 0 and index 2, and the lower index wins.
  EXPECT_EQ(r.author, "first");
  EXPECT_FALSE(FindArticleRecord("1", r)) << "the whole number text must match";

  // A shorter load leaves the old entries past its end unread.
  Fill({Record("20", " x", "new", "1")});
  EXPECT_EQ(articleCount.load(), 1);
  EXPECT_FALSE(FindArticleRecord("11", r));
  // Index 1 was valid in the load before, but the count is now 1, so the copy is refused.
  EXPECT_FALSE(CopyArticleRecord(1, r));
  std::string first, last;
  ArticleTableRange(first, last);
  EXPECT_EQ(first, "20");
  EXPECT_EQ(last, "20");

  Fill({});
  EXPECT_EQ(articleCount.load(), 0);
  EXPECT_FALSE(FindArticleRecord("20", r));
  ArticleTableRange(first, last);
  // Both strings still held "20" from the call above, so this also shows that an empty table
  // clears them.
  EXPECT_EQ(first + "-" + last, "-");
}

TEST_F(ArticleTableTest, NoEntryIsWrittenPastTheTable) {
  std::vector<ArticleRecord> many(kMaxArticles + 5);
  // Each number equals its index, so the check below can tell that the surplus five were dropped
  // from the end and not from the start.
  for (std::size_t k = 0; k < many.size(); ++k) many[k].number = std::to_string(k);
  Fill(std::move(many));
  EXPECT_EQ(articleCount.load(), static_cast<LONG>(kMaxArticles));
  ArticleRecord r;
  ASSERT_TRUE(CopyArticleRecord(static_cast<LONG>(kMaxArticles) - 1, r));
  EXPECT_EQ(r.number, std::to_string(kMaxArticles - 1));
}

TEST(CurrentValuesTest, CutToTheirLimits) {
  SetCurrentGroup(std::string(300, 'g').c_str());
  // Read straight from the stored value, which shows that the cut is made when the group is set
  // and not when it is copied.
  EXPECT_EQ(std::string(currentGroup), std::string(kCurrentGroupChars, 'g'));
  SetCurrentArticle("123456789012345678901234");
  char copy[kCurrentArticleBytes];
  CopyCurrentArticle(copy, sizeof copy);
  EXPECT_EQ(std::string(copy), "1234567890123456789");
  SetCurrentGroup("comp.os.os2");
  char group[8];
  CopyCurrentGroup(group, sizeof group);
  // Eight bytes take seven characters and the ending zero. The stored name stays longer; only the
  // copy is cut.
  EXPECT_EQ(std::string(group), "comp.os");
}

}  // namespace
