// The offline course through the main window against the project's INN
// server: articles of two groups marked, downloaded, and read in offline
// mode with no server to reach - the same threads, kill filter and read
// marks as online - and Connect to Server going back online.
#include "app/main_window_fixture.h"

#include "app/read_state.h"
#include "articles/article_worker.h"
#include "articles/thread_sort.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "nntp/connect_worker.h"
#include "offline/offline_worker.h"
#include "platform/os/services.h"
#include "resources/command_ids.h"
#include "shell/window_ids.h"
#include "support/inn_server.h"
#include "support/program_files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using twtest::ListItems;
using twtest::ReadTextFile;
using twtest::WriteTextFile;
using Lines = std::vector<std::string>;

constexpr int kWorkerWaitMs = 60'000;

InnServer& Inn() { return *InnServer::Shared(); }

// What the article list shows of an article, apart from its lines column
// (an article without a Lines: header has its body lines counted offline).
struct Listed {
  std::string number, subject, author;
  LONG depth;
  bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& l, std::ostream* os) {
  *os << l.number << " [" << l.depth << "] " << l.subject << " / " << l.author;
}

class OfflineCourseTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    settings = Settings{};
    settings.sortMethod = SortThreaded;
    {
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    ReplaceArticleTable(nullptr, 0);
    for (const char* f : {"group.sub", "tidewell.off", "tidewell.oft", kHeaderFileName, kSortFileName})
      DosDelete(f);
    ostest::SetSilentBeeps(true);
  }

  void TearDown() override {
    pmtest::RunUntil(
        [] {
          return !ArticleWorkerActive() && HeaderBusy == 0 && ConnectActive == 0 &&
                 OfflineActive == 0;
        },
        kWorkerWaitMs);
    pmtest::RunFor(20);
    WinSendMsg(KillListBox, LM_DELETEALL, 0, 0);
    settings = Settings{};
    ostest::SetSilentBeeps(false);
    twtest::MainWindowTest::TearDown();
  }

  void UseServer(const std::string& server) {
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", server.c_str());
  }

  bool RunCommand(ULONG id, const std::function<bool()>& done) {
    Command(id);
    const bool ended = pmtest::RunUntil(done, kWorkerWaitMs);
    pmtest::RunFor(50);
    return ended;
  }
  bool Connect(ULONG id) { return RunCommand(id, [] { return ConnectActive == 0; }); }

  bool OpenGroup(LONG index) {
    WinSendMsg(SubscribedListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), 0);
    WinSendMsg(SubscribedListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
    WinSendMsg(client_, WM_CONTROL, MPFROM2SHORT(WID_SUBSCRIBED_LIST, LN_ENTER), 0);
    const bool ended = pmtest::RunUntil([] { return HeaderBusy == 0; }, kWorkerWaitMs);
    pmtest::RunFor(50);
    return ended;
  }

  bool OpenArticle(LONG index) {
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), 0);
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
    WinSendMsg(client_, WM_CONTROL, MPFROM2SHORT(WID_ARTICLE_LIST, LN_ENTER), 0);
    const bool ended = pmtest::RunUntil([] { return !ArticleWorkerActive(); }, kWorkerWaitMs);
    pmtest::RunFor(50);
    return ended;
  }

  void MarkForOffline(LONG index) {
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), 0);
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
    Command(CMD_MARK_OFFLINE);
  }

  // The list in the order shown, each item with its article's table entry.
  std::vector<Listed> List() {
    std::vector<Listed> out;
    ArticleTableGuard guard;
    for (const std::string& item : ListItems(ArticleListBox)) {
      const LONG n = ArticleNumberFromItem(item.c_str());
      for (LONG i = 0; i < articleCount; ++i)
        if (std::atol(ArticleTable[i].number.c_str()) == n)
          out.push_back({ArticleTable[i].number, ArticleTable[i].subject, ArticleTable[i].author,
                         ArticleTable[i].threadDepth});
    }
    return out;
  }

  static LONG IndexIn(const std::vector<Listed>& list, const std::string& subject) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].subject == subject) return static_cast<LONG>(i);
    ADD_FAILURE() << "no article" << subject;
    return 0;
  }
  LONG IndexOf(const std::string& subject) { return IndexIn(List(), subject); }

  static std::string ViewText() {
    std::string text(64 * 1024, '\0');
    const LONG n = WinQueryWindowText(ArticleView, static_cast<LONG>(text.size()), text.data());
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
  }
};

