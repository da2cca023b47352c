// Pop-up menus: loaded once at start-up and kept for the whole run, each
// bound to one list. A chosen item reaches MainWindow as WM_COMMAND and acts
// on whatever the list has selected; the click itself selects nothing.
#include "app/popup_menus.h"

#include "app/main_window.h"
#include "platform/pm/pm.h"
#include "resources/resource_ids.h"

namespace {

HWND KillListMenu = NULLHANDLE;
HWND AllGroupsMenu = NULLHANDLE;
HWND ArticleListMenu = NULLHANDLE;
HWND SubscribedMenu = NULLHANDLE;
HWND DecodeQueueMenu = NULLHANDLE;

constexpr ULONG kPopupFlags =
    PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD;
// No item is preselected when a menu opens.
constexpr LONG kNoItem = 0;

// A list that is not shown has an empty rectangle, so a click never hits it.
bool PointerOnWindow(HWND hwndMain, HWND window, POINTL pointer) {
  if (!WinIsWindowVisible(window)) return false;
  RECTL r{};
  WinQueryWindowRect(window, &r);
  WinMapWindowPoints(hwndMain, window, &pointer, 1);
  return WinPtInRect(NULLHANDLE, &r, &pointer);
}

}  // namespace

void LoadPopupMenus(HWND hwndMain) {
  KillListMenu = WinLoadMenu(hwndMain, NULLHANDLE, MENU_POPUP_KILL_LIST);
  AllGroupsMenu = WinLoadMenu(hwndMain, NULLHANDLE, MENU_POPUP_ALL_GROUPS);
  SubscribedMenu = WinLoadMenu(hwndMain, NULLHANDLE, MENU_POPUP_SUBSCRIBED);
  DecodeQueueMenu = WinLoadMenu(hwndMain, NULLHANDLE, MENU_POPUP_DECODE_QUEUE);
  ArticleListMenu = WinLoadMenu(hwndMain, NULLHANDLE, MENU_POPUP_ARTICLE_LIST);
}

BOOL OpenListPopupMenu(HWND hwndMain, POINTL pointer) {
  const struct {
    HWND list;
    HWND menu;
  } lists[] = {
      {KillListBox, KillListMenu},       {AllGroupsListBox, AllGroupsMenu},
      {ArticleListBox, ArticleListMenu}, {SubscribedListBox, SubscribedMenu},
      {DecodeQueueListBox, DecodeQueueMenu},
  };
  for (const auto& entry : lists) {
    if (!PointerOnWindow(hwndMain, entry.list, pointer)) continue;
    POINTL onDesktop = pointer;
    WinMapWindowPoints(hwndMain, HWND_DESKTOP, &onDesktop, 1);
    WinPopupMenu(HWND_DESKTOP, hwndMain, entry.menu, onDesktop.x, onDesktop.y, kNoItem, kPopupFlags);
    return TRUE;
  }
  return FALSE;
}
