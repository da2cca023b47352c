// Where the children of MainWindow go in the normal and the zoom layout, and
// what the panel titles and zoom tabs switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/layout_steps.h"
#include "app/main_window.h"
#include "app/toolbar.h"
#include "main_window_fixture.h"
#include "nntp/group_list_loader.h"
#include "nntp/group_list_worker.h"
#include "resources/command_ids.h"
#include "shell/flags.h"
#include "shell/messages.h"

namespace {

using twtest::kHidden;
using twtest::PlaceOf;
using twtest::Shown;

// Far longer than a load of a one-line group.lst or a refused connection.
constexpr int kGroupWorkerWaitMs = 30'000;

// Places are x, y, width and height in client pixels, with y counted up from the bottom edge as
// Presentation Manager does: the status line is at y 0 and the toolbar, 38 high, at 400 - 38 =
// 362. The numbers hold for the 600 by 400 client that SetUp makes unless a test sizes it again.
class LayoutTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SizeClient(600, 400);
  }
  // A download or load that a panel switch started ends before the window
  // it fills goes and the next test resets the flags it clears.
  void TearDown() override {
    // GroupsBusy is left out here, unlike in WaitForGroupWorkers: the test that sets it by hand
    // starts no worker to clear it, and the wait would run its full 30 seconds and fail.
    EXPECT_TRUE(pmtest::RunUntil([] { return GroupListActive == 0 && GroupListLoadsActive == 0; },
                                 kGroupWorkerWaitMs));
    // Follows the wait, so the file does not go while a loader may still read it. Left behind, it
    // would make a later test load it instead of asking. Where no file was written, remove just
    // returns false.
    std::filesystem::remove("group.lst");
    MainWindowTest::TearDown();
  }
  // Until the download or load has ended and given the panel switch back.
  static void WaitForGroupWorkers() {
    EXPECT_TRUE(pmtest::RunUntil(
        [] { return GroupListActive == 0 && GroupListLoadsActive == 0 && GroupsBusy == 0; },
        kGroupWorkerWaitMs));
  }
  bool Lit(HWND tab) { return WinSendMsg(tab, BM_QUERYHILITE, 0, 0) != 0; }
};

struct Expected {
  const char* what;
  // Points at the global handle instead of copying it, so ExpectPlaces reads the handle as it is
  // at the time of the check.
  HWND* window;
  Shown place;
};

void ExpectPlaces(const std::vector<Expected>& table) {
  for (const Expected& e : table) EXPECT_EQ(PlaceOf(*e.window), e.place) << e.what;
}

// The lists start at half the height plus 40, at 240, and reach up to the titles at 362 - 26 =
// 336, which leaves 96. The message title takes the 26 below 240, and the article view fills 20 to
// 214, so 194. Across, the groups panel has a third, 200, and the article panel the rest less 5,
// so 395.
TEST_F(LayoutTest, NormalLayoutOf600By400) {
  ExpectPlaces({
      {"groups title", &GroupsPanelTitle, {0, 336, 200, 26, true}},
      {"article title", &ArticlePanelTitle, {200, 336, 395, 26, true}},
      {"subscribed list in the groups panel", &SubscribedListBox, {0, 240, 200, 96, true}},
      {"article list in the article panel", &ArticleListBox, {200, 240, 395, 96, true}},
      {"message title", &MessagePanelTitle, {0, 214, 600, 26, true}},
      {"article view in the lower pane", &ArticleView, {0, 20, 600, 194, true}},
      {"status line", &StatusLine, {0, 0, 300, 20, true}},
      {"all groups", &AllGroupsListBox, kHidden},
      {"kill list", &KillListBox, kHidden},
      {"placeholder", &PlaceholderListBox, kHidden},
      {"decode queue", &DecodeQueueListBox, kHidden},
      {"decode picture", &DecodePicture, kHidden},
      {"remove button", &RemoveFileButton, kHidden},
      {"hint", &HintLabel, kHidden},
  });
  for (HWND tab : ZoomTabs) EXPECT_EQ(PlaceOf(tab), kHidden);
}

