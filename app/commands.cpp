// The command table of MainWindow and the commands it carries out itself:
// the busy refusals, Find Group, the group-list reload, subscribing, Reply,
// Exit and the dialogs without work of their own.
#include "app/commands.h"

#include <cstring>

#include "app/about_dialog.h"
#include "app/command_handlers.h"
#include "compose/compose_window.h"
#include "settings/settings_notebook.h"
#include "offline/offline_worker.h"
#include "nntp/subscribe_worker.h"
#include "nntp/connect_worker.h"
#include "shell/flags.h"
#include "shell/help.h"
#include "app/layout.h"
#include "app/login.h"
#include "app/main_window.h"
#include "app/popup_menus.h"
#include "app/toolbar_hint.h"
#include "data/article_table.h"
#include "nntp/group_list_worker.h"
#include "shell/window_ids.h"
#include "data/text_lines.h"
#include "platform/pm/pm.h"
#include "resources/command_ids.h"

namespace {

constexpr const char* kRetrievingGroups = "Retrieving groups, Be Patient.";
constexpr const char* kStillRetrievingGroups = "Still Retrieving groups, Be Patient.";

void SetStatus(const char* text) { WinSetWindowText(StatusLine, text); }

// The text of the first selected item of `list`; false with none selected.
bool FirstSelectedText(HWND list, char (&text)[kListItemBytes]) {
  text[0] = '\0';
  const LONG index = LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
  if (index < 0) return false;
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(index), kListItemBytes),
             MPFROMP(text));
  return true;
}

// ---------------------------------------------------------------- groups

void OpenGroup(HWND hwnd, const char* statusText) {
  if (HeaderBusy != 0) {
    SetStatus("Busy, Loading Other Group.");
    return;
  }
  OpenSelectedGroup(hwnd, statusText);
}

void Subscribe(HWND hwnd, const char* busyText) {
  if (SubscribeIdle == 0) {
    SetStatus(busyText);
    return;
  }
  char group[kListItemBytes];
  // Nothing selected: there is no group to subscribe to.
  if (!FirstSelectedText(AllGroupsListBox, group)) return;
  StartSubscribeWorker(hwnd, group);
}

void CmdSubscribe(HWND hwnd) { Subscribe(hwnd, "Still Subscribing.."); }
void CmdOpenGroup(HWND hwnd) { OpenGroup(hwnd, "Connecting."); }

void CmdFindGroup(HWND hwnd) {
  if (AllGroupsLoaded == 0) {
    WinMessageBox(HWND_DESKTOP, hwnd, "To search, you must have newsgroups loaded.",
                  "Newsgroups Not Loaded.", 0, MB_OK | MB_ERROR);
    return;
  }
  char pattern[kListItemBytes] = {};
  RunFindGroupDialog(hwnd, pattern, sizeof pattern);
  const LONG found = LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_SEARCHSTRING,
                                           MPFROM2SHORT(LSS_SUBSTRING, LIT_FIRST), MPFROMP(pattern)));
  if (found >= 0) WinSendMsg(AllGroupsListBox, LM_SETTOPINDEX, MPFROMLONG(found), 0);
}

// A download already running delivers the list the user asked for; a second
// one would find the list emptied and never fill it.
bool RefusedWhileDownloading() {
  if (GroupListActive == 0) return false;
  SetStatus(kStillRetrievingGroups);
  return true;
}

void CmdRefreshGroupList(HWND hwnd) {
  if (RefusedWhileDownloading()) return;
  const ULONG answer =
      WinMessageBox(HWND_DESKTOP, hwnd, "Are you sure? Loading newsgroups can take a while.",
                    "Re-Load Newsgroups", 0, MB_YESNO | MB_ICONQUESTION);
  // The question's own loop may have let another download start.
  if (answer != MBID_YES || RefusedWhileDownloading()) return;
  SetStatus(kRetrievingGroups);
  GroupsBusy = 1;
  WinSendMsg(AllGroupsListBox, LM_DELETEALL, 0, 0);
  StartGroupListWorker(hwnd);
}

// ---------------------------------------------------------------- connecting

