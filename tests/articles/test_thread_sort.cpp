// Threaded sorting of header.txt into sort.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "articles/overview_sections.h"
#include "articles/reference_threads.h"
#include "articles/thread_sort.h"
#include "data/article_references.h"
#include "nntp/overview_format.h"
#include "platform/os/textfile.h"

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

  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string ReadSort() { return ReadFile(sort_); }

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

// The table LoadArticleTable reads from the sort file, field for field.
void ExpectTableOfSortFile(const std::string& sortFile, const std::vector<ArticleRecord>& table) {
  ASSERT_EQ(LoadArticleTable(sortFile.c_str(), true), static_cast<LONG>(table.size()));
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

// The table made from the sorted articles in memory is the one reading
// sort.txt back gives, field for field, whatever the header file held.
// Where the header file came from an overview, both orders take the
// articles collected while it was written (header.txt is emptied before,
// so reading it would show) and give the sort file and the table the file
// gives; where only reading the file settles the articles, it is read.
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
    ExpectTableOfSortFile(sort_, table);
  }
  // An article number twice pairs by the first when read back: the file
  // alone settles that table, and the sort file is still written.
  WriteHeader({{"7", "a", "f", "1"}, {"7", "b", "g", "2"}, {"8", "c", "h", "3"}});
  std::vector<ArticleRecord> table;
  EXPECT_FALSE(ThreadSortToTable(header_.c_str(), sort_.c_str(), 0, table));
  EXPECT_NE(ReadSort(), "<none>");

  // Overview lines: number, subject, from, date, message-id, references,
  // bytes, lines.
  const std::string cutAt256(256 - 4 - 1, 'c');  // "201 ", the subject, CR: 256
  const std::string longFrom(1200, 'f');
  const std::string longNumber(300, '9');
  const struct {
    const char* what;
    std::vector<std::string> overview;
    bool fileSettles;
  } kept[] = {
      {"empty fields and a line with fewer fields",
       {"1\t\tAnn\td1\t<1@x>\t\t10\t3\r\n", "2\tRe: \t\td2\t<2@x>\t<1@x>\t10\t\r\n", "3\tShort\r\n",
        "4\tb\tBen\r\n"},
       false},
      {"replies and encoded words",
       {"10\t=?UTF-8?Q?Caf=C3=A9?=\tAnn <a@x>\tMon, 02 Jan 2006 10:00:00 +0000\t<10@x>\t\t1\t4\r\n",
        "11\tRe: Re: Caf\xc3\xa9\tBen\tMon, 02 Jan 2006 09:00:00 +0000\t<11@x>\t<10@x>\t1\t5\r\n",
        "12\tre:zzz\tCid\t\t<12@x>\t<10@x> <11@x>\t1\t6\r\n",
        "13\tRE: =?UTF-8?Q?Re=3A_Caf=C3=A9?=\tDee\tx\t<13@x>\t<9@x>\t1\t7\r\n"},
       false},
      {"subjects cut, a long from line, blanks and a lone CR kept",
       {"200\t" + longSubject + "\ta\t\t\t\t\t1\r\n", "201\t" + cutAt256 + "\tb\t\t\t\t\t2\r\n",
        "202\t  c  \t  " + longFrom + "\t\t\t\t\t 3\r\n", "203\tone\rtwo\tc\r\t\t\t\t\t4\r\n",
        "204\t" + std::string(1500, 'x') + "\td\t\t\t\t\t5\r\n"},
       false},
      {"a number with a blank in it", {"5 6\tx\ty\r\n", "7\tb\tz\r\n", "8\ta\tw\r\n"}, false},
      {"a number twice", {"7\ta\tf\r\n", "7\tb\tg\r\n", "8\tc\th\r\n"}, true},
      {"a line that would end the section", {"1\tb\tf\r\n", "..2\ta\tg\r\n", "3\tc\th\r\n"}, true},
      {"a number longer than the cut subject line",
       {"1\tb\tf\r\n", longNumber + "\ta\tg\r\n", "3\tc\th\r\n"}, true},
  };
  const std::string keptSort = dir_ + "/kept-sort.txt";
  for (const auto& c : kept) {
    SCOPED_TRACE(c.what);
    for (const bool byReferences : {false, true}) {
      SCOPED_TRACE(byReferences ? "threads by references" : "threaded");
      KeptThreadRecords records;
      ArticleReferences fields;
      {
        TextFile out(header_.c_str(), TextFile::Write);
        OverviewSections sections(nntp::DefaultOverviewFormat(), out, &fields, &records);
        for (const std::string& line : c.overview) sections.take(line);
        sections.finish();
      }
      auto sort = [&](const char* sortFile, std::vector<ArticleRecord>& table, KeptThreadRecords* k) {
        std::remove(sortFile);
        return byReferences
                   ? ReferenceThreadSortToTable(header_.c_str(), sortFile, fields, 0, table, k)
                   : ThreadSortToTable(header_.c_str(), sortFile, 0, table, k);
      };
      std::vector<ArticleRecord> fromFile, fromKept;
      sort(sort_.c_str(), fromFile, nullptr);
      const std::string header = ReadFile(header_);
      if (!c.fileSettles) {
        std::ofstream(header_, std::ios::binary) << "221 subject fields follow\r\n.\r\r\n";
      }
      const bool made = sort(keptSort.c_str(), fromKept, &records);
      ASSERT_TRUE(made || c.fileSettles);
      std::ofstream(header_, std::ios::binary) << header;
      EXPECT_EQ(ReadFile(keptSort), ReadFile(sort_));
      if (made) ExpectTableOfSortFile(sort_, fromKept);
    }
  }
}

}  // namespace