TEST_F(LayoutTest, ToolbarRowFallsIntoFiveGroups) {
  // Inside a group the buttons are 38 apart, their own width; a new group starts 48 on, after a
  // gap of 10. That gives groups of 2, 4, 4, 3 and 3. The row does not shrink to the client: the
  // last button starts at 610 in a client 600 wide.
  const LONG expectedX[kToolbarButtonCount] = {0,   38,  86,  124, 162, 200, 248, 286,
                                               324, 362, 410, 448, 486, 534, 572, 610};
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    EXPECT_EQ(PlaceOf(Toolbar[i]), (Shown{expectedX[i], 362, 38, 38, true})) << "button " << i;
    EXPECT_EQ(WinQueryWindowUShort(Toolbar[i], QWS_ID), kToolbarButtons[i].command);
  }
}

// From the top the zoom layout takes 38 for the toolbar, a gap of 5, two tab rows of 26, a gap of
// 15 and, at the bottom, 20 for the status line. So the tab rows are at 331 and 305, and the pane
// runs from 20 to 290, 270 high. Three tabs share the width, 200 each.
TEST_F(LayoutTest, ZoomModeEnlargesTheSubscribedGroupsAndLightsItsTab) {
  Command(CMD_ZOOM_ON);
  EXPECT_EQ(ZoomMode, 1);
  ExpectPlaces({
      {"subscribed list in the zoom area", &SubscribedListBox, {0, 20, 600, 270, true}},
      {"tab Subscribed Groups", &ZoomTabs[kZoomPaneSubscribed], {0, 331, 200, 26, true}},
      {"tab All Newsgroups", &ZoomTabs[kZoomPaneAllGroups], {200, 331, 200, 26, true}},
      {"tab Kill File", &ZoomTabs[kZoomPaneKillList], {400, 331, 200, 26, true}},
      {"tab Article List", &ZoomTabs[kZoomPaneArticleList], {0, 305, 200, 26, true}},
      {"tab Current Article", &ZoomTabs[kZoomPaneArticleView], {200, 305, 200, 26, true}},
      {"tab UUDecode List", &ZoomTabs[kZoomPaneDecodeQueue], {400, 305, 200, 26, true}},
      {"article list", &ArticleListBox, kHidden},
      {"article view", &ArticleView, kHidden},
      {"groups title", &GroupsPanelTitle, kHidden},
      {"article title", &ArticlePanelTitle, kHidden},
      {"message title", &MessagePanelTitle, kHidden},
      // Zoom mode leaves the status line where it was.
      {"status line", &StatusLine, {0, 0, 300, 20, true}},
  });
  for (int pane = 0; pane < kZoomPaneCount; ++pane)
    EXPECT_EQ(Lit(ZoomTabs[pane]), pane == kZoomPaneSubscribed) << "tab of pane " << pane;
}

TEST_F(LayoutTest, EachZoomTabShowsItsPaneAlone) {
  AllGroupsLoaded = 1;  // no load step
  // The subscribed tab comes last because zoom mode starts on that pane: as the first step it
  // would pass even if its command did nothing.
  const struct {
    ULONG command;
    int pane;
    HWND* window;
    LONG width;
  } tabs[] = {
      {CMD_TAB_ARTICLE_LIST, kZoomPaneArticleList, &ArticleListBox, 600},
      {CMD_TAB_ALL_GROUPS, kZoomPaneAllGroups, &AllGroupsListBox, 600},
      {CMD_TAB_CURRENT_ARTICLE, kZoomPaneArticleView, &ArticleView, 600},
      {CMD_TAB_KILL_FILE, kZoomPaneKillList, &KillListBox, 600},
      {CMD_TAB_DECODE_LIST, kZoomPaneDecodeQueue, &DecodeQueueListBox, 400},
      {CMD_TAB_SUBSCRIBED, kZoomPaneSubscribed, &SubscribedListBox, 600},
  };
  Command(CMD_ZOOM_ON);
  for (const auto& tab : tabs) {
    SCOPED_TRACE(tab.command);
    Command(tab.command);
    EXPECT_EQ(ZoomPane, tab.pane);
    EXPECT_EQ(PlaceOf(*tab.window), (Shown{0, 20, tab.width, 270, true}));
    // Going through all panes also finds one that stayed visible behind the clicked one.
    for (int pane = 0; pane < kZoomPaneCount; ++pane) {
      EXPECT_EQ(Lit(ZoomTabs[pane]), pane == tab.pane) << "tab of pane " << pane;
      if (pane != tab.pane) {
        EXPECT_EQ(PlaceOf(ZoomPaneWindow(pane)), kHidden) << "pane " << pane;
      }
    }
  }
}

