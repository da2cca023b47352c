// A header load and an article fetch filling their panes at the same time,
// against a scripted server that holds a reply to keep one of them going:
// the one that ends first gives back its own pane and leaves the other's
// covered by the placeholder, also through a resize.
#include "article_fetch_fixture.h"

#include "app/layout.h"
#include "articles/header_worker.h"
#include "data/subscribed_table.h"
#include "support/scripted_nntp.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using fetchtest::ArticleFetchTest;
using fetchtest::ViewText;
using twtest::kHidden;
using twtest::PlaceOf;
using twtest::Shown;
using Reply = ScriptedNntpServer::Reply;

namespace {

constexpr const char* kGroup = "tw.test";

Shown At(const Place& p) { return {p.x, p.y, p.cx, p.cy, true}; }

// A group of two articles: their headers and article 1. `holdBody` keeps
// the body of the article back, `holdLines` the last header reply.
void ServeGroup(ScriptedNntpServer& srv, bool holdBody, bool holdLines) {
  srv.on("group", {"211 2 1 2 tw.test"});
  srv.on("xhdr subject", Reply::Multi("221 subject", {"1 First", "2 Second"}));
  srv.on("xhdr from", Reply::Multi("221 from", {"1 a@test", "2 b@test"}));
  Reply lines = Reply::Multi("221 lines", {"1 1", "2 1"});
  lines.hold = holdLines;
  srv.on("xhdr lines", lines);
  srv.on("head", Reply::Multi("221 1 <a@test> head", {"Subject: First"}));
  srv.on("stat", {"223 1 <a@test> status"});
  Reply body = Reply::Multi("222 1 <a@test> body", {"the body"});
  body.hold = holdBody;
  srv.on("body", body);
}

bool Sent(const ScriptedNntpServer& srv, const std::string& prefix) {
  const std::vector<std::string> commands = srv.commands();
  return std::any_of(commands.begin(), commands.end(),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

LONG ItemCount(HWND list) { return LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)); }

class FillOverlapTest : public ArticleFetchTest {
 protected:
  void TearDown() override {
    pmtest::RunUntil([] { return HeaderBusy == 0; }, fetchtest::kWorkerWaitMs);
    ArticleFetchTest::TearDown();
  }

  void StartFetch() {
    SetCurrentGroup(kGroup);
    SetCurrentArticle("1");
    StartArticleWorker(client_);
  }

  bool StartLoad() {
    SetCurrentGroup(kGroup);
    WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
    return StartHeaderWorker(client_);
  }

  bool WaitForLoad() {
    const bool ended = pmtest::RunUntil([] { return HeaderBusy == 0; }, fetchtest::kWorkerWaitMs);
    pmtest::RunFor(50);
    return ended;
  }

  void ExpectBothPanesBack() {
    EXPECT_EQ(ViewBusy.load(), 0);
    EXPECT_EQ(PlaceOf(PlaceholderListBox), kHidden);
    EXPECT_EQ(PlaceOf(ArticleListBox), At(ArticlePanelPlace()));
    EXPECT_EQ(PlaceOf(ArticleView), At(LowerPanePlace()));
    EXPECT_EQ(ItemCount(ArticleListBox), 2);
    EXPECT_EQ(ViewText(), "Subject: First\r\n\r\nthe body\r\n");
  }
};

TEST_F(FillOverlapTest, AHeaderLoadEndingLeavesTheArticleStillLoadingCovered) {
  ScriptedNntpServer srv;
  ServeGroup(srv, /*holdBody=*/true, /*holdLines=*/false);
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());

  StartFetch();
  ASSERT_TRUE(pmtest::RunUntil([&] { return Sent(srv, "body"); }, fetchtest::kWorkerWaitMs));
  ASSERT_TRUE(StartLoad());
  ASSERT_TRUE(WaitForLoad());

  // The list is back and filled; the article is still arriving behind the
  // placeholder.
  EXPECT_EQ(PlaceOf(ArticleListBox), At(ArticlePanelPlace()));
  EXPECT_EQ(ItemCount(ArticleListBox), 2);
  EXPECT_NE(ViewBusy.load(), 0);
  EXPECT_EQ(PlaceOf(PlaceholderListBox), At(LowerPanePlace()));
  EXPECT_EQ(PlaceOf(ArticleView), kHidden);
  SizeClient(800, 500);
  EXPECT_EQ(PlaceOf(PlaceholderListBox), At(LowerPanePlace()));
  EXPECT_EQ(PlaceOf(ArticleView), kHidden);

  srv.release();
  ASSERT_TRUE(WaitForFetches());
  ExpectBothPanesBack();
}

TEST_F(FillOverlapTest, AnArticleEndingLeavesTheListStillFillingCovered) {
  ScriptedNntpServer srv;
  ServeGroup(srv, /*holdBody=*/false, /*holdLines=*/true);
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());

  ASSERT_TRUE(StartLoad());
  ASSERT_TRUE(pmtest::RunUntil([&] { return Sent(srv, "xhdr lines"); }, fetchtest::kWorkerWaitMs));
  {
    // The load takes the group's read marks once its list is covered; while
    // the test holds the table it waits there, covered.
    std::optional<SubscribedTableGuard> table;
    table.emplace();
    srv.release();
    ASSERT_TRUE(pmtest::RunUntil(
        [] { return PlaceOf(ArticleListBox) == kHidden && PlaceOf(PlaceholderListBox).visible; },
        fetchtest::kWorkerWaitMs));

    StartFetch();
    ASSERT_TRUE(WaitForFetches());

    EXPECT_EQ(HeaderBusy.load(), 1);
    EXPECT_NE(ViewBusy.load(), 0);
    EXPECT_EQ(PlaceOf(ArticleView), At(LowerPanePlace()));
    EXPECT_EQ(ViewText(), "Subject: First\r\n\r\nthe body\r\n");
    EXPECT_EQ(PlaceOf(ArticleListBox), kHidden);
    EXPECT_EQ(PlaceOf(PlaceholderListBox), At(ArticlePanelPlace()));
    SizeClient(800, 500);
    EXPECT_EQ(PlaceOf(ArticleListBox), kHidden);
    EXPECT_EQ(PlaceOf(PlaceholderListBox), At(ArticlePanelPlace()));
    EXPECT_EQ(PlaceOf(ArticleView), At(LowerPanePlace()));
  }
  ASSERT_TRUE(WaitForLoad());
  ExpectBothPanesBack();
}

}  // namespace
