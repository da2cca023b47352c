// Command dispatch: every command source reaches a handler, the commands the
// window carries out itself, and the busy refusals.
#include <gtest/gtest.h>

#include <vector>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/toolbar.h"
#include "shell/window_ids.h"
#include "data/article_table.h"
#include "nntp/connect_worker.h"
#include "main_window_fixture.h"
#include "platform/pm/resource.h"
#include "resources/command_ids.h"
#include "resources/resource_ids.h"

namespace {

// Drives the main window with commands and list notifications and reads the outcome from its
// state: window texts, list item counts, shared flags such as GroupsBusy and OnlineMode, and the
// boxes and dialogs that pmtest records. An expected box or dialog has to be announced before the
// command that raises it, since its answer is needed while it is up. Tests that send several
// commands in a row clear the status line or the records in between, or wait for the background
// run to end, so that each check sees only its own command.
class CommandTest : public twtest::MainWindowTest {
 protected:
  // Enter in a list box reaches its owner as WM_CONTROL, with the list's id in the low half of the
  // first parameter and LN_ENTER in the high half. Sending that directly needs neither focus nor a
  // key press.
  void Enter(ULONG listId) {
    WinSendMsg(client_, WM_CONTROL, MPFROM2SHORT(static_cast<SHORT>(listId), LN_ENTER), 0);
  }
  void AddItems(HWND list, std::initializer_list<const char*> items) {
    for (const char* item : items) WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  }
};

// Separators carry no command, and a submenu contributes the ids of its items, at any depth,
// instead of its own.
void CollectMenuIds(const std::vector<MenuItemTemplate>& items, std::vector<ULONG>& ids) {
  for (const MenuItemTemplate& item : items) {
    if (item.style & MIS_SEPARATOR) continue;
    if (item.style & MIS_SUBMENU)
      CollectMenuIds(item.items, ids);
    else
      ids.push_back(item.id);
  }
}

// An id may be collected from several sources; it is then merely looked up again.
TEST_F(CommandTest, EveryCommandSourceReachesAHandler) {
  std::vector<ULONG> ids;
  for (ULONG menu : {MENU_MAIN, MENU_POPUP_KILL_LIST, MENU_POPUP_ALL_GROUPS, MENU_POPUP_ARTICLE_LIST,
                     MENU_POPUP_SUBSCRIBED, MENU_POPUP_DECODE_QUEUE}) {
    const MenuTemplate* tmpl = PmFindMenu(menu);
    ASSERT_NE(tmpl, nullptr) << menu;
    CollectMenuIds(tmpl->items, ids);
  }
  const AccelTable* accels = PmFindAccelTable(ACCEL_MAIN);
  ASSERT_NE(accels, nullptr);
  // An entry added to or taken from the accelerator table has to change this number too.
  EXPECT_EQ(accels->entries.size(), 22u);
  for (const AccelEntry& e : accels->entries) ids.push_back(e.command);
  for (const ToolbarButton& b : kToolbarButtons) ids.push_back(b.command);
  // A push button sends its own window id as the command, so the ids of these windows must have
  // handlers as well.
  for (HWND w : {MessagePanelTitle, ArticlePanelTitle, GroupsPanelTitle, RemoveFileButton,
                 PauseButton, AbortAllButton})
    ids.push_back(WinQueryWindowUShort(w, QWS_ID));
  for (HWND tab : ZoomTabs) ids.push_back(WinQueryWindowUShort(tab, QWS_ID));
  // Guards against a lookup loop that passes because hardly anything was collected.
  EXPECT_GT(ids.size(), 80u);
  for (ULONG id : ids) EXPECT_NE(FindCommandHandler(id), nullptr) << "command " << id;
  EXPECT_EQ(FindCommandHandler(4242), nullptr);
}

TEST_F(CommandTest, MenuChoiceAndAcceleratorArriveAsCommands) {
  pmtest::ExpectDialog({DLG_ABOUT, {}, 2001});
  ASSERT_TRUE(pmtest::ChooseMenuItem(frame_, CMD_ABOUT));
  pmtest::RunUntil([] { return !pmtest::ShownDialogs().empty(); });
  ASSERT_EQ(pmtest::ShownDialogs(), std::vector<ULONG>{DLG_ABOUT});

  // Ctrl+f is Find Group, refused before the groups are loaded.
  pmtest::ExpectMessageBox("Newsgroups Not Loaded.", MBID_OK);
  pmtest::PressKey(client_, 'F', 0x04000000 /* Qt::ControlModifier */);
  pmtest::RunUntil([] { return !pmtest::ShownMessageBoxes().empty(); });
  ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
}

TEST_F(CommandTest, FindGroupBeforeTheGroupsAreLoadedShowsWhy) {
  pmtest::ExpectMessageBox("Newsgroups Not Loaded.", MBID_OK);
  Command(CMD_FIND_GROUP);
  const auto boxes = pmtest::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "To search, you must have newsgroups loaded.");
  EXPECT_EQ(boxes[0].style, MB_OK | MB_ERROR);
}