// The pane is not kept across zoom modes: Kill File is selected, zoom goes off and on, and
// ZoomPane is back at the subscribed groups. A resize within zoom mode keeps the selected pane.
TEST_F(LayoutTest, ZoomOnAlwaysStartsWithTheSubscribedGroupsAndResizeKeepsThem) {
  Command(CMD_ZOOM_ON);
  Command(CMD_TAB_KILL_FILE);
  Command(CMD_ZOOM_OFF);
  Command(CMD_ZOOM_ON);
  EXPECT_EQ(ZoomPane, kZoomPaneSubscribed);
  EXPECT_TRUE(Lit(ZoomTabs[kZoomPaneSubscribed]));
  EXPECT_FALSE(Lit(ZoomTabs[kZoomPaneKillList]));
  SizeClient(900, 600);
  EXPECT_EQ(PlaceOf(SubscribedListBox), (Shown{0, 20, 900, 600 - 38 - 52 - 40, true}));
  EXPECT_EQ(PlaceOf(KillListBox), kHidden);
  EXPECT_EQ(PlaceOf(ZoomTabs[kZoomPaneDecodeQueue]), (Shown{600, 600 - 38 - 52 - 5, 300, 26, true}));
}

TEST_F(LayoutTest, LeavingZoomShowsWhatTheFlagsSelect) {
  AllGroupsLoaded = 1;
  // As the flags stand, these three panes are hidden in the normal layout, so one that outlived
  // the switch would be noticed. The panels follow ShowSubscribed, ShowKillList and
  // ShowArticleView, which the zoom tabs leave alone.
  for (ULONG lastTab : {CMD_TAB_KILL_FILE, CMD_TAB_ALL_GROUPS, CMD_TAB_DECODE_LIST}) {
    SCOPED_TRACE(lastTab);
    Command(CMD_ZOOM_ON);
    Command(lastTab);
    Command(CMD_ZOOM_OFF);
    EXPECT_EQ(ZoomMode, 0);
    ExpectPlaces({
        {"subscribed list", &SubscribedListBox, {0, 240, 200, 96, true}},
        {"article list", &ArticleListBox, {200, 240, 395, 96, true}},
        {"article view", &ArticleView, {0, 20, 600, 194, true}},
        {"kill list", &KillListBox, kHidden},
        {"all groups", &AllGroupsListBox, kHidden},
        {"decode queue", &DecodeQueueListBox, kHidden},
        {"groups title", &GroupsPanelTitle, {0, 336, 200, 26, true}},
    });
    for (HWND tab : ZoomTabs) EXPECT_EQ(PlaceOf(tab), kHidden);
  }
}

