// Reading against the project's INN server, the way the user does it: open
// the group from the subscribed list, open an article from the article list,
// in the normal and in the zoom layout.
#include "article_fetch_fixture.h"

#include "app/read_state.h"
#include "shell/window_ids.h"
#include "data/subscribed_table.h"
#include "resources/command_ids.h"
#include "support/inn_server.h"
#include "support/program_files.h"

#include <vector>

using fetchtest::ArticleFetchTest;
using fetchtest::ReadTextFile;
using fetchtest::ViewText;

namespace {

using twtest::ListItems;

InnServer& Inn() { return *InnServer::Shared(); }

// The body of the test data's "Dot lines" article, as the user reads it.
constexpr const char* kDotLinesBody =
    "The next line starts with a dot:\r\n"
    ".hidden\r\n"
    "..two dots\r\n"
    ".\r\n"
    "The line above is a single dot.\r\n"
    "End.\r\n";

// Gives the index of the first item that contains `text`, or -1 if none does, which the caller has
// to check before using it as an index.
LONG ItemContaining(HWND list, const std::string& text) {
  const std::vector<std::string> items = ListItems(list);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].find(text) != std::string::npos) return static_cast<LONG>(i);
  return -1;
}

// Sends the client the notification a list box gives its owner when an item is opened: the list's
// id in the low half of mp1 and LN_ENTER in the high half. It names no item, so the caller selects
// one first.
void Enter(HWND client, ULONG listId) {
  WinSendMsg(client, WM_CONTROL, MPFROM2SHORT(static_cast<SHORT>(listId), LN_ENTER), 0);
}

// Built with the program's own FormatGroupLine, so the test compares counts without fixing the
// layout of the line.
std::string GroupItem(LONG count) {
  char text[kListItemBytes];
  FormatGroupLine(text, sizeof text, count, InnServer::kThreadsGroup);
  return text;
}

}  // namespace

TEST_F(ArticleFetchTest, OpeningAGroupAndAnArticleFromTheServer) {
  // Without the server there is nothing to test against, so the test is reported as skipped, not
  // as failed.
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  const struct {
    const char* what;
    bool zoom;
    int sortMethod;
    // Where the view must stand after the fetch: x, y, width, height and whether it is visible. In
    // the same 600 by 400 client it is 194 high in the normal layout and 270 in the zoom layout.
    twtest::Shown view;
    std::string server;
  } cases[] = {
      {"normal layout, threaded", false, SortThreaded, {0, 20, 600, 194, true}, Inn().server()},
      {"zoom layout, ascending, over TLS", true, SortAscending, {0, 20, 600, 270, true},
       Inn().tlsServer()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SizeClient(600, 400);
    if (c.zoom) {
      Command(CMD_ZOOM_ON);
      // Starts on the article list, so that the switch to the view checked at the end can only
      // come from opening the article.
      Command(CMD_TAB_ARTICLE_LIST);
    }
    UseServer(c.server);
    settings.sortMethod = c.sortMethod;
    {
      // Both cases run in one test. Emptying the table drops the read mark left by the first,
      // which would otherwise spoil the unread count and group.sub in the second.
      SubscribedTableGuard guard;
      subscribedCount = 0;
      AppendSubscribedGroup(InnServer::kThreadsGroup, 0);
    }
    const LONG articles = Inn().threadsArticles();
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
    WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END),
               MPFROMP(GroupItem(articles).c_str()));
    WinSendMsg(SubscribedListBox, LM_SELECTITEM, MPFROMLONG(0), MPFROMLONG(TRUE));

    Enter(client_, WID_SUBSCRIBED_LIST);
    // The header load runs on its own, so the list is complete only once HeaderBusy is 0 and the
    // posts still queued have been handled.
    ASSERT_TRUE(pmtest::RunUntil([] { return HeaderBusy == 0; }, fetchtest::kWorkerWaitMs));
    pmtest::RunFor(50);
    ASSERT_EQ(static_cast<LONG>(ListItems(ArticleListBox).size()), articles);
    const LONG item = ItemContaining(ArticleListBox, "Dot lines");
    ASSERT_GE(item, 0);
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(item), MPFROMLONG(TRUE));
    // The title and the count are taken before the fetch, to compare with afterwards.
    const std::string title = Text(ArticlePanelTitle);
    const LONG loaded = articleCount;

    Enter(client_, WID_ARTICLE_LIST);
    ASSERT_TRUE(WaitForFetches());

    EXPECT_EQ(ReadTextFile(kArticleFileName), kDotLinesBody);
    EXPECT_EQ(ViewText(), std::string("From: Carol <carol@example.org>\r\n"
                                      "Subject: Dot lines\r\n"
                                      "Date: Mon, 02 Jan 2006 15:04:05 +0000\r\n"
                                      "Newsgroups: tw.test.threads\r\n\r\n") +
                              kDotLinesBody);
    const std::string head = ReadTextFile(kHeadFileName);
    EXPECT_EQ(head.rfind("221 ", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nSubject: Dot lines\r\n"), std::string::npos) << head;
    // The last five characters are the end of the last header line and the closing dot line, which
    // head.txt keeps.
    EXPECT_EQ(head.substr(head.size() - 5), "\r\n.\r\n");
    EXPECT_EQ(Text(StatusLine), "Done.");
    // The article is read, the group has one unread article less, and
    // group.sub keeps the mark.
    const std::string opened = ListItems(ArticleListBox)[static_cast<std::size_t>(item)];
    EXPECT_EQ(opened[0], '*');
    char number[kCurrentArticleBytes];
    // The number is read from the list item, so the test does not depend on how the server
    // numbered its articles.
    ArticleNumberTextFromItem(opened.c_str(), number, sizeof number);
    EXPECT_EQ(ListItems(SubscribedListBox), (std::vector<std::string>{GroupItem(articles - 1)}));
    // The file holds the group, its start article 0, the one read mark and two dot lines.
    EXPECT_EQ(ReadTextFile("group.sub"),
              std::string(InnServer::kThreadsGroup) + "\n0\n" + number + "\n.\n.\n");
    // Fetching leaves the loaded group alone.
    EXPECT_EQ(Text(ArticlePanelTitle), title);
    EXPECT_EQ(articleCount.load(), loaded);
    // The view has its pane back; in the zoom layout it is the pane shown.
    EXPECT_EQ(twtest::PlaceOf(ArticleView), c.view);
    EXPECT_EQ(twtest::PlaceOf(PlaceholderListBox), twtest::kHidden);
    if (c.zoom) {
      EXPECT_EQ(ZoomPane.load(), kZoomPaneArticleView);
      EXPECT_TRUE(LONGFROMMR(WinSendMsg(ZoomTabs[kZoomPaneArticleView], BM_QUERYHILITE, 0, 0)));
      EXPECT_EQ(twtest::PlaceOf(ArticleListBox), twtest::kHidden);
      // Leaves the zoom layout again, so that it does not carry over into whatever runs next.
      Command(CMD_ZOOM_OFF);
    }
  }
}
