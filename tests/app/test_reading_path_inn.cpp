// The reading path through the main window against the project's INN
// server: the unread count the update shows, the list the group then opens
// with, and what Mark All Read leaves for the next load and the next update.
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

}  // namespace