TEST_F(LayoutTest, ArticleTitleSwitchesToTheKillListAndAResizeKeepsIt) {
  Command(CMD_TOGGLE_ARTICLE_PANEL);
  EXPECT_EQ(ShowKillList, 1);
  EXPECT_EQ(Text(ArticlePanelTitle), "Kill File");
  EXPECT_EQ(PlaceOf(KillListBox), (Shown{200, 240, 395, 96, true}));
  EXPECT_EQ(PlaceOf(ArticleListBox), kHidden);
  // The resize lays the panel out again and has to respect ShowKillList, or the article list would
  // come back. At 900 by 600 the panel starts at 300, is 900 - 300 - 5 = 595 wide and runs from
  // 340 up to the title at 536.
  SizeClient(900, 600);
  EXPECT_EQ(PlaceOf(KillListBox), (Shown{300, 340, 595, 196, true}));
  EXPECT_EQ(PlaceOf(ArticleListBox), kHidden);

  Command(CMD_TOGGLE_ARTICLE_PANEL);
  EXPECT_EQ(ShowKillList, 0);
  EXPECT_EQ(Text(ArticlePanelTitle), "Article List -");  // no articles loaded
  EXPECT_EQ(PlaceOf(ArticleListBox), (Shown{300, 340, 595, 196, true}));
  EXPECT_EQ(PlaceOf(KillListBox), kHidden);
}

// The picture's place depends on how the panel came up: y is 155 after the title click and 150
// once a resize has laid it out. Both values are pinned, so giving the two paths one common number
// breaks this test.
TEST_F(LayoutTest, DecodePanelFromItsTitleSitsFivePixelsHigherThanAfterAResize) {
  Command(CMD_TOGGLE_LOWER_PANE);
  EXPECT_EQ(ShowArticleView, 0);
  EXPECT_EQ(Text(MessagePanelTitle), "UUDecoding Queue");
  ExpectPlaces({
      {"article view", &ArticleView, kHidden},
      {"decode queue", &DecodeQueueListBox, {200, 21, 400, 174, true}},
      {"decode label", &DecodeLabel, {200, 194, 400, 20, true}},
      {"decode status", &DecodeStatusLine, {3, 25, 194, 20, true}},
      {"remove file", &RemoveFileButton, {10, 50, 180, 30, true}},
      {"pause", &PauseButton, {10, 85, 180, 30, true}},
      {"abort all", &AbortAllButton, {10, 115, 180, 30, true}},
      {"picture from the title", &DecodePicture, {65, 155, 128, 64, true}},
  });
  // Two pixels more and back gives two real size changes and ends at the height the other numbers
  // belong to.
  SizeClient(600, 400 + 2);  // any resize applies the layout again
  SizeClient(600, 400);
  EXPECT_EQ(PlaceOf(DecodePicture), (Shown{65, 150, 128, 64, true}));
  EXPECT_EQ(Text(DecodeLabel), "Article ");

  Command(CMD_TOGGLE_LOWER_PANE);
  EXPECT_EQ(Text(MessagePanelTitle), "Current Message");
  EXPECT_EQ(PlaceOf(ArticleView), (Shown{0, 20, 600, 194, true}));
  for (HWND h : {DecodeQueueListBox, DecodeLabel, DecodeStatusLine, RemoveFileButton, PauseButton,
                 AbortAllButton, DecodePicture})
    EXPECT_EQ(PlaceOf(h), kHidden);
}

