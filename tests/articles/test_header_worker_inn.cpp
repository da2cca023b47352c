// Opening a group against the project's INN server, read from its overview
// and (as a server without one is read) with three XHDR replies, which take
// the computed line counts INN gives for articles without a Lines: header:
// the threaded and the sorted orders, read marks, kill patterns, the
// progress posts, and a group the server does not carry.
#include "header_worker_fixture.h"

#include "data/article_references.h"
#include "support/inn_server.h"

using namespace headertest;

namespace {

InnServer& Inn() { return *InnServer::Shared(); }

constexpr const char* kAlice = "Alice Example <alice@example.com>";

TEST_F(HeaderWorkerTest, ThreadedOrderFromTheServer) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  for (int overview : {1, 0}) {
    SCOPED_TRACE(overview ? "overview" : "xhdr");
    HeaderOverviewAllowed = overview;
    UseServer(Inn().server(), SortThreaded);
    {
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    const int index = Subscribe(InnServer::kThreadsGroup, 0);

    ASSERT_TRUE(Load(InnServer::kThreadsGroup));

    // Equal subjects in the order the shell sort leaves them; articles 2, 4
    // and 6 have no Lines: header and show the server's computed count.
    EXPECT_EQ(Items(), (std::vector<std::string>{
                           " 5       4      -->Re: Another topic (Alice Example <alice@example.com>)",
                           " 6       1      -->Re: Another topic (bob@example.net (Bob Builder))",
                           " 4       1      Another topic (dave@example.com)",
                           " 7       6      Dot lines (Carol <carol@example.org>)",
                           " 1       4      Hello (Alice Example <alice@example.com>)",
                           " 2       4      -->Re: Hello (bob@example.net (Bob Builder))",
                           " 3       4      --> -->Re: Hello (Carol <carol@example.org>)",
                           " 8       6      pic.gif (1/2) (dave@example.com)",
                           " 9       8      pic.gif (2/2) (dave@example.com)",
                       }));
    EXPECT_EQ(articleCount.load(), 9);
    ArticleRecord r;
    ASSERT_TRUE(CopyArticleRecord(0, r));
    EXPECT_EQ(r.number + "|" + r.subject + "|" + r.author + "|" + r.lines, std::string("5| Another topic|") + kAlice + "|4");
    EXPECT_EQ(r.threadDepth, 1);
    EXPECT_EQ(Text(ArticlePanelTitle), "Article List 5-9");
    EXPECT_EQ(Text(StatusLine), "Done.");
    EXPECT_EQ(currentGroupIndex.load(), index);
    EXPECT_EQ(Connected.load(), 1);
    EXPECT_EQ(ViewBusy.load(), 0);
    EXPECT_TRUE(OsFileExists("sort.txt"));

    // The computed count of an article without a Lines: header.
    EXPECT_NE(ReadTextFile("header.txt").find("\r\n6 1\r\n"), std::string::npos);
    // Only the overview carries the References.
    std::string references;
    EXPECT_EQ(CopyArticleReferences(3, references), overview == 1);
    EXPECT_EQ(references, overview ? "<hello.1@tidewell.test> <hello.2@tidewell.test>" : "");
  }
}

// The reference tree, read from the overview and, as from a server without
// one, from XHDR Message-ID, References and Date: the same on both paths.
TEST_F(HeaderWorkerTest, ThreadsByReferencesFromTheServer) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  for (int overview : {1, 0}) {
    SCOPED_TRACE(overview ? "overview" : "xhdr");
    HeaderOverviewAllowed = overview;
    UseServer(Inn().server(), SortThreads);
    {
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    Subscribe(InnServer::kThreadsGroup, 0);

    ASSERT_TRUE(Load(InnServer::kThreadsGroup));

    EXPECT_EQ(Items(), (std::vector<std::string>{
                           " 1       4      Hello (Alice Example <alice@example.com>)",
                           " 2       4      --> Re: Hello (bob@example.net (Bob Builder))",
                           " 3       4      --> --> RE: re: Hello (Carol <carol@example.org>)",
                           " 4       1      Another topic (dave@example.com)",
                           " 5       4      --> Re: Another topic (Alice Example <alice@example.com>)",
                           " 6       1      --> Re:Another topic (bob@example.net (Bob Builder))",
                           " 7       6      Dot lines (Carol <carol@example.org>)",
                           " 8       6      pic.gif (1/2) (dave@example.com)",
                           " 9       8      pic.gif (2/2) (dave@example.com)",
                       }));
    // sort.txt keeps the subjects as the server gave them, the depths beside.
    const std::string sorted = ReadTextFile("sort.txt");
    EXPECT_NE(sorted.find("\r\n3 RE: re: Hello\r\n"), std::string::npos) << sorted;
    EXPECT_NE(sorted.find("\n3 2\n"), std::string::npos) << sorted;
  }
  HeaderOverviewAllowed = 1;
}

TEST_F(HeaderWorkerTest, TheSameHeadersOverBothFormsOfTls) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  Subscribe(InnServer::kThreadsGroup, 0);
  UseServer(Inn().server(), SortThreaded);
  ASSERT_TRUE(Load(InnServer::kThreadsGroup));
  const std::vector<std::string> inClear = Items();
  ASSERT_EQ(inClear.size(), 9u);
  for (const std::string& server : {Inn().tlsServer(), Inn().startTlsServer()}) {
    SCOPED_TRACE(server);
    UseServer(server, SortThreaded);
    ASSERT_TRUE(Load(InnServer::kThreadsGroup));
    EXPECT_EQ(Items(), inClear);
    EXPECT_EQ(Text(StatusLine), "Done.");
  }
}

