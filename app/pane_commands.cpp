// The commands that switch panes and layouts: zoom on and off, the zoom
// tabs, and the three panel titles.
#include "app/command_handlers.h"
#include "shell/flags.h"
#include "app/layout.h"
#include "app/layout_steps.h"
#include "app/main_window.h"
#include "nntp/group_list_loader.h"
#include "nntp/group_list_worker.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

#include <cstdio>

namespace {

constexpr const char* kSubscribedTitle = "Subscribed Newsgroups";
constexpr const char* kAllGroupsTitle = "All Newsgroups";
constexpr const char* kKillFileTitle = "Kill File";
constexpr const char* kMessageTitle = "Current Message";
constexpr const char* kDecodeQueueTitle = "UUDecoding Queue";
constexpr const char* kRetrievingGroups = "Retrieving groups, Be Patient.";

// The article-panel title holds "Article List " and two article numbers.
constexpr int kArticleTitleBytes = 80;
// 23 characters and the terminator. The longest title is 13 characters of "Article List ", 23, a
// dash and 23, which makes 60, so it fits kArticleTitleBytes.
constexpr int kArticleNumberBytes = 24;

bool GroupListFileReadable() {
  // Opening is the whole test: a group.lst that exists but cannot be opened counts as missing, and
  // the user is asked about a download.
  TextFile file("group.lst", TextFile::Read);
  return file.isOpen();
}

// Before the all-groups list is first shown: without group.lst the user may
// download it (and the view stays as it is); with it the loader fills the
// list. True when the caller goes on showing the list.
bool LoadAllGroupsFirst(HWND hwndMain) {
  // The flag is set when the loader starts, not when it ends, so a list still being filled also
  // passes here.
  if (AllGroupsLoaded != 0) return true;
  if (!GroupListFileReadable()) {
    const ULONG answer = WinMessageBox(
        HWND_DESKTOP, hwndMain, "Do you want to load newsgroups from server? (This may take a while)",
        "Load Newsgroups", 0, MB_YESNO | MB_ICONQUESTION);
    // Either answer ends in false. After a Yes AllGroupsLoaded stays 0, so the next call looks for
    // group.lst again.
    if (answer == MBID_YES) {
      WinSetWindowText(StatusLine, kRetrievingGroups);
      // Set before the worker starts, so that it never runs while CmdToggleGroupsPanel would still
      // accept a switch.
      GroupsBusy = 1;
      // OnGroupListReady sets this to 1 when it starts the loader, so a new download begins from
      // 0.
      GroupListPending = 0;
      StartGroupListWorker(hwndMain);
    }
    return false;
  }
  GroupsBusy = 1;
  StartGroupListLoader(hwndMain);
  AllGroupsLoaded = 1;
  return true;
}

void ShowZoomPane(HWND hwndMain, int pane) {
  const ClientSize c = QueryClientSize(hwndMain);
  HighlightZoomTab(pane);
  // Every other pane is hidden, not just the one in ZoomPane, so the result does not depend on
  // what was shown before.
  for (int other = 0; other < kZoomPaneCount; ++other)
    if (other != pane) HideWindow(ZoomPaneWindow(other));
  PlaceZoomPane(pane, c);
  // PlacePlaceholder is given only the size, so ZoomPane has to name the new pane before that
  // call.
  ZoomPane = pane;
  PlacePlaceholder(c);
}

}  // namespace

void CmdZoomOn(HWND hwndMain) {
  // A second Zoom On would otherwise throw the user back to the subscribed groups.
  if (ZoomMode != 0) return;
  ZoomMode = 1;
  const ClientSize c = QueryClientSize(hwndMain);
  HideAllPanes();
  ZoomPane = kZoomPaneSubscribed;
  PlaceZoomPane(kZoomPaneSubscribed, c);
  PlaceZoomTabs(c);
  HighlightZoomTab(kZoomPaneSubscribed);
}

void CmdZoomOff(HWND hwndMain) {
  // Outside zoom mode the normal panes are already in place, and nothing needs hiding.
  if (ZoomMode != 1) return;
  ZoomMode = 0;
  HideZoomTabs();
  HideAllPanes();
  ApplyNormalPanes(QueryClientSize(hwndMain));
}

