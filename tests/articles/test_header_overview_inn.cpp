// The header file read from INN's overview equals, line for line, the one
// three XHDR replies give (INN answers the line count with "xhdr :lines"
// where articles lack a Lines: header): on the threads group, the empty
// group, and a group bigger than the table, where both keep its newest
// articles. Only the status lines differ, each beginning with "221"; the
// comparison takes them as the overview path writes them.
#include "header_worker_fixture.h"

#include "support/inn_server.h"

#include <sstream>

using namespace headertest;

namespace {

// Articles in the big group: more than the table takes.
constexpr int kBigArticles = 25003;
constexpr int kTableArticles = 25000;

const char* const kStatusLines[] = {"221 subject fields follow", "221 from fields follow",
                                    "221 lines fields follow"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

// The file with each section's status line replaced by the overview path's
// own, after checking that it is one ("221 ...").
std::vector<std::string> WithOverviewStatusLines(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  bool atStatus = true;
  std::size_t section = 0;
  for (std::string& line : lines) {
    if (atStatus) {
      EXPECT_EQ(line.rfind("221 ", 0), 0u) << line;
      if (section < std::size(kStatusLines)) line = std::string(kStatusLines[section]) + "\r\n";
      ++section;
      atStatus = false;
    } else if (line == ".\r\n") {
      atStatus = true;
    }
  }
  EXPECT_EQ(section, std::size(kStatusLines));
  return lines;
}

// Fails at the first line that differs, naming it, rather than printing two
// files of 25000 articles.
void ExpectSameLines(const std::vector<std::string>& xhdr, const std::vector<std::string>& overview) {
  const std::size_t n = std::min(xhdr.size(), overview.size());
  for (std::size_t i = 0; i < n; ++i)
    if (xhdr[i] != overview[i]) {
      ADD_FAILURE() << "line " << i + 1 << ": xhdr \"" << xhdr[i] << "\", overview \"" << overview[i] << "\"";
      return;
    }
  EXPECT_EQ(xhdr.size(), overview.size()) << "lines in the header file";
}

class HeaderOverviewTest : public HeaderWorkerTest {
 protected:
  // header.txt and the first article after loading `group` both ways.
  void Compare(InnServer& inn, const char* group, const char* firstArticle, const char* status) {
    UseServer(inn.server(), SortAscending);
    std::string files[2], first[2];
    for (int overview : {0, 1}) {
      HeaderOverviewAllowed = overview;
      ASSERT_TRUE(Load(group)) << group;
      EXPECT_EQ(Text(StatusLine), status) << group;
      files[overview] = ReadTextFile("header.txt");
      ArticleRecord r;
      if (CopyArticleRecord(0, r)) first[overview] = r.number;
    }
    ExpectSameLines(WithOverviewStatusLines(files[0]), Lines(files[1]));
    EXPECT_EQ(first[0], firstArticle) << group;
    EXPECT_EQ(first[1], firstArticle) << group;
  }
};

}  // namespace

TEST_F(HeaderOverviewTest, SameHeaderFileAsThreeXhdrRepliesOnTheThreadsAndTheEmptyGroup) {
  InnServer& inn = *InnServer::Shared();
  if (!inn.available()) GTEST_SKIP() << inn.skipReason();
  Subscribe(InnServer::kThreadsGroup, 0);
  Subscribe(InnServer::kEmptyGroup, 0);
  Compare(inn, InnServer::kThreadsGroup, "1", "Done.");
  Compare(inn, InnServer::kEmptyGroup, "", "Done.");
}

TEST_F(HeaderOverviewTest, SameHeaderFileAndTheSameNewestArticlesOnAGroupBiggerThanTheTable) {
  InnServer inn(InnServer::Options{kBigArticles, false});
  if (!inn.available()) GTEST_SKIP() << inn.skipReason();
  Subscribe(InnServer::kBigGroup, 0);
  Compare(inn, InnServer::kBigGroup, std::to_string(kBigArticles - kTableArticles + 1).c_str(),
          "Done. Only the newest 25000 articles were loaded.");
  EXPECT_EQ(articleCount.load(), kTableArticles);
}