// The question comes from the worker through the main window's message box;
// the answer stands for the next load.
TEST_F(HeaderWorkerTest, ASelfSignedServerIsAskedAboutOnceThroughTheMainWindow) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  Subscribe(InnServer::kThreadsGroup, 0);
  UseServer(Inn().selfSignedServer(), SortThreaded);
  pmtest::ExpectMessageBox("Server certificate", MBID_YES);
  ASSERT_TRUE(Load(InnServer::kThreadsGroup));
  ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(pmtest::ShownMessageBoxes()[0].text.find("Trust this server's certificate?"),
            std::string::npos);
  EXPECT_EQ(Items().size(), 9u);
  EXPECT_TRUE(OsFileExists("tidewell.tls"));

  ASSERT_TRUE(Load(InnServer::kThreadsGroup));
  EXPECT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Items().size(), 9u);
  EXPECT_EQ(Text(StatusLine), "Done.");
}

TEST_F(HeaderWorkerTest, SortedOrdersWithReadMarksAndKillPatterns) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  const struct {
    int sortMethod;
    std::vector<std::string> items;
  } cases[] = {
      {SortAscending,
       {" 3       4      RE: re: Hello (Carol <carol@example.org>)",
        " 6       1      Re:Another topic (bob@example.net (Bob Builder))",
        " 7       6      Dot lines (Carol <carol@example.org>)"}},
      {SortDescending,
       {" 7       6      Dot lines (Carol <carol@example.org>)",
        " 6       1      Re:Another topic (bob@example.net (Bob Builder))",
        " 3       4      RE: re: Hello (Carol <carol@example.org>)"}},
  };
  for (const auto& c : cases) {
    UseServer(Inn().server(), c.sortMethod);
    {
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    Subscribe(InnServer::kThreadsGroup, 3, {5});
    SetKillPatterns({"DAVE@"});
    WriteTextFile("sort.txt", "left from another group\n");
    ProgressLog().clear();

    ASSERT_TRUE(Load(InnServer::kThreadsGroup));

    EXPECT_EQ(Items(), c.items) << c.sortMethod;
    // The read and the killed articles stay in the table.
    EXPECT_EQ(articleCount.load(), 7);
    EXPECT_EQ(Text(ArticlePanelTitle), "Article List 3-9");
    // The overview reply by article number (3 to 9), then the list.
    EXPECT_EQ(ProgressLog(),
              (std::vector<LONG>{14, 28, 42, 57, 71, 85, 99, 100, -1, 14, 28, 42, 57, 71, 85, 100, -1}));
    EXPECT_FALSE(OsFileExists("sort.txt"));
  }
}

TEST_F(HeaderWorkerTest, AGroupTheServerDoesNotCarry) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer(Inn().server(), SortThreaded);
  std::vector<ArticleRecord> before(1);
  before[0].number = "42";
  ReplaceArticleTable(before.data(), before.size());

  ASSERT_TRUE(Load("tw.test.no-such-group"));

  EXPECT_EQ(Text(StatusLine), "No such group.");
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(articleCount.load(), 1);
  EXPECT_EQ(ViewBusy.load(), 0);
  EXPECT_TRUE(ProgressLog().empty());
}

TEST_F(HeaderWorkerTest, AnEmptyGroupGivesAnEmptyList) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer(Inn().server(), SortThreaded);
  Subscribe(InnServer::kEmptyGroup, 0);

  ASSERT_TRUE(Load(InnServer::kEmptyGroup));

  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(articleCount.load(), 0);
  EXPECT_EQ(Text(ArticlePanelTitle), "Article List -");
  EXPECT_EQ(Text(StatusLine), "Done.");
}

}  // namespace
