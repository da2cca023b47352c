// The reading path through the main window against the project's INN
// server: the unread count the update shows, the list the group then opens
// with, what Mark All Read leaves for the next load and the next update; the
// "Threads" order with the reading keys across the end of the list, and a
// fetch that fails while the server is away.
#include "main_window_fixture.h"

#include "app/read_state.h"
#include "shell/window_ids.h"
#include "articles/article_worker.h"
#include "articles/thread_sort.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "nntp/connect_worker.h"
#include "platform/os/services.h"
#include "resources/command_ids.h"
#include "support/inn_server.h"
#include "support/program_files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using twtest::ListItems;
using twtest::ReadTextFile;
using twtest::WriteTextFile;

constexpr int kWorkerWaitMs = 60'000;
constexpr ULONG kEnter = 0;
using Items = std::vector<std::string>;

InnServer& Inn() { return *InnServer::Shared(); }

class ReadingPathTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    twtest::ResetReadingState(SortAscending);
    for (const char* f : {"group.sub", kHeaderFileName, kSortFileName}) DosDelete(f);
  }

  void TearDown() override {
    pmtest::RunUntil([] { return !ArticleWorkerActive() && HeaderBusy == 0 && ConnectActive == 0; },
                     kWorkerWaitMs);
    pmtest::RunFor(20);
    settings = Settings{};
    twtest::MainWindowTest::TearDown();
  }

  void UseServer(const std::string& server) {
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", server.c_str());
  }

  // Update, as the menu starts it, until the run ends.
  bool Update() {
    Command(CMD_UPDATE);
    return pmtest::RunUntil([] { return ConnectActive == 0; }, kWorkerWaitMs);
  }

  // Enter on the first subscribed group, until its headers are loaded.
  bool OpenFirstGroup() {
    WinSendMsg(SubscribedListBox, LM_SELECTITEM, MPFROMLONG(0), MPFROMLONG(TRUE));
    WinSendMsg(client_, WM_CONTROL, MPFROM2SHORT(WID_SUBSCRIBED_LIST, LN_ENTER), 0);
    const bool ended = pmtest::RunUntil([] { return HeaderBusy == 0; }, kWorkerWaitMs);
    pmtest::RunFor(50);
    return ended;
  }

  // A command (0: Enter on the article list), and the fetch it starts, to
  // its end.
  bool Key(ULONG command) {
    if (command == kEnter)
      WinSendMsg(client_, WM_CONTROL, MPFROM2SHORT(WID_ARTICLE_LIST, LN_ENTER), 0);
    else
      Command(command);
    const bool ended = pmtest::RunUntil([] { return !ArticleWorkerActive(); }, kWorkerWaitMs);
    pmtest::RunFor(50);
    return ended;
  }

  std::string Current() {
    char number[kCurrentArticleBytes];
    CopyCurrentArticle(number, sizeof number);
    return number;
  }

  std::string Markers() {
    std::string m;
    for (const std::string& item : ListItems(ArticleListBox)) m += item.empty() ? '?' : item[0];
    return m;
  }

  // The article numbers of the list's items.
  std::vector<LONG> Listed() {
    std::vector<LONG> numbers;
    for (const std::string& item : ListItems(ArticleListBox))
      numbers.push_back(ArticleNumberFromItem(item.c_str()));
    return numbers;
  }
};

// The group starts at article 4 with 5 read: 4 itself is unread, so the
// count and the list both hold 4, 6, 7, 8 and 9. After Mark All Read the
// next load lists nothing and the next update counts nothing - article 9
// does not come back.
TEST_F(ReadingPathTest, TheCountIsTheListAndMarkAllReadLeavesNothingUnread) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  ASSERT_EQ(Inn().threadsArticles(), 9);
  UseServer(Inn().server());
  WriteTextFile("group.sub", "tw.test.threads\n4\n5\n.\n.\n");

  ASSERT_TRUE(Update());
  EXPECT_EQ(ListItems(SubscribedListBox), std::vector<std::string>{"5    tw.test.threads"});

  ASSERT_TRUE(OpenFirstGroup());
  EXPECT_EQ(Listed(), (std::vector<LONG>{4, 6, 7, 8, 9}));

  Command(CMD_MARK_ALL_READ);
  EXPECT_EQ(ListItems(SubscribedListBox), std::vector<std::string>{"0    tw.test.threads "});
  EXPECT_EQ(ReadTextFile("group.sub"), "tw.test.threads\n10\n.\n.\n");

  ASSERT_TRUE(OpenFirstGroup());
  EXPECT_EQ(Listed(), std::vector<LONG>{});
  ASSERT_TRUE(Update());
  EXPECT_EQ(ListItems(SubscribedListBox), std::vector<std::string>{"0    tw.test.threads"});
}