void CmdZoomTabSubscribed(HWND hwndMain) { ShowZoomPane(hwndMain, kZoomPaneSubscribed); }
void CmdZoomTabArticleList(HWND hwndMain) { ShowZoomPane(hwndMain, kZoomPaneArticleList); }
void CmdZoomTabArticleView(HWND hwndMain) { ShowZoomPane(hwndMain, kZoomPaneArticleView); }
void CmdZoomTabKillList(HWND hwndMain) { ShowZoomPane(hwndMain, kZoomPaneKillList); }
void CmdZoomTabDecodeQueue(HWND hwndMain) { ShowZoomPane(hwndMain, kZoomPaneDecodeQueue); }

void CmdZoomTabAllGroups(HWND hwndMain) {
  // False means that the user declined or that a download has just begun; the present pane and its
  // lit tab then stay.
  if (!LoadAllGroupsFirst(hwndMain)) return;
  ShowZoomPane(hwndMain, kZoomPaneAllGroups);
}

void CmdToggleGroupsPanel(HWND hwndMain) {
  // The switch is refused while the groups list is being downloaded or filled.
  if (GroupsBusy != 0) return;
  const ClientSize c = QueryClientSize(hwndMain);
  // The flag tells what is shown now: 0 means all groups, so this call brings the subscribed ones
  // back.
  if (ShowSubscribed == 0) {
    ShowSubscribed = 1;
    WinSetWindowText(GroupsPanelTitle, kSubscribedTitle);
    PlaceWindow(SubscribedListBox, GroupsPanelPlace(c.W, c.H));
    HideWindow(AllGroupsListBox);
    return;
  }
  WinSetWindowText(GroupsPanelTitle, kAllGroupsTitle);
  if (AllGroupsLoaded == 1) {
    PlaceWindow(AllGroupsListBox, GroupsPanelPlace(c.W, c.H));
    HideWindow(SubscribedListBox);
    ShowSubscribed = 0;
    return;
  }
  // The loader shows the list once it is filled.
  if (LoadAllGroupsFirst(hwndMain)) ShowSubscribed = 0;
}

void CmdToggleArticlePanel(HWND hwndMain) {
  const ClientSize c = QueryClientSize(hwndMain);
  if (ShowKillList == 0) {
    ShowKillList = 1;
    WinSetWindowText(ArticlePanelTitle, kKillFileTitle);
    PlaceWindow(KillListBox, ArticlePanelPlace(c.W, c.H));
    HideWindow(ArticleListBox);
    PlacePlaceholder(c);
    return;
  }
  ShowKillList = 0;
  HideWindow(KillListBox);
  // PlacePane rather than PlaceWindow, because a worker may be filling the article list; the
  // placeholder then takes its place.
  PlacePane(ArticleListBox, ArticlePanelPlace(c.W, c.H));
  PlacePlaceholder(c);
  char first[kArticleNumberBytes] = {};
  char last[kArticleNumberBytes] = {};
  QueryArticleRange(first, last, kArticleNumberBytes);
  char title[kArticleTitleBytes];
  // With "100" and "250" the title becomes "Article List 100-250"; with both buffers still empty
  // only the dash follows the words.
  std::snprintf(title, sizeof title, "Article List %s-%s", first, last);
  WinSetWindowText(ArticlePanelTitle, title);
}

void CmdToggleLowerPane(HWND hwndMain) {
  const ClientSize c = QueryClientSize(hwndMain);
  if (ShowArticleView == 0) {
    ShowArticleView = 1;
    WinSetWindowText(MessagePanelTitle, kMessageTitle);
    HideDecodePanel();
    PlaceArticleViewPane(c);
    return;
  }
  WinSetWindowText(MessagePanelTitle, kDecodeQueueTitle);
  HideWindow(ArticleView);
  PlaceDecodePanel(c, kDecodePictureRaiseToggle);
  // Cleared before PlacePlaceholder, which gets no word from here about which pane now fills the
  // lower part.
  ShowArticleView = 0;
  PlacePlaceholder(c);
}