void CmdConnect(HWND hwnd) { StartConnectWorkerInMode(hwnd, 1); }

void CmdOfflineMode(HWND hwnd) { StartConnectWorkerInMode(hwnd, 0); }

// ---------------------------------------------------------------- composing

void CmdPost(HWND hwnd) { OpenComposeWindow(hwnd, ""); }

// The article of the first selected item (its text after the marker, up to
// the first blank) becomes the current one, which the kill-file author and
// decoding then act on too; with none selected, the article last shown.
void CmdReply(HWND hwnd) {
  char item[kListItemBytes];
  char number[kListItemBytes] = {};
  if (FirstSelectedText(ArticleListBox, item)) {
    const char* text = item[0] ? item + 1 : item;
    std::strncpy(number, text, std::strcspn(text, " "));
    SetCurrentArticle(number);
  } else {
    QueryCurrentArticle(number, sizeof number);
  }
  if (number[0] == '\0') {
    SetStatus("No article selected.");
    return;
  }
  OpenComposeWindow(hwnd, number);
}

// ---------------------------------------------------------------- the rest

void CmdCopyToClipboard(HWND) { WinSendMsg(ArticleView, MLM_COPY, 0, 0); }
void CmdExit(HWND hwnd) { WinPostMsg(hwnd, WM_CLOSE, 0, 0); }
void CmdAbout(HWND hwnd) { RunAboutDialog(hwnd); }
void CmdHelp(HWND hwnd) { ShowHelpText(hwnd); }
void CmdNothing(HWND) {}