// There is a single placeholder window, so it covers one pane at a time. With both bits set it
// goes to the lower pane, and the article list is hidden with nothing in its place.
TEST_F(LayoutTest, PlaceholderStandsInForThePaneBeingFilled) {
  // These places are for a height of 402: the list starts at 201 + 40 = 241 and is 338 - 241 = 97
  // high, and the lower pane has 195.
  const Shown lower{0, 20, 600, 195, true};
  const Shown panel{200, 241, 395, 97, true};
  const struct {
    const char* what;
    int busy;
    Shown placeholder, view, list;
  } cases[] = {
      {"the view", kViewBusyArticleView, lower, kHidden, panel},
      {"the list", kViewBusyArticleList, panel, lower, kHidden},
      {"both: the view's pane has it", kViewBusyArticleView | kViewBusyArticleList, lower, kHidden,
       kHidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting the flag moves nothing by itself; the resize after it runs the layout that reads it.
    // Clearing it below needs a resize for the same reason.
    ViewBusy = c.busy;
    SizeClient(600, 402);
    EXPECT_EQ(PlaceOf(PlaceholderListBox), c.placeholder);
    EXPECT_EQ(PlaceOf(ArticleView), c.view);
    EXPECT_EQ(PlaceOf(ArticleListBox), c.list);
    ViewBusy = 0;
    SizeClient(600, 400);
    EXPECT_EQ(PlaceOf(ArticleView), (Shown{0, 20, 600, 194, true}));
    EXPECT_EQ(PlaceOf(ArticleListBox), (Shown{200, 240, 395, 96, true}));
    EXPECT_EQ(PlaceOf(PlaceholderListBox), kHidden);
  }
  // The kill list in the article panel is not covered for the list behind it.
  ViewBusy = kViewBusyArticleList;
  Command(CMD_TOGGLE_ARTICLE_PANEL);
  EXPECT_EQ(PlaceOf(KillListBox), (Shown{200, 240, 395, 96, true}));
  EXPECT_EQ(PlaceOf(PlaceholderListBox), kHidden);
  Command(CMD_TOGGLE_ARTICLE_PANEL);
  EXPECT_EQ(PlaceOf(PlaceholderListBox), (Shown{200, 240, 395, 96, true}));
  EXPECT_EQ(PlaceOf(ArticleListBox), kHidden);
}

// A busy bit counts here only while its own pane is zoomed. The list's bit leaves the subscribed
// groups and the article view uncovered, but brings the placeholder up over the full zoom area
// once the article list is selected.
TEST_F(LayoutTest, InTheZoomLayoutThePlaceholderStandsInOnlyForTheZoomedPane) {
  const Shown zoomArea{0, 20, 600, 270, true};
  ViewBusy = kViewBusyArticleList;
  Command(CMD_ZOOM_ON);
  EXPECT_EQ(PlaceOf(PlaceholderListBox), kHidden);
  Command(CMD_TAB_ARTICLE_LIST);
  EXPECT_EQ(PlaceOf(PlaceholderListBox), zoomArea);
  EXPECT_EQ(PlaceOf(ArticleListBox), kHidden);
  Command(CMD_TAB_CURRENT_ARTICLE);
  EXPECT_EQ(PlaceOf(ArticleView), zoomArea);
  EXPECT_EQ(PlaceOf(PlaceholderListBox), kHidden);
  ViewBusy = kViewBusyArticleView;
  SizeClient(600, 402);
  EXPECT_EQ(PlaceOf(PlaceholderListBox), (Shown{0, 20, 600, 272, true}));
  EXPECT_EQ(PlaceOf(ArticleView), kHidden);
}

TEST_F(LayoutTest, GroupsTitleSwitchesBetweenTheTwoLists) {
  AllGroupsLoaded = 1;
  Command(CMD_TOGGLE_GROUPS_PANEL);
  EXPECT_EQ(ShowSubscribed, 0);
  EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups");
  EXPECT_EQ(PlaceOf(AllGroupsListBox), (Shown{0, 240, 200, 96, true}));
  EXPECT_EQ(PlaceOf(SubscribedListBox), kHidden);

  Command(CMD_TOGGLE_GROUPS_PANEL);
  EXPECT_EQ(ShowSubscribed, 1);
  EXPECT_EQ(Text(GroupsPanelTitle), "Subscribed Newsgroups");
  EXPECT_EQ(PlaceOf(SubscribedListBox), (Shown{0, 240, 200, 96, true}));
  EXPECT_EQ(PlaceOf(AllGroupsListBox), kHidden);
}

TEST_F(LayoutTest, GroupsTitleDoesNothingWhileTheGroupListIsRebuilt) {
  AllGroupsLoaded = 1;
  // Set by hand, as it stands while a download or load runs. The command then leaves flag, title
  // and lists alone, although AllGroupsLoaded would allow the switch.
  GroupsBusy = 1;
  Command(CMD_TOGGLE_GROUPS_PANEL);
  EXPECT_EQ(ShowSubscribed, 1);
  EXPECT_EQ(Text(GroupsPanelTitle), "Subscribed Newsgroups");
  EXPECT_EQ(PlaceOf(AllGroupsListBox), kHidden);
}

TEST_F(LayoutTest, WithoutGroupListTheTitleAsksEveryTimeAndNoKeepsTheSubscribedList) {
  // After No the title reads All Newsgroups while ShowSubscribed stays 1. The second round shows
  // that the next click goes by the flag and asks again.
  for (int round = 0; round < 2; ++round) {
    pmtest::ExpectMessageBox("Load Newsgroups", MBID_NO);
    Command(CMD_TOGGLE_GROUPS_PANEL);
    // Zero expectations left means that the box came up and took its answer. The record of shown
    // boxes survives this call, so both rounds can be counted after the loop.
    EXPECT_EQ(pmtest::ClearExpectations(), 0) << "the question was asked";
    EXPECT_EQ(ShowSubscribed, 1);
    EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups");
    EXPECT_EQ(PlaceOf(SubscribedListBox), (Shown{0, 240, 200, 96, true}));
    EXPECT_EQ(GroupsBusy, 0);
  }
  const auto boxes = pmtest::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Do you want to load newsgroups from server? (This may take a while)");
  EXPECT_EQ(boxes[0].style, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(LayoutTest, YesToLoadNewsgroupsStartsTheDownloadAndKeepsTheView) {
  pmtest::ExpectMessageBox("Load Newsgroups", MBID_YES);
  Command(CMD_TOGGLE_GROUPS_PANEL);
  // Checked before the wait, so this is the state while the download has the switch: GroupsBusy
  // holds it, and the view and AllGroupsLoaded are as before.
  EXPECT_EQ(Text(StatusLine), "Retrieving groups, Be Patient.");
  EXPECT_EQ(GroupsBusy, 1);
  EXPECT_EQ(GroupListPending, 0);
  EXPECT_EQ(ShowSubscribed, 1);
  EXPECT_EQ(AllGroupsLoaded, 0);
  // No server is set: the download fails and gives the panel switch back,
  // still on the subscribed groups.
  WaitForGroupWorkers();
  EXPECT_EQ(GroupsBusy, 0);
  EXPECT_EQ(ShowSubscribed, 1);
  EXPECT_EQ(PlaceOf(SubscribedListBox), (Shown{0, 240, 200, 96, true}));
}

TEST_F(LayoutTest, WithGroupListTheLoaderFillsTheListWithoutAQuestion) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // command looks for it. The 215 line and the closing dot belong to the NNTP reply and are not
  // groups, so the item count below is 1.
  std::ofstream("group.lst") << "215\r\nalt.test\r\n.\r\n";
  Command(CMD_TOGGLE_GROUPS_PANEL);
  EXPECT_TRUE(pmtest::ShownMessageBoxes().empty());
  // The view has switched and AllGroupsLoaded is set before the loader is waited for, so that flag
  // does not mean that the list is filled; the end of GroupsBusy does.
  EXPECT_EQ(ShowSubscribed, 0);
  EXPECT_EQ(AllGroupsLoaded, 1);
  EXPECT_EQ(GroupsBusy, 1);
  WaitForGroupWorkers();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_QUERYITEMCOUNT, 0, 0)), 1);
  EXPECT_EQ(PlaceOf(AllGroupsListBox), (Shown{0, 240, 200, 96, true}));
}

