// Threaded sorting of header.txt into sort.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "articles/thread_sort.h"

namespace {

struct Article {
  std::string number, subject, from, lines;  // empty from/lines: no line in that section
};

class ThreadSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tw-sort-XXXXXX";
    dir_ = mkdtemp(tmpl);
    header_ = dir_ + "/header.txt";
    sort_ = dir_ + "/sort.txt";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Writes header.txt as the header worker stores server lines: each line
  // keeps its own CR LF, so on disk it ends CR CR LF.
  void WriteHeader(const std::vector<Article>& articles) {
    std::ofstream out(header_, std::ios::binary);
    out << "221 subject fields follow\r\n";
    for (auto& a : articles) out << a.number << ' ' << a.subject << "\r\r\n";
    out << ".\r\r\n221 from fields follow\r\n";
    for (auto& a : articles)
      if (!a.from.empty()) out << a.number << ' ' << a.from << "\r\r\n";
    out << ".\r\r\n221 lines fields follow\r\n";
    for (auto& a : articles)
      if (!a.lines.empty()) out << a.number << ' ' << a.lines << "\r\r\n";
    out << ".\r\r\n";
  }

  std::string ReadSort() {
    std::ifstream in(sort_, std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The k-th data line of each section of sort.txt, without line ends.
  std::vector<std::vector<std::string>> Sections() {
    std::vector<std::vector<std::string>> sections;
    std::istringstream in(ReadSort());
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("221 ", 0) == 0) sections.emplace_back();
      else if (line != "." && !sections.empty()) sections.back().push_back(line);
    }
    return sections;
  }

  std::string dir_, header_, sort_;
};

TEST(ReplyPrefixes, StrippedWithDepth) {
  struct Case { const char* subject; const char* base; int depth; } cases[] = {
      {"Re: Re: Help", "Help", 2},
      {"help", "help", 0},
      {"RE: help", "help", 1},
      {"Re:Help", "Help", 1},        // no blank: the letter stays
      {"Re:", "", 1},
      {"", "", 0},
      {"Re:  two blanks", " two blanks", 1},  // only one blank goes
      {"Reply: not a prefix", "Reply: not a prefix", 0},
      {"rE: re:re: x", "x", 3},
  };
  for (auto& c : cases) {
    int depth = -1;
    EXPECT_EQ(StripReplyPrefixes(c.subject, &depth), c.base) << c.subject;
    EXPECT_EQ(depth, c.depth) << c.subject;
  }
}

TEST(SubjectOrder, FoldsOnlyAsciiCapitals) {
  EXPECT_EQ(CompareSubjects("Help", "help"), 0);
  EXPECT_LT(CompareSubjects("_under", "apple"), 0);   // '_' lies between Z and a
  EXPECT_LT(CompareSubjects("_under", "Apple"), 0);
  EXPECT_LT(CompareSubjects("abc", "abcd"), 0);      // a prefix sorts first
  EXPECT_GT(CompareSubjects("\xe4pfel", "zebra"), 0); // high bytes by value, unfolded
  EXPECT_NE(CompareSubjects("\xc4", "\xe4"), 0);
}

TEST_F(ThreadSortTest, RepliesGatherUnderTheirSubjectWithDepths) {
  WriteHeader({{"10", "Re: Re: Help", "a@x", "3"},
               {"11", "Zebra", "b@x", "4"},
               {"12", "help", "c@x", "5"},
               {"13", "RE: help", "d@x", "6"}});
  ThreadSortFiles(header_.c_str(), sort_.c_str(), 0);
  auto s = Sections();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], (std::vector<std::string>{"10 Help", "12 help", "13 help", "11 Zebra"}));
  EXPECT_EQ(s[1], (std::vector<std::string>{"10 a@x", "12 c@x", "13 d@x", "11 b@x"}));
  EXPECT_EQ(s[3], (std::vector<std::string>{"10 2", "12 0", "13 1", "11 0"}));
}

// An encoded root and its plain replies are one thread: the subjects are
// compared as a reader sees them, while the file keeps the server's bytes.
TEST_F(ThreadSortTest, AnEncodedRootThreadsWithItsPlainReplies) {
  WriteHeader({{"1", "=?ISO-8859-1?Q?Gr=FC=DFe?=", "a@x", "3"},
               {"2", "Apples", "b@x", "4"},
               {"3", "Re: Gr\xC3\xBC\xC3\x9F" "e", "c@x", "5"},
               {"4", "=?UTF-8?Q?Re:_Gr=C3=BC=C3=9Fe?=", "d@x", "6"},
               {"5", "Zebra", "e@x", "7"}});
  ThreadSortFiles(header_.c_str(), sort_.c_str(), 0);
  auto s = Sections();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], (std::vector<std::string>{"2 Apples", "1 =?ISO-8859-1?Q?Gr=FC=DFe?=", "3 Gr\xC3\xBC\xC3\x9F" "e",
                                            "4 =?UTF-8?Q?Re:_Gr=C3=BC=C3=9Fe?=", "5 Zebra"}));
  EXPECT_EQ(s[3], (std::vector<std::string>{"2 0", "1 0", "3 1", "4 1", "5 0"}));
}

// Worked by hand through the increments 2 and 1 for six records: the
// equal-subject articles 2, 4, 5 come out as 5, 2, 4 - not their file order,
// which a stable sort would keep.
TEST_F(ThreadSortTest, EqualSubjectsTakeTheShellSortOrder) {
  WriteHeader({{"1", "Beta", "f1", "l1"},
               {"2", "Alpha", "f2", "l2"},
               {"3", "Re: Beta", "f3", "l3"},
               {"4", "Re: alpha", "f4", "l4"},
               {"5", "RE: Re: Alpha", "f5", "l5"},
               {"6", "Xray", "f6", "l6"}});
  ThreadSortFiles(header_.c_str(), sort_.c_str(), 0);
  auto s = Sections();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], (std::vector<std::string>{"5 Alpha", "2 Alpha", "4 alpha", "1 Beta", "3 Beta",
                                            "6 Xray"}));
  EXPECT_EQ(s[3], (std::vector<std::string>{"5 2", "2 0", "4 1", "1 0", "3 1", "6 0"}));
}