const CommandEntry kCommands[] = {
    // Layout.
    {CMD_ZOOM_ON, CmdZoomOn},
    {CMD_ZOOM_OFF, CmdZoomOff},
    {CMD_TOGGLE_LOWER_PANE, CmdToggleLowerPane},
    {CMD_TOGGLE_ARTICLE_PANEL, CmdToggleArticlePanel},
    {CMD_TOGGLE_GROUPS_PANEL, CmdToggleGroupsPanel},
    {CMD_TAB_ALL_GROUPS, CmdZoomTabAllGroups},
    {CMD_TAB_CURRENT_ARTICLE, CmdZoomTabArticleView},
    {CMD_TAB_DECODE_LIST, CmdZoomTabDecodeQueue},
    {CMD_TAB_ARTICLE_LIST, CmdZoomTabArticleList},
    {CMD_TAB_KILL_FILE, CmdZoomTabKillList},
    {CMD_TAB_SUBSCRIBED, CmdZoomTabSubscribed},
    // The current article.
    {CMD_SAVE, SaveCurrentArticle},
    {CMD_TB_SAVE, SaveCurrentArticle},
    {CMD_PRINT, PrintCurrentArticle},
    {CMD_TB_PRINT, PrintCurrentArticle},
    {CMD_VIEW_HEADER, OpenHeaderView},
    {CMD_COPY_TO_CLIPBOARD, CmdCopyToClipboard},
    {CMD_GO_TO_URL, GoToSelectedUrl},
    // Composing.
    {CMD_POST, CmdPost},
    {CMD_NEXT_UNREAD, OpenNextUnread},
    {CMD_PREVIOUS_ARTICLE, OpenPreviousArticle},
    {CMD_PAGE_OR_NEXT, PageOrNextUnread},
    {CMD_TB_NEW_MESSAGE, CmdPost},
    {CMD_REPLY, CmdReply},
    {CMD_TB_REPLY, CmdReply},
    // Read state and the article list.
    {CMD_MARK_READ, MarkSelectedRead},
    {CMD_TB_MARK_READ, MarkSelectedRead},
    {CMD_MARK_ALL_READ, MarkAllRead},
    {CMD_TB_MARK_ALL_READ, MarkAllRead},
    {CMD_MARK_UNREAD, MarkSelectedUnread},
    {CMD_TB_MARK_UNREAD, MarkSelectedUnread},
    {CMD_MARK_ALL_UNREAD, MarkAllUnread},
    {CMD_TB_MARK_ALL_UNREAD, MarkAllUnread},
    {CMD_SEARCH_MESSAGES, OpenFindMessageDialog},
    {CMD_KEY_PERIOD, CmdNothing},
    {CMD_KEY_COMMA, CmdNothing},
    // Kill file.
    {CMD_AUTHOR_TO_KILLFILE, OpenAddKillPatternDialog},
    {CMD_KILL_REMOVE, RemoveSelectedKillPattern},
    // Decoding.
    {CMD_ADD_TO_DECODE_QUEUE, QueueSelectedForDecoding},
    {CMD_TB_ADD_TO_DECODE, QueueSelectedForDecoding},
    {CMD_UUDECODE_CURRENT, QueueCurrentForDecoding},
    {CMD_DECODE_DELETE_ITEM, RemoveDecodeEntry},
    {CMD_REMOVE_FILE_BUTTON, RemoveDecodeEntry},
    {CMD_DECODE_PAUSE, PauseDecoding},
    {CMD_PAUSE_BUTTON, PauseDecoding},
    {CMD_DECODE_ABORT_ALL, AbortDecoding},
    {CMD_ABORT_ALL_BUTTON, AbortDecoding},
    // Offline reading.
    {CMD_MARK_OFFLINE, MarkSelectedForOffline},
    {CMD_MARK_ALL_OFFLINE, MarkAllForOffline},
    {CMD_DOWNLOAD_OFFLINE, StartOfflineWorker},
    // Newsgroups.
    {CMD_FIND_GROUP, CmdFindGroup},
    {CMD_SUBSCRIBE, CmdSubscribe},
    {CMD_UNSUBSCRIBE, UnsubscribeSelected},
    {CMD_UPDATE, StartConnectWorker},
    {CMD_REFRESH_GROUP_LIST, CmdRefreshGroupList},
    {CMD_OPEN_GROUP, CmdOpenGroup},
    // Options.
    {CMD_LOG_IN, CmdLogIn},
    {CMD_LOG_OUT, CmdLogOut},
    {CMD_SETTINGS, OpenSettingsNotebook},
    {CMD_TB_SETTINGS, OpenSettingsNotebook},
    {CMD_EDIT_USERS, OpenUserEditor},
    {CMD_OFFLINE_MODE, CmdOfflineMode},
    {CMD_CONNECT, CmdConnect},
    // Help and the end.
    {CMD_HELP, CmdHelp},
    {CMD_TB_HELP, CmdHelp},
    {CMD_ABOUT, CmdAbout},
    {CMD_EXIT, CmdExit},
    {CMD_TB_QUIT, CmdExit},
};

}  // namespace

CommandHandler FindCommandHandler(ULONG id) {
  for (const CommandEntry& entry : kCommands)
    if (entry.id == id) return entry.handler;
  return nullptr;
}

MRESULT OnCommand(HWND hwndMain, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const CommandHandler handler = FindCommandHandler(static_cast<USHORT>(SHORT1FROMMP(mp1)));
  if (!handler) return WinDefWindowProc(hwndMain, msg, mp1, mp2);
  handler(hwndMain);
  return 0;
}

MRESULT OnControl(HWND hwndMain, MPARAM mp1) {
  if (static_cast<USHORT>(SHORT2FROMMP(mp1)) != LN_ENTER) return 0;
  switch (static_cast<USHORT>(SHORT1FROMMP(mp1))) {
    case WID_ARTICLE_LIST: OpenSelectedArticle(hwndMain); break;
    case WID_ALL_GROUPS_LIST: Subscribe(hwndMain, "Still Subscribing"); break;
    case WID_SUBSCRIBED_LIST: OpenGroup(hwndMain, "Connecting..."); break;
  }
  return 0;
}

// The hint test comes first; over a list the pop-up menu opens instead.
MRESULT OnButton2Down(HWND hwndMain, MPARAM mp1) {
  const POINTL pointer{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
  ShowToolbarHint(hwndMain, pointer);
  OpenListPopupMenu(hwndMain, pointer);
  return 0;
}

MRESULT OnButton2Up() {
  HideToolbarHint();
  return 0;
}
