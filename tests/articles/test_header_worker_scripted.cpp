// Opening a group against a scripted server, for what a real one will not do
// on demand: a group too big for the table, a lines reply short of the
// subject reply from a server without ":lines", replies that fail; and the
// ways the load starts: refused while another runs, offline.
#include "header_worker_fixture.h"

#include "app/read_state.h"
#include "data/article_limits.h"
#include "nntp/server_connection.h"
#include "support/scripted_nntp.h"

#include <algorithm>
#include <filesystem>

using namespace headertest;
using Reply = ScriptedNntpServer::Reply;

namespace {

constexpr const char* kGroup = "tw.scripted";

std::vector<std::string> Xhdrs(const ScriptedNntpServer& srv) {
  std::vector<std::string> out;
  for (const std::string& c : srv.commands())
    if (c.rfind("xhdr", 0) == 0) out.push_back(c);
  return out;
}

TEST_F(HeaderWorkerTest, ABigGroupLoadsItsNewestArticles) {
  const struct {
    const char* groupReply;
    LONG startArticle;
    const char* firstAsked;
    const char* status;
  } cases[] = {
      {"211 30000 1 30000 tw.scripted", 10, "5001", "Done. Only the newest 25000 articles were loaded."},
      {"211 30000 1 30000 tw.scripted", 5001, "5001", "Done."},
      {"211 30000 1 30000 tw.scripted", 6000, "6000", "Done."},
      {"211 30000 1 30000 tw.scripted", 0, "5001", "Done. Only the newest 25000 articles were loaded."},
      // Exactly as many as the table takes, or nothing kept below the newest:
      // nothing was left out.
      {"211 25000 1 25000 tw.scripted", 0, "1", "Done."},
      {"211 25000 5001 30000 tw.scripted", 0, "5001", "Done."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.groupReply + std::string(" from ") + std::to_string(c.startArticle));
    ScriptedNntpServer srv;
    srv.on("group", Reply{c.groupReply});
    srv.on("xhdr subject", Reply::Multi("221 subject", {"29999 Almost", "30000 Last"}));
    srv.on("xhdr from", Reply::Multi("221 from", {"29999 a", "30000 b"}));
    srv.on("xhdr lines", Reply::Multi("221 lines", {"29999 1", "30000 2"}));
    ASSERT_TRUE(srv.start());
    UseServer(srv.server(), SortAscending);
    {
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    Subscribe(kGroup, c.startArticle);

    ASSERT_TRUE(Load(kGroup));

    const std::string from = std::string(" ") + c.firstAsked + "-";
    EXPECT_EQ(Xhdrs(srv), (std::vector<std::string>{"xhdr subject" + from, "xhdr from" + from,
                                                     "xhdr lines" + from}))
        << c.startArticle;
    EXPECT_EQ(Text(StatusLine), c.status) << c.startArticle;
    EXPECT_EQ(Items().size(), 2u);
  }
}

// A list of many thousand items in threaded order holds every unread,
// unkilled article of the table once, in the table's order, whatever the
// batches it was filled in.
TEST_F(HeaderWorkerTest, AListOfThousandsHoldsEveryUnreadUnkilledArticleInTableOrder) {
  constexpr int kArticles = 10000;
  std::vector<std::string> subjects, froms, lines;
  for (int n = 1; n <= kArticles; ++n) {
    const std::string topic = "Topic " + std::to_string(n % 97);
    subjects.push_back(std::to_string(n) + (n % 3 == 0 ? " Re: " : " ") + topic);
    froms.push_back(std::to_string(n) + " user" + std::to_string(n % 5) + "@example.org");
    lines.push_back(std::to_string(n) + " " + std::to_string(n % 50));
  }
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 10000 1 10000 tw.scripted"});
  srv.on("xhdr subject", Reply::Multi("221 subject fields follow", subjects));
  srv.on("xhdr from", Reply::Multi("221 from fields follow", froms));
  srv.on("xhdr lines", Reply::Multi("221 lines fields follow", lines));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortThreaded);
  const std::vector<LONG> marks = {1, 2, 4096, 4097, 8193, 9999};
  Subscribe(kGroup, 0, marks);
  SetKillPatterns({"USER3@"});

  ASSERT_TRUE(Load(kGroup));

  ASSERT_EQ(articleCount.load(), kArticles);
  std::vector<std::string> expected;
  for (LONG k = 0; k < kArticles; ++k) {
    ArticleRecord r;
    ASSERT_TRUE(CopyArticleRecord(k, r));
    if (std::find(marks.begin(), marks.end(), std::stol(r.number)) != marks.end()) continue;
    const std::string item = FormatArticleLine(' ', r, SortThreaded);
    if (item.find("user3@") == std::string::npos) expected.push_back(item);
  }
  EXPECT_EQ(expected.size(), 7995u);
  const std::vector<std::string> items = Items();
  EXPECT_EQ(items.size(), expected.size());
  EXPECT_TRUE(items == expected) << "the list differs from the table's unread, unkilled items";
}

TEST_F(HeaderWorkerTest, ShortLinesReplyFromAServerWithoutComputedCounts) {
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 3 1 3 tw.scripted"});
  srv.on("xhdr subject", Reply::Multi("221 subject fields follow", {"1 One", "2 Two", "3 Three"}));
  srv.on("xhdr from", Reply::Multi("221 from fields follow", {"1 a", "2 b", "3 c"}));
  srv.on("xhdr lines", Reply::Multi("221 lines fields follow", {"1 10", "3 30"}));
  srv.on("xhdr :lines", Reply{"503 Unsupported metadata request"});
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  Subscribe(kGroup, 0);

  ASSERT_TRUE(Load(kGroup));

  EXPECT_EQ(Xhdrs(srv), (std::vector<std::string>{"xhdr subject 0-", "xhdr from 0-", "xhdr lines 0-",
                                                   "xhdr :lines 0-"}));
  EXPECT_EQ(Items(), (std::vector<std::string>{" 1       10     One (a)", " 2              Two (b)",
                                               " 3       30     Three (c)"}));
  EXPECT_EQ(ReadTextFile("header.txt"),
            "221 subject fields follow\r\n1 One\r\n2 Two\r\n3 Three\r\n.\r\n"
            "221 from fields follow\r\n1 a\r\n2 b\r\n3 c\r\n.\r\n"
            "221 lines fields follow\r\n1 10\r\n3 30\r\n.\r\n");
}

// Servers other than INN: Cyrus sends a line for every article with an
// empty value where there is no Lines: header; leafnode and sn list only the
// articles with one and answer ":lines" with no data at all.
TEST_F(HeaderWorkerTest, ComputedLineCountsStandInOnlyWhereTheyCarryMore) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    Reply computed;
    std::vector<std::string> items;
  } cases[] = {
      {"empty values in a full lines reply",
       {"1 10", "2 ", "3 30"},
       Reply::Multi("221 :lines fields follow", {"1 10", "2 4", "3 30"}),
       {" 1       10     One (a)", " 2       4      Two (b)", " 3       30     Three (c)"}},
      {"a short lines reply and a computed reply without data",
       {"1 10", "3 30"},
       Reply::Multi("221 :lines fields follow", {}),
       {" 1       10     One (a)", " 2              Two (b)", " 3       30     Three (c)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNntpServer srv;
    srv.on("group", Reply{"211 3 1 3 tw.scripted"});
    srv.on("xhdr subject", Reply::Multi("221 subject fields follow", {"1 One", "2 Two", "3 Three"}));
    srv.on("xhdr from", Reply::Multi("221 from fields follow", {"1 a", "2 b", "3 c"}));
    srv.on("xhdr lines", Reply::Multi("221 lines fields follow", c.lines));
    srv.on("xhdr :lines", c.computed);
    ASSERT_TRUE(srv.start());
    UseServer(srv.server(), SortAscending);

    ASSERT_TRUE(Load(kGroup));

    EXPECT_EQ(Xhdrs(srv).back(), "xhdr :lines 0-");
    EXPECT_EQ(Items(), c.items);
  }
}

TEST_F(HeaderWorkerTest, ACompleteLinesReplyAsksNoMore) {
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 2 1 2 tw.scripted"});
  srv.on("xhdr subject", Reply::Multi("221 s", {"1 One", "2 Two"}));
  srv.on("xhdr from", Reply::Multi("221 f", {"1 a", "2 b"}));
  srv.on("xhdr lines", Reply::Multi("221 l", {"1 10", "2 20"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortThreaded);

  ASSERT_TRUE(Load(kGroup));

  EXPECT_EQ(Xhdrs(srv).size(), 3u);
  // Two articles: no sort file, server order, no arrows.
  EXPECT_FALSE(OsFileExists("sort.txt"));
  EXPECT_EQ(Items(), (std::vector<std::string>{" 1       10     One (a)", " 2       20     Two (b)"}));
  EXPECT_EQ(currentGroupIndex.load(), -1) << "the group is not subscribed";
}

// The load works with the settings of the moment it was asked for: a login,
// a server or a sort order set while it waits for the greeting belong to the
// next load.
TEST_F(HeaderWorkerTest, SettingsChangedDuringALoadDoNotChangeIt) {
  Reply greeting{"200 ready"};
  greeting.hold = true;
  ScriptedNntpServer srv(greeting);
  srv.on("group", Reply{"211 2 1 2 tw.scripted"});
  srv.on("xhdr subject", Reply::Multi("221 s", {"2 Two", "1 One"}));
  srv.on("xhdr from", Reply::Multi("221 f", {"2 b", "1 a"}));
  srv.on("xhdr lines", Reply::Multi("221 l", {"2 20", "1 10"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortThreaded);
  Subscribe(kGroup, 1);
  SetCurrentGroup(kGroup);
  ASSERT_TRUE(StartHeaderWorker(main_));
  ASSERT_TRUE(pmtest::RunUntil([&] { return srv.connections() == 1; }, kWorkerWaitMs));

  settings.useAuthentication = 1;
  std::snprintf(settings.loginName, sizeof settings.loginName, "%s", "someone");
  std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s", "else");
  UseServer("127.0.0.1:1", SortAscending);
  srv.release();
  ASSERT_TRUE(pmtest::RunUntil([] { return HeaderBusy == 0; }, kWorkerWaitMs));

  // No login; a server without CAPABILITIES is asked for XOVER first.
  EXPECT_EQ(srv.commands(),
            (std::vector<std::string>{"capabilities", "group tw.scripted", "list overview.fmt", "xover 1-2",
                                      "xhdr subject 1-", "xhdr from 1-", "xhdr lines 1-"}));
  // Threaded order keeps the server's order; ascending would sort it.
  EXPECT_EQ(Items(), (std::vector<std::string>{" 2       20     Two (b)", " 1       10     One (a)"}));
  EXPECT_EQ(Text(StatusLine), "Done.");
}

TEST_F(HeaderWorkerTest, FailedRepliesLeaveTheirSectionsOut) {
  ScriptedNntpServer srv(Reply{"201 no posting"});
  srv.on("group", Reply{"211 2 1 2 tw.scripted"});
  srv.on("xhdr subject", Reply::Multi("221 s", {"1 One", "2 Two"}));
  srv.on("xhdr from", Reply{"502 not for you"});
  srv.on("xhdr lines", Reply{"500 what?"});
  srv.on("xhdr :lines", Reply{"500 what?"});
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);

  ASSERT_TRUE(Load(kGroup));

  EXPECT_EQ(ReadTextFile("header.txt"), "221 s\r\n1 One\r\n2 Two\r\n.\r\n");
  EXPECT_EQ(Items(), (std::vector<std::string>{" 1              One ()", " 2              Two ()"}));
  EXPECT_EQ(Connected.load(), 0) << "a greeting other than 200 clears Connected";
  EXPECT_EQ(Text(StatusLine), "Done.");
}

// A server that misbehaves while the headers come: each load ends in bounded
// time, shows a whole list only after whole replies, and never says "Done."
// over a partial one. The last group's header.txt is never shown as this one's.
TEST_F(HeaderWorkerTest, MisbehavingRepliesEndTheLoadAndSaySo) {
  using namespace std::string_literals;
  nntp::ServerReadTimeoutMs = 500;
  HeaderOverviewAllowed = 0;
  const Reply from = Reply::Multi("221 from", {"1 a@example.org", "2 b@example.org"});
  auto subjects = [](std::vector<std::string> lines) {
    Reply r(std::move(lines));
    r.raw = true;
    return r;
  };
  auto silentAfter = [](Reply r) {
    r.then = Reply::Then::Silence;
    return r;
  };
  auto droppedAfter = [](Reply r, std::size_t bytes) {
    r.dropAfter = bytes;
    return r;
  };
  std::vector<std::string> endless{"221 subject"};
  for (long n = 1; n <= kMaxHeaderReplyLines + 10; ++n) endless.push_back(std::to_string(n) + " S");
  endless.push_back(".");
  const struct {
    const char* what;
    const char* groupReply;
    Reply subject;
    const char* status;
    std::size_t items;
  } cases[] = {
      {"a NUL before the dot line", "211 2 1 2 tw.scripted",
       subjects({"221 subject\r\n1 One\0\r\n.\r\n"s}), "Done.", 1},
      {"a line of 100 kB", "211 2 1 2 tw.scripted",
       Reply::Multi("221 subject", {"1 " + std::string(100'000, 'L'), "2 Two"}), "Done.", 2},
      {"cut off in the middle of a line", "211 2 1 2 tw.scripted",
       droppedAfter(Reply::Multi("221 subject", {"1 One", "2 Two"}), 20), "Connection Failed.", 0},
      {"silent in the middle of the reply", "211 2 1 2 tw.scripted",
       silentAfter(subjects({"221 subject\r\n1 One\r\n"})), "Connection Failed.", 0},
      {"more lines than the table holds", "211 2 1 2 tw.scripted", Reply(endless),
       "The server's reply was too long; the connection was closed.", 0},
      {"a group reply without the highest number", "211 6 101",
       Reply::Multi("221 subject", {"1 One"}), "Done.", 1},
      {"a negative highest number", "211 5 1 -9223372036854775808",
       Reply::Multi("221 subject", {"1 One"}), "Done.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNntpServer srv;
    srv.on("group", Reply{c.groupReply});
    srv.on("xhdr subject", c.subject);
    srv.on("xhdr from", from);
    srv.on("xhdr lines", Reply::Multi("221 lines", {"1 1", "2 2"}));
    ASSERT_TRUE(srv.start());
    UseServer(srv.server(), SortAscending);
    WriteTextFile("header.txt", "221 s\r\n901 Another group's\r\n.\r\n");
    ASSERT_TRUE(Load(kGroup));
    EXPECT_EQ(Text(StatusLine), c.status);
    EXPECT_EQ(Items().size(), c.items);
    for (const std::string& item : Items()) EXPECT_EQ(item.find("901"), std::string::npos);
  }
  nntp::ServerReadTimeoutMs = kDefaultReadTimeoutMs;
}

// A server that sends a byte now and then never trips the read timeout; the
// limit on the whole reply cuts it off.
TEST_F(HeaderWorkerTest, ATricklingServerIsCutOffByTheReplyLimit) {
  nntp::ServerReplyTimeLimitMs = 800;
  HeaderOverviewAllowed = 0;
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 2 1 2 tw.scripted"});
  srv.on("xhdr subject", [](const std::string&) {
    Reply r{"221 subject"};
    for (int i = 0; i < 40; ++i) r.lines.push_back("x");  // one line each 50 ms
    r.trickleMs = 50;
    return r;
  });
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  ASSERT_TRUE(Load(kGroup));
  EXPECT_EQ(Text(StatusLine), "The server's reply took too long; the connection was closed.");
  EXPECT_TRUE(Items().empty());
  nntp::ServerReplyTimeLimitMs = nntp::kReplyTimeLimitMs;
}

// A header.txt that cannot be replaced is said; the earlier one is not shown.
TEST_F(HeaderWorkerTest, AHeaderFileThatCannotBeWrittenStopsTheLoad) {
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 2 1 2 tw.scripted"});
  srv.on("xhdr subject", Reply::Multi("221 subject", {"1 One"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  ASSERT_TRUE(std::filesystem::create_directory("header.txt"));
  ASSERT_TRUE(Load(kGroup));
  EXPECT_EQ(Text(StatusLine), "Cannot save header.txt");
  EXPECT_TRUE(Items().empty());
  std::filesystem::remove("header.txt");
}

TEST_F(HeaderWorkerTest, NoSuchGroupEndsTheLoadAndKeepsTheOldFile) {
  ScriptedNntpServer srv;
  srv.on("group", Reply{"411 no such group"});
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  WriteTextFile("header.txt", "221 s\r\n7 Old\r\n.\r\n");

  ASSERT_TRUE(Load(kGroup));

  EXPECT_EQ(Text(StatusLine), "No such group.");
  EXPECT_TRUE(Xhdrs(srv).empty());
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(ReadTextFile("header.txt"), "221 s\r\n7 Old\r\n.\r\n");
  EXPECT_TRUE(srv.waitForClosed(5000));
}

// After an open that fails, the table and header.txt still hold the group
// opened before; marking all read or unread must not hand its articles to
// the group that failed (its startArticle would jump to the other group's
// highest number, and its unread articles would be lost).
TEST_F(HeaderWorkerTest, AfterAFailedOpenMarkingAllLeavesThatGroupAlone) {
  ScriptedNntpServer srv;
  srv.on("group", [](const std::string& command) {
    return command == "group tw.first" ? Reply{"211 3 501 503 tw.first"} : Reply{"411 no such group"};
  });
  srv.on("xhdr subject", Reply::Multi("221 s", {"501 One", "502 Two", "503 Three"}));
  srv.on("xhdr from", Reply::Multi("221 f", {"501 a", "502 b", "503 c"}));
  srv.on("xhdr lines", Reply::Multi("221 l", {"501 1", "502 2", "503 3"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  Subscribe("tw.first", 0);
  const int failed = Subscribe("tw.gone", 7, {9});
  ASSERT_TRUE(Load("tw.first"));
  ASSERT_EQ(Items().size(), 3u);

  ASSERT_TRUE(Load("tw.gone"));
  ASSERT_EQ(Text(StatusLine), "No such group.");

  for (ReloadMode mode : {ReloadMode::AllRead, ReloadMode::AllUnread}) {
    ReloadArticleList(mode);
    EXPECT_TRUE(Items().empty());
    SubscribedTableGuard guard;
    const SubscribedGroup& g = SubscribedTable[failed];
    EXPECT_EQ(g.startArticle, 7);
    ASSERT_EQ(g.readMarkCount, 1);
    EXPECT_EQ(g.readMarks[0], 9);
  }

  // Once the group loads again, the commands act on it.
  ASSERT_TRUE(Load("tw.first"));
  ReloadArticleList(ReloadMode::AllRead);
  EXPECT_EQ(Items().size(), 3u);
  SubscribedTableGuard guard;
  EXPECT_EQ(SubscribedTable[0].startArticle, 504);
}

TEST_F(HeaderWorkerTest, ASecondOpenWhileOneRunsIsRefused) {
  ScriptedNntpServer srv;
  Reply held{"211 1 1 1 tw.scripted"};
  held.hold = true;
  srv.on("group", held);
  srv.on("xhdr subject", Reply::Multi("221 s", {"1 One"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  SetCurrentGroup(kGroup);

  ASSERT_TRUE(StartHeaderWorker(main_));
  ASSERT_TRUE(srv.waitForCommands(2, 10'000));
  SetCurrentGroup("tw.other");
  EXPECT_FALSE(StartHeaderWorker(main_));
  EXPECT_EQ(Text(StatusLine), "Busy, Loading Other Group.");
  srv.release();
  ASSERT_TRUE(pmtest::RunUntil([] { return HeaderBusy == 0; }, kWorkerWaitMs));

  EXPECT_EQ(srv.commands()[1], "group tw.scripted") << "the running load keeps its group";
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(HeaderWorkerTest, OfflineTheEmptyHeaderFileGivesAnEmptyList) {
  Connected = 0;
  UseServer("127.0.0.1:1", SortThreaded);

  ASSERT_TRUE(Load(kGroup));

  EXPECT_EQ(ReadTextFile("header.txt"),
            "221 subject fields follow\r\n.\r\n221 from fields follow\r\n.\r\n221 lines fields follow\r\n.\r\n");
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(Text(ArticlePanelTitle), "Article List -");
  EXPECT_EQ(Text(StatusLine), "Done.");
}

}  // namespace

namespace {

Place PlaceOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  if (!WinIsWindowVisible(hwnd) || swp.cx <= 0 || swp.cy <= 0) return {0, 0, 0, 0};
  return {swp.x, swp.y, swp.cx, swp.cy};
}

bool operator==(const Place& a, const Place& b) {
  return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}

TEST_F(HeaderWorkerTest, TheListTakesItsPaneBackAfterTheLoad) {
  const struct {
    const char* what;
    int zoomMode;
    int zoomPaneBefore;
  } cases[] = {
      {"normal layout", 0, kZoomPaneSubscribed},
      {"zoomed on another pane", 1, kZoomPaneSubscribed},
      {"zoomed on the article list", 1, kZoomPaneArticleList},
  };
  for (const auto& c : cases) {
    Connected = 0;
    ZoomMode = c.zoomMode;
    ZoomPane = c.zoomPaneBefore;
    HideWindow(ArticleListBox);
    PlaceWindow(PlaceholderListBox, ArticlePanelPlace());

    ASSERT_TRUE(Load(kGroup));

    const Place expected = c.zoomMode ? ZoomAreaPlace() : ArticlePanelPlace();
    EXPECT_TRUE(PlaceOf(ArticleListBox) == expected) << c.what;
    EXPECT_TRUE(PlaceOf(PlaceholderListBox) == (Place{0, 0, 0, 0})) << c.what;
    if (c.zoomMode) { EXPECT_EQ(ZoomPane.load(), kZoomPaneArticleList) << c.what; }
    EXPECT_EQ(ViewBusy.load(), 0) << c.what;
  }
}

}  // namespace

// A sort file that cannot be written leaves the articles in the order the
// server gave them, as read from header.txt; with it, the threads.
TEST_F(HeaderWorkerTest, ThreadedOrderFallsBackToTheServersWhenSortTxtCannotBeWritten) {
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 3 1 3 tw.scripted"});
  srv.on("xhdr subject", Reply::Multi("221 s", {"1 Beta", "2 Alpha", "3 Re: Beta"}));
  srv.on("xhdr from", Reply::Multi("221 f", {"1 a", "2 b", "3 c"}));
  srv.on("xhdr lines", Reply::Multi("221 l", {"1 10", "2 20", "3 30"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortThreaded);

  std::filesystem::create_directory("sort.txt");
  ASSERT_TRUE(Load(kGroup));
  EXPECT_EQ(Items(), (std::vector<std::string>{" 1       10     Beta (a)", " 2       20     Alpha (b)",
                                                " 3       30     Re: Beta (c)"}));

  std::filesystem::remove("sort.txt");
  ASSERT_TRUE(Load(kGroup));
  EXPECT_EQ(Items(), (std::vector<std::string>{" 2       20     Alpha (b)", " 1       10     Beta (a)",
                                                " 3       30     -->Re: Beta (c)"}));
}
