// The layout changes the workers ask for while they fill a pane, made on the
// main thread in one step each.
#include "app/layout.h"
#include "app/notifications.h"
#include "platform/pm/pm.h"
#include "shell/flags.h"
#include "shell/window_ids.h"
#include "shell/windows.h"

namespace {

// The article list: out of sight while it fills (in the zoom layout only
// when it is the pane shown); afterwards in its panel, or in the zoom layout
// as the pane shown.
void CoverArticleList() {
  ViewBusy.fetch_or(kViewBusyArticleList);
  PlacePlaceholder();
  if (ZoomMode == 0 || ZoomPane == kZoomPaneArticleList) HideWindow(ArticleListBox);
}

void UncoverArticleList(HWND hwndMain) {
  ViewBusy.fetch_and(~kViewBusyArticleList);
  if (ZoomMode == 0) PlaceWindow(ArticleListBox, ArticlePanelPlace());
  else CmdZoomTabArticleList(hwndMain);
  PlacePlaceholder();
}

// The article view, while the lower pane shows it.
void CoverArticleView() {
  ViewBusy.fetch_or(kViewBusyArticleView);
  if (ShowArticleView == 0) return;
  PlacePlaceholder();
  if (ZoomMode == 0 || ZoomPane == kZoomPaneArticleView) HideWindow(ArticleView);
}

// A fetch that ended before it covered the view may still have had it hidden
// for its bit by a layout applied meanwhile; the view goes back where it is
// shown, the zoomed pane kept. A covered view comes back as the pane shown.
void UncoverArticleView(HWND hwndMain, bool covered) {
  ViewBusy.fetch_and(~kViewBusyArticleView);
  if (ShowArticleView != 0) {
    if (ZoomMode == 0) PlaceWindow(ArticleView, LowerPanePlace());
    else if (covered) CmdZoomTabArticleView(hwndMain);
    else if (ZoomPane == kZoomPaneArticleView) PlaceWindow(ArticleView, ZoomAreaPlace());
  }
  PlacePlaceholder();
}

}  // namespace

MRESULT OnCoverPane(MPARAM pane) {
  switch (LONGFROMMP(pane)) {
    case kViewBusyArticleList: CoverArticleList(); break;
    case kViewBusyArticleView: CoverArticleView(); break;
  }
  return 0;
}

MRESULT OnUncoverPane(HWND hwndMain, MPARAM pane, MPARAM covered) {
  switch (LONGFROMMP(pane)) {
    case kViewBusyArticleList: UncoverArticleList(hwndMain); break;
    case kViewBusyArticleView: UncoverArticleView(hwndMain, LONGFROMMP(covered) != 0); break;
  }
  return 0;
}

// In zoom mode the panel is not on the screen; the zoom tab that asked for
// the list shows it there itself. The lists are this window's own.
MRESULT OnShowAllGroups(HWND hwndMain) {
  ShowSubscribed = 0;
  if (ZoomMode == 0) {
    PlaceWindow(WinWindowFromID(hwndMain, WID_ALL_GROUPS_LIST), GroupsPanelPlace());
    HideWindow(WinWindowFromID(hwndMain, WID_SUBSCRIBED_LIST));
  }
  return 0;
}