TEST_F(OfflineCourseTest, ArticlesOfTwoGroupsReadOfflineAsOnline) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  ASSERT_EQ(Inn().threadsArticles(), 9);
  // The login opens both groups.
  UseServer(Inn().authServer());
  settings.useAuthentication = 1;
  std::snprintf(settings.loginName, sizeof settings.loginName, "%s", InnServer::kAuthUser);
  std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s", InnServer::kAuthPassword);
  WriteTextFile("group.sub", "tw.test.threads\n1\n.\ntw.test.auth\n1\n.\n.\n");
  WinSendMsg(KillListBox, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("pic.gif"));

  // Online: the list as the kill filter leaves it.
  ASSERT_TRUE(Connect(CMD_UPDATE));
  ASSERT_EQ(Connected.load(), 1);
  ASSERT_TRUE(OpenGroup(0));
  const std::vector<Listed> threadsOnline = List();
  ASSERT_EQ(threadsOnline.size(), 7u);
  // Every article goes offline, the pictures too: marked while no pattern
  // kills them.
  WinSendMsg(KillListBox, LM_DELETEALL, 0, 0);
  ASSERT_TRUE(OpenGroup(0));
  ASSERT_EQ(List().size(), 9u);
  Command(CMD_MARK_ALL_OFFLINE);
  WinSendMsg(KillListBox, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("pic.gif"));
  // The article of dot lines as the server shows it, left unread.
  ASSERT_TRUE(OpenGroup(0));
  ASSERT_TRUE(OpenArticle(IndexOf(" Dot lines")));
  const std::string dotsOnline = ViewText();
  ASSERT_EQ(dotsOnline,
            "From: Carol <carol@example.org>\r\nSubject: Dot lines\r\n"
            "Date: Mon, 02 Jan 2006 15:04:05 +0000\r\nNewsgroups: tw.test.threads\r\n\r\n"
            "The next line starts with a dot:\r\n.hidden\r\n..two dots\r\n.\r\n"
            "The line above is a single dot.\r\nEnd.\r\n");
  Command(CMD_MARK_UNREAD);
  // One of the other group.
  ASSERT_TRUE(OpenGroup(1));
  const std::vector<Listed> authOnline = List();
  ASSERT_EQ(authOnline.size(), 2u);
  MarkForOffline(1);
  EXPECT_EQ(ListItems(ArticleListBox).at(1).at(0), '#');

  ASSERT_TRUE(RunCommand(CMD_DOWNLOAD_OFFLINE, [] { return OfflineActive == 0; }));
  EXPECT_EQ(Text(StatusLine), "Done.");
  EXPECT_FALSE(OsFileExists("tidewell.oft"));

  // Read online after the download: offline it is read too.
  ASSERT_TRUE(OpenGroup(0));
  ASSERT_TRUE(OpenArticle(IndexOf(" Hello")));
  ASSERT_TRUE(OpenGroup(0));
  const std::vector<Listed> unreadOnline = List();
  ASSERT_EQ(unreadOnline.size(), threadsOnline.size() - 1);

  // Offline, with no server to reach.
  UseServer("127.0.0.1:1");
  ASSERT_TRUE(Connect(CMD_OFFLINE_MODE));
  EXPECT_EQ(Connected.load(), 0);
  EXPECT_EQ(Text(StatusLine), "Offline.");
  // The count is what the offline file holds of each group.
  EXPECT_EQ(ListItems(SubscribedListBox), (Lines{"9    tw.test.threads", "1    tw.test.auth"}));

  // The same threads, kill filter and read marks.
  ASSERT_TRUE(OpenGroup(0));
  EXPECT_EQ(List(), unreadOnline);
  ASSERT_TRUE(OpenArticle(IndexOf(" Dot lines")));
  EXPECT_EQ(ViewText(), dotsOnline);
  EXPECT_EQ(Text(StatusLine), "Offline.");
  ASSERT_TRUE(OpenGroup(0));
  std::vector<Listed> unread = unreadOnline;
  unread.erase(unread.begin() + IndexIn(unread, " Dot lines"));
  EXPECT_EQ(List(), unread);

  ASSERT_TRUE(OpenGroup(1));
  EXPECT_EQ(List(), (std::vector<Listed>{authOnline[1]}));
  ASSERT_TRUE(OpenArticle(0));
  EXPECT_EQ(ViewText(),
            "From: Alice Example <alice@example.com>\r\nSubject: Members only 2\r\n"
            "Date: Mon, 02 Jan 2006 15:04:05 +0000\r\nNewsgroups: tw.test.auth\r\n\r\n"
            "Only for logged-in readers (2).\r\n");

  // Connect to Server brings the server's view back.
  UseServer(Inn().authServer());
  ASSERT_TRUE(Connect(CMD_CONNECT));
  EXPECT_EQ(Connected.load(), 1);
  ASSERT_TRUE(OpenGroup(1));
  EXPECT_EQ(List(), (std::vector<Listed>{authOnline[0]}));
}

}  // namespace
