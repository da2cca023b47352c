// The way each command comes in: a key of the accelerator table, an item of
// the menu bar, an item of a list's pop-up menu. The window under test
// records the WM_COMMAND ids it receives instead of carrying them out, so
// Exit, Post or Abort All cost nothing here; everything else goes on to
// MainWindow's own procedure (right-clicks included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/flags.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "platform/pm/testhook.h"
#include "resources/command_ids.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "support/app_sandbox.h"

namespace {

// Modifier bits of the key events (Qt's values).
constexpr int kNoModifier = 0;
constexpr int kCtrl = 0x04000000;
constexpr int kAlt = 0x08000000;
// Key codes of the key events: letters are their upper-case characters.
constexpr int kKeyPeriod = '.';
constexpr int kKeyComma = ',';

std::vector<ULONG> received;

MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    received.push_back(static_cast<USHORT>(SHORT1FROMMP(mp1)));
    return 0;
  }
  return MainWindowProc(hwnd, msg, mp1, mp2);
}

void CreateChildrenOnly(HWND hwndMain) {
  LoadPopupMenus(hwndMain);
  CreateMainWindowChildren(hwndMain);
  LoadDecodePictureFrames(hwndMain);
}

constexpr const char* kRecordingClass = "TideWellCommandRecorder";

class CommandSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static AppSandbox sandbox;
    pmtest::EnsureApplication();
    const HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    RegisterProgramResources();
    WinRegisterClass(hab, kRecordingClass, RecordingProc, CS_SIZEREDRAW, 0);
  }

  void SetUp() override {
    ShowKillList = 0;
    ShowArticleView = 1;
    ShowSubscribed = 1;
    ZoomMode = 0;
    AllGroupsLoaded = 0;
    GroupsBusy = 0;
    MainWindowCreateOverride = CreateChildrenOnly;
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                  FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_ICON |
                  FCF_ACCELTABLE;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kRecordingClass, "TideWell", 0,
                                NULLHANDLE, MENU_MAIN, &client_);
    ASSERT_NE(client_, NULLHANDLE);
    WinSetWindowPos(frame_, HWND_TOP, 50, 50, 700, 500, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pmtest::RunFor(20);
    received.clear();
  }

  void TearDown() override {
    if (HWND menu = pmtest::OpenPopupMenu()) WinShowWindow(menu, FALSE);
    WinDestroyWindow(frame_);
  }

  // The commands that arrive within a short while; posted ones included.
  std::vector<ULONG> Arrived(size_t expected) {
    pmtest::RunUntil([&] { return received.size() >= expected; }, 2000);
    pmtest::RunFor(20);
    std::vector<ULONG> got = received;
    received.clear();
    return got;
  }

  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
};

// The plain keys d, "." and "," and the three d combinations are the ones a
// key table gets wrong most easily: each is its own entry.
TEST_F(CommandSourceTest, EachAcceleratorKeySendsItsCommand) {
  const struct {
    const char* what;
    int key, modifiers;
    const char* text;
    ULONG command;
  } keys[] = {
      {"Alt+x", 'X', kAlt, "", CMD_EXIT},
      {"Ctrl+u", 'U', kCtrl, "", CMD_UNSUBSCRIBE},
      {"Ctrl+f", 'F', kCtrl, "", CMD_FIND_GROUP},
      {"Ctrl+s", 'S', kCtrl, "", CMD_SEARCH_MESSAGES},
      {"Ctrl+d", 'D', kCtrl, "", CMD_ADD_TO_DECODE_QUEUE},
      {"d", 'D', kNoModifier, "d", CMD_MARK_OFFLINE},
      {"Ctrl+c", 'C', kCtrl, "", CMD_CONNECT},
      {"Alt+d", 'D', kAlt, "", CMD_UUDECODE_CURRENT},
      {"Alt+a", 'A', kAlt, "", CMD_MARK_ALL_READ},
      {"Alt+p", 'P', kAlt, "", CMD_POST},
      {"Alt+r", 'R', kAlt, "", CMD_REPLY},
      {"Alt+k", 'K', kAlt, "", CMD_AUTHOR_TO_KILLFILE},
      {".", kKeyPeriod, kNoModifier, ".", CMD_KEY_PERIOD},
      {",", kKeyComma, kNoModifier, ",", CMD_KEY_COMMA},
      {"Alt+s", 'S', kAlt, "", CMD_SAVE},
      {"Alt+h", 'H', kAlt, "", CMD_PRINT},
      {"Ctrl+h", 'H', kCtrl, "", CMD_VIEW_HEADER},
      {"Ctrl+a", 'A', kCtrl, "", CMD_MARK_ALL_UNREAD},
      {"Alt+u", 'U', kAlt, "", CMD_SUBSCRIBE},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    pmtest::PressKey(ArticleListBox, k.key, k.modifiers, k.text);
    EXPECT_EQ(Arrived(1), std::vector<ULONG>{k.command});
  }
}