TEST_F(ReadingPathTest, ThreadsThenTheReadingKeysAcrossTheEndOfTheList) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  ASSERT_EQ(Inn().threadsArticles(), 9);
  settings.sortMethod = SortThreads;
  UseServer(Inn().server());
  // Article 5 is read already.
  WriteTextFile("group.sub", "tw.test.threads\n1\n5\n.\n.\n");
  ASSERT_TRUE(Update());
  ASSERT_TRUE(OpenFirstGroup());

  // One arrow per level of the References tree; "Re:Another topic" is a
  // reply by its References, not by its subject's prefix.
  EXPECT_EQ(ListItems(ArticleListBox),
            (Items{" 1       4      Hello (Alice Example <alice@example.com>)",
                   " 2       4      --> Re: Hello (bob@example.net (Bob Builder))",
                   " 3       4      --> --> RE: re: Hello (Carol <carol@example.org>)",
                   " 4       1      Another topic (dave@example.com)",
                   " 6       1      --> Re:Another topic (bob@example.net (Bob Builder))",
                   " 7       6      Dot lines (Carol <carol@example.org>)",
                   " 8       6      pic.gif (1/2) (dave@example.com)",
                   " 9       8      pic.gif (2/2) (dave@example.com)"}));
  EXPECT_EQ(ListItems(SubscribedListBox), Items{"8    tw.test.threads"});

  // "n" with nothing opened yet opens the first unread article.
  ASSERT_TRUE(Key(CMD_NEXT_UNREAD));
  EXPECT_EQ(Current(), "1");
  EXPECT_EQ(Markers(), "*       ");
  ASSERT_TRUE(Key(CMD_NEXT_UNREAD));
  EXPECT_EQ(Current(), "2");
  // "p" goes back whatever its state; "n" then goes on after it.
  ASSERT_TRUE(Key(CMD_PREVIOUS_ARTICLE));
  EXPECT_EQ(Current(), "1");
  ASSERT_TRUE(Key(CMD_NEXT_UNREAD));
  EXPECT_EQ(Current(), "3");
  // Articles read meanwhile are passed over, and the search goes round
  // from the end to the top of the list.
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
  for (LONG i : {4, 5, 6}) WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(i), MPFROMLONG(TRUE));
  Command(CMD_MARK_READ);
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(0), MPFROMLONG(TRUE));
  Command(CMD_MARK_UNREAD);
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(7), MPFROMLONG(TRUE));
  ASSERT_TRUE(Key(kEnter));
  EXPECT_EQ(Current(), "9");
  ASSERT_TRUE(Key(CMD_NEXT_UNREAD));
  EXPECT_EQ(Current(), "1");
  ASSERT_TRUE(Key(CMD_NEXT_UNREAD));
  EXPECT_EQ(Current(), "4");
  EXPECT_EQ(Markers(), "********");
  EXPECT_EQ(ListItems(SubscribedListBox), Items{"0    tw.test.threads "});
  Command(CMD_NEXT_UNREAD);
  EXPECT_EQ(Text(StatusLine), "No unread articles.");
  EXPECT_EQ(Current(), "4");
}

TEST_F(ReadingPathTest, AFetchWithTheServerAwayLeavesTheArticleUnread) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  settings.sortMethod = SortThreads;
  UseServer(Inn().server());
  WriteTextFile("group.sub", "tw.test.threads\n1\n.\n.\n");
  ASSERT_TRUE(Update());
  ASSERT_TRUE(OpenFirstGroup());
  const Items before = ListItems(ArticleListBox);
  const std::string groupFile = ReadTextFile("group.sub");
  ASSERT_EQ(ListItems(SubscribedListBox), Items{"9    tw.test.threads"});

  // Nobody listens on the server's port any more.
  UseServer("127.0.0.1:1");
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(TRUE));
  ASSERT_TRUE(Key(kEnter));

  EXPECT_EQ(ListItems(ArticleListBox), before);
  EXPECT_EQ(ListItems(SubscribedListBox), Items{"9    tw.test.threads "});
  EXPECT_EQ(ReadTextFile("group.sub"), groupFile);
  EXPECT_EQ(Text(StatusLine), "Connect error");
  EXPECT_EQ(Text(ArticleView), "");

  // An article the server no longer has: its own words, and unread too.
  UseServer(Inn().server());
  SetCurrentGroup("tw.test.threads");
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
  WinSendMsg(ArticleListBox, LM_SETITEMTEXT, MPFROMLONG(0), MPFROMP(" 99      1      Gone (x)"));
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(0), MPFROMLONG(TRUE));
  ASSERT_TRUE(Key(kEnter));
  EXPECT_EQ(ListItems(ArticleListBox)[0], " 99      1      Gone (x)");
  EXPECT_EQ(ListItems(SubscribedListBox), Items{"9    tw.test.threads "});
  EXPECT_EQ(Text(StatusLine).rfind("423 ", 0), 0u) << Text(StatusLine);
}

}  // namespace