// The tab goes through the same load step as the panel title. No leaves ZoomPane and the lit tab
// at the subscribed groups; the second click finds a file and moves on. TearDown waits for the
// loader this starts.
TEST_F(LayoutTest, AllNewsgroupsTabWithoutGroupListAsksAndStaysOnItsPane) {
  Command(CMD_ZOOM_ON);
  pmtest::ExpectMessageBox("Load Newsgroups", MBID_NO);
  Command(CMD_TAB_ALL_GROUPS);
  EXPECT_EQ(ZoomPane, kZoomPaneSubscribed);
  EXPECT_EQ(PlaceOf(SubscribedListBox), (Shown{0, 20, 600, 270, true}));
  EXPECT_TRUE(Lit(ZoomTabs[kZoomPaneSubscribed]));

  std::ofstream("group.lst") << "alt.test\r\n.\r\n";
  Command(CMD_TAB_ALL_GROUPS);
  EXPECT_EQ(ZoomPane, kZoomPaneAllGroups);
  EXPECT_EQ(AllGroupsLoaded, 1);
  EXPECT_EQ(PlaceOf(AllGroupsListBox), (Shown{0, 20, 600, 270, true}));
}

// A worker covers its pane and gives it back through the window; a zoom-tab
// click between the two leaves the lit tab and the pane shown in step.
TEST_F(LayoutTest, AZoomTabClickedWhileAPaneIsCoveredKeepsTabAndPaneInStep) {
  AllGroupsLoaded = 1;  // no load step
  const struct {
    const char* what;
    LONG bit;
    ULONG tabBefore;
    ULONG tabBetween;
    int paneAfter;  // the filled pane comes back as the pane shown
  } cases[] = {
      {"article list, kill file clicked", kViewBusyArticleList, CMD_TAB_ARTICLE_LIST,
       CMD_TAB_KILL_FILE, kZoomPaneArticleList},
      {"article list, subscribed clicked", kViewBusyArticleList, CMD_TAB_SUBSCRIBED,
       CMD_TAB_SUBSCRIBED, kZoomPaneArticleList},
      {"article view, all groups clicked", kViewBusyArticleView, CMD_TAB_CURRENT_ARTICLE,
       CMD_TAB_ALL_GROUPS, kZoomPaneArticleView},
      {"article view, article list clicked", kViewBusyArticleView, CMD_TAB_DECODE_LIST,
       CMD_TAB_ARTICLE_LIST, kZoomPaneArticleView},
  };
  Command(CMD_ZOOM_ON);
  // Zoom mode stays on between the cases, so tabBefore sets the starting pane. In the second case
  // the article list is covered while another pane is zoomed, and uncovering it still brings it
  // up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Command(c.tabBefore);
    // The test sends the worker's messages itself. WinSendMsg returns once the window has handled
    // the message, so ViewBusy can be checked without a wait.
    WinSendMsg(client_, UM_COVERPANE, MPFROMLONG(c.bit), 0);
    EXPECT_EQ(ViewBusy.load(), c.bit);
    Command(c.tabBetween);
    // In the first case the click on Kill File has moved ZoomPane there, and this message moves it
    // back to the article list. Tab and pane must both follow, or the lit tab would name a pane
    // that is not shown.
    WinSendMsg(client_, UM_UNCOVERPANE, MPFROMLONG(c.bit), MPFROMLONG(1));
    EXPECT_EQ(ViewBusy.load(), 0);
    EXPECT_EQ(ZoomPane.load(), c.paneAfter);
    for (int pane = 0; pane < kZoomPaneCount; ++pane) {
      EXPECT_EQ(Lit(ZoomTabs[pane]), pane == c.paneAfter) << "tab of pane " << pane;
      // Compares visibility alone, since the decode queue is narrower than the other panes.
      EXPECT_EQ(PlaceOf(ZoomPaneWindow(pane)).visible, pane == c.paneAfter) << "pane " << pane;
    }
    EXPECT_EQ(PlaceOf(PlaceholderListBox), kHidden);
  }
}

TEST_F(LayoutTest, WorkersFindThePlacesOfThePresentSize) {
  SizeClient(900, 600);
  // Both places come from the client size whichever layout is on: zoom mode is off here, yet the
  // zoom area is 470 high. The lower pane has 600 / 2 - 6 = 294.
  const Place lower = LowerPanePlace();
  EXPECT_EQ((Shown{lower.x, lower.y, lower.cx, lower.cy, true}), (Shown{0, 20, 900, 294, true}));
  const Place zoom = ZoomAreaPlace();
  EXPECT_EQ(zoom.cy, 600 - 38 - 52 - 40);
}

}  // namespace