TEST_F(ThreadSortTest, FileLayoutKeepsItsMixedLineEnds) {
  WriteHeader({{"1", "b", "x@y", "7"}, {"2", "a", "z@y", "8"}, {"3", "c", "w@y", "9"}});
  ThreadSortFiles(header_.c_str(), sort_.c_str(), 0);
  EXPECT_EQ(ReadSort(),
            "221 subject fields follow\r\n"
            "2 a\r\r\n1 b\r\r\n3 c\r\r\n"
            ".\r\n221 from fields follow\r\n"
            "2 z@y\r\r\n1 x@y\r\r\n3 w@y\r\r\n"
            ".\r\n221 lines fields follow\r\n"
            "2 8\r\r\n1 7\r\r\n3 9\r\r\n"
            ".\r\n221 re fields follow\r\n"
            "2 0\r\n1 0\r\n3 0\r\n"
            ".\r\n");
}

TEST_F(ThreadSortTest, TwoArticlesOrFewerWriteNoSortFile) {
  WriteHeader({{"1", "b", "x", "1"}, {"2", "a", "y", "2"}});
  ThreadSortFiles(header_.c_str(), sort_.c_str(), 0);
  EXPECT_EQ(ReadSort(), "<none>");
  ThreadSortFiles((dir_ + "/missing.txt").c_str(), sort_.c_str(), 0);
  EXPECT_EQ(ReadSort(), "<none>");
}

// Servers list only the articles that carry a Lines: header, so the lines
// section can have gaps; each article keeps its own value and a missing one
// stays empty.
TEST_F(ThreadSortTest, SectionsWithGapsPairByArticleNumber) {
  WriteHeader({{"1", "c", "f1", ""}, {"2", "b", "f2", "20"}, {"3", "a", "", "30"}});
  ThreadSortFiles(header_.c_str(), sort_.c_str(), 0);
  auto s = Sections();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], (std::vector<std::string>{"3 a", "2 b", "1 c"}));
  EXPECT_EQ(s[1], (std::vector<std::string>{"3 ", "2 f2", "1 f1"}));
  EXPECT_EQ(s[2], (std::vector<std::string>{"3 30", "2 20", "1 "}));
}

TEST_F(ThreadSortTest, LongSubjectLineIsCutTo256Characters) {
  const std::string subject(300 - 4, 's');  // "123 " + subject = 300 characters
  WriteHeader({{"123", subject, "a", "1"}, {"124", "b", "b", "1"}, {"125", "c", "c", "1"}});
  ThreadSortFiles(header_.c_str(), sort_.c_str(), 0);
  auto s = Sections();
  ASSERT_FALSE(s.empty());
  ASSERT_EQ(s[0].size(), 3u);
  EXPECT_EQ(s[0][2].size(), 256u);
}

// The table made from the sorted articles in memory is the one reading
// sort.txt back gives, field for field, whatever the header file held.
TEST_F(ThreadSortTest, TheTableFromMemoryEqualsTheTableReadFromTheSortFile) {
  const std::string longSubject(300 - 4, 's');
  const struct {
    const char* what;
    std::vector<Article> articles;
  } cases[] = {
      {"gaps in the sections", {{"1", "c", "f1", ""}, {"2", "b", "f2", "20"}, {"3", "a", "", "30"}}},
      {"replies and encoded words",
       {{"10", "=?UTF-8?Q?Caf=C3=A9?=", "Ann <a@x>", "4"}, {"11", "Re: Re: Caf\xc3\xa9", "Ben", "5"},
        {"12", "re:zzz", "Cid", "6"}, {"13", "RE: =?UTF-8?Q?Re=3A_Caf=C3=A9?=", "Dee", "7"}}},
      {"a long subject, an empty one, blanks kept",
       {{"123", longSubject, "a", "1"}, {"124", "", "  b  ", " 1"}, {"125", "  c  ", "c", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHeader(c.articles);
    std::vector<ArticleRecord> table;
    ASSERT_TRUE(ThreadSortToTable(header_.c_str(), sort_.c_str(), 0, table));
    ASSERT_EQ(LoadArticleTable(sort_.c_str(), true), static_cast<LONG>(table.size()));
    for (std::size_t k = 0; k < table.size(); ++k) {
      ArticleRecord read;
      ASSERT_TRUE(CopyArticleRecord(static_cast<LONG>(k), read));
      EXPECT_EQ(table[k].number, read.number) << k;
      EXPECT_EQ(table[k].subject, read.subject) << k;
      EXPECT_EQ(table[k].author, read.author) << k;
      EXPECT_EQ(table[k].lines, read.lines) << k;
      EXPECT_EQ(table[k].threadDepth, read.threadDepth) << k;
    }
  }
  // An article number twice pairs by the first when read back: the file
  // alone settles that table, and the sort file is still written.
  WriteHeader({{"7", "a", "f", "1"}, {"7", "b", "g", "2"}, {"8", "c", "h", "3"}});
  std::vector<ArticleRecord> table;
  EXPECT_FALSE(ThreadSortToTable(header_.c_str(), sort_.c_str(), 0, table));
  EXPECT_NE(ReadSort(), "<none>");
}

}  // namespace