void CollectItemIds(const std::vector<MenuItemTemplate>& items, std::vector<ULONG>& ids) {
  for (const MenuItemTemplate& item : items) {
    if (item.style & MIS_SEPARATOR) continue;
    if (item.style & MIS_SUBMENU)
      CollectItemIds(item.items, ids);
    else
      ids.push_back(item.id);
  }
}

std::vector<ULONG> ItemIdsOf(ULONG menu) {
  std::vector<ULONG> ids;
  if (const MenuTemplate* tmpl = PmFindMenu(menu)) CollectItemIds(tmpl->items, ids);
  return ids;
}

TEST_F(CommandSourceTest, EveryMenuBarItemSendsItsCommand) {
  const std::vector<ULONG> ids = ItemIdsOf(MENU_MAIN);
  ASSERT_FALSE(ids.empty());
  for (ULONG id : ids) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(pmtest::ChooseMenuItem(frame_, id));
    EXPECT_EQ(Arrived(1), std::vector<ULONG>{id});
  }
}

// A right-click on each list opens that list's own menu, and each of its
// items comes back as its command. The lists of the article and groups
// panels and the decode queue are brought into view by their title buttons
// first, as the user would.
TEST_F(CommandSourceTest, EachListOpensItsOwnPopupMenu) {
  const struct {
    const char* what;
    HWND* list;
    void (*bringIntoView)(HWND);
    ULONG menu;
  } lists[] = {
      {"subscribed groups", &SubscribedListBox, nullptr, MENU_POPUP_SUBSCRIBED},
      {"article list", &ArticleListBox, nullptr, MENU_POPUP_ARTICLE_LIST},
      {"kill list", &KillListBox, CmdToggleArticlePanel, MENU_POPUP_KILL_LIST},
      {"all groups", &AllGroupsListBox, CmdToggleGroupsPanel, MENU_POPUP_ALL_GROUPS},
      {"decode queue", &DecodeQueueListBox, CmdToggleLowerPane, MENU_POPUP_DECODE_QUEUE},
  };
  AllGroupsLoaded = 1;  // the groups title switches without loading anything
  for (const auto& l : lists) {
    SCOPED_TRACE(l.what);
    if (l.bringIntoView) l.bringIntoView(client_);
    const std::vector<ULONG> items = ItemIdsOf(l.menu);
    ASSERT_FALSE(items.empty());
    for (ULONG id : items) {
      SCOPED_TRACE(id);
      // Inside the list, away from its edges.
      SWP swp{};
      WinQueryWindowPos(*l.list, &swp);
      ASSERT_GT(swp.cx, 20);
      ASSERT_GT(swp.cy, 20);
      WinSendMsg(client_, WM_BUTTON2DOWN,
                 MPFROM2SHORT(static_cast<SHORT>(swp.x + 10), static_cast<SHORT>(swp.y + 10)), 0);
      ASSERT_TRUE(pmtest::RunUntil([] { return pmtest::OpenPopupMenu() != NULLHANDLE; }, 2000));
      const HWND menu = pmtest::OpenPopupMenu();
      EXPECT_EQ(WinQueryWindowUShort(menu, QWS_ID), l.menu);
      ASSERT_TRUE(pmtest::ChooseMenuItem(menu, id));
      EXPECT_EQ(Arrived(1), std::vector<ULONG>{id});
      WinSendMsg(client_, WM_BUTTON2UP, 0, 0);
    }
  }
}

}  // namespace