// Answering No must leave both items, the flag and the status line alone; Yes empties the list at
// once and marks the groups busy. Both boxes stay on record, so the second one is boxes[1].
TEST_F(CommandTest, RefreshGroupListAsksFirst) {
  AddItems(AllGroupsListBox, {"alt.one", "alt.two"});
  pmtest::ExpectMessageBox("Re-Load Newsgroups", MBID_NO);
  Command(CMD_REFRESH_GROUP_LIST);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_QUERYITEMCOUNT, 0, 0)), 2);
  EXPECT_EQ(GroupsBusy, 0);
  EXPECT_EQ(Text(StatusLine), "");

  pmtest::ExpectMessageBox("Re-Load Newsgroups", MBID_YES);
  Command(CMD_REFRESH_GROUP_LIST);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_QUERYITEMCOUNT, 0, 0)), 0);
  EXPECT_EQ(GroupsBusy, 1);
  EXPECT_EQ(Text(StatusLine), "Retrieving groups, Be Patient.");
  const auto boxes = pmtest::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Are you sure? Loading newsgroups can take a while.");
  EXPECT_EQ(boxes[1].style, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(CommandTest, BusyRefusalsOnlyShowTheirText) {
  AddItems(AllGroupsListBox, {"alt.one"});
  AddItems(SubscribedListBox, {"    3 alt.one "});
  // With a line selected in both lists, a missing selection cannot be the reason that nothing
  // happens.
  WinSendMsg(AllGroupsListBox, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  WinSendMsg(SubscribedListBox, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  // The group being read and its articles stay as they are.
  SetCurrentGroup("alt.reading");
  AddItems(ArticleListBox, {" 17 Subject"});
  const struct {
    const char* what;
    std::atomic<int>* flag;
    // The flags have opposite senses: SubscribeIdle means busy at 0, HeaderBusy at 1.
    int busyValue;
    bool byEnter;
    ULONG source;
    const char* text;
  } refusals[] = {
      {"Subscribe", &SubscribeIdle, 0, false, CMD_SUBSCRIBE, "Still Subscribing.."},
      {"Enter on all groups", &SubscribeIdle, 0, true, WID_ALL_GROUPS_LIST, "Still Subscribing"},
      {"Enter on subscribed", &HeaderBusy, 1, true, WID_SUBSCRIBED_LIST, "Busy, Loading Other Group."},
      {"Open from the pop-up", &HeaderBusy, 1, false, CMD_OPEN_GROUP, "Busy, Loading Other Group."},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    // The last two rows expect the same text, so a leftover from one would let the other pass.
    WinSetWindowText(StatusLine, "");
    // Put back at the end of the row, so that each row runs with only its own flag changed.
    const int before = r.flag->load();
    *r.flag = r.busyValue;
    if (r.byEnter)
      Enter(r.source);
    else
      Command(r.source);
    EXPECT_EQ(Text(StatusLine), r.text);
    char group[kCurrentGroupBytes] = {};
    CopyCurrentGroup(group, sizeof group);
    EXPECT_STREQ(group, "alt.reading");
    // Opening alt.one would replace the group name and the article list; one item left shows that
    // neither was begun.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0)), 1);
    *r.flag = before;
  }
}

TEST_F(CommandTest, ReplyWithoutAnyArticleSaysSo) {
  Command(CMD_REPLY);
  EXPECT_EQ(Text(StatusLine), "No article selected.");
  WinSetWindowText(StatusLine, "");
  Command(CMD_TB_REPLY);
  EXPECT_EQ(Text(StatusLine), "No article selected.");
}

// Update is tried while the mode is 0, which would expose a handler that always goes online. The
// last wait keeps the run from outliving the test's window.
TEST_F(CommandTest, ConnectAndOfflineModeSetTheMode) {
  // Each command starts a run; the next one is taken once it has ended.
  const auto runEnded = [] { return ConnectActive.load() == 0; };
  Command(CMD_OFFLINE_MODE);
  EXPECT_EQ(OnlineMode, 0);
  ASSERT_TRUE(pmtest::RunUntil(runEnded, 30'000));
  Command(CMD_UPDATE);  // keeps the mode
  EXPECT_EQ(OnlineMode, 0);
  ASSERT_TRUE(pmtest::RunUntil(runEnded, 30'000));
  Command(CMD_CONNECT);
  EXPECT_EQ(OnlineMode, 1);
  ASSERT_TRUE(pmtest::RunUntil(runEnded, 30'000));
}

TEST_F(CommandTest, HelpShowsAText) {
  for (ULONG id : {CMD_HELP, CMD_TB_HELP}) {
    // Without this the second pass would count the first one's box too.
    pmtest::ClearShown();
    pmtest::ExpectMessageBox("", MBID_OK);
    Command(id);
    const auto boxes = pmtest::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << id;
    EXPECT_NE(boxes[0].text.find("right mouse button"), std::string::npos);
  }
}

TEST_F(CommandTest, UnknownIdGoesToTheDefaultProcedure) {
  Command(4242);
  EXPECT_TRUE(pmtest::ShownMessageBoxes().empty());
  EXPECT_TRUE(pmtest::ShownDialogs().empty());
}

}  // namespace
