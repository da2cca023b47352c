// The normal and the zoom layout of MainWindow, applied on WM_SIZE.
#include "app/layout.h"

#include "shell/flags.h"
#include "app/layout_steps.h"
#include "app/main_window.h"
#include "app/toolbar.h"
#include "platform/pm/pm.h"

namespace {

// The vertical bands must add up to the client height. With H = 600 the normal layout stacks, from
// the bottom: status strip 0 to 20, lower pane 20 to 314, message title 314 to 340, upper panels
// 340 to 536, their titles 536 to 562, toolbar 562 to 600. Changing one of these heights or
// offsets in a single formula opens a gap or an overlap in its neighbours.
constexpr LONG T = kToolbarSize;
constexpr LONG R = kTitleHeight;
constexpr LONG M = kMiddleRaise;
constexpr LONG S = kStatusHeight;

// The decode panel, left of its queue: the buttons and the picture.
constexpr LONG kDecodeButtonMargin = 10;
constexpr LONG kDecodeButtonHeight = 30;
constexpr LONG kDecodeLabelHeight = 20;
constexpr LONG kDecodePictureX = 65;
constexpr LONG kDecodePictureWidth = 128;
constexpr LONG kDecodePictureHeight = 64;

// The space between two zoom-tab rows and the zoom area below them.
constexpr LONG kZoomTabGap = 5;

}  // namespace

// ---------------------------------------------------------------- places

Place GroupsPanelPlace(LONG W, LONG H) {
  return {0, H / 2 + M, W / 3, H / 2 - R - T - M};
}
Place ArticlePanelPlace(LONG W, LONG H) {
  // The width is built from W / 3 rather than W, so the left edge meets the groups panel exactly
  // and rounding is lost at the right: W = 900 gives x 300 and width 595, ending 5 short of the
  // client's edge.
  return {W / 3, H / 2 + M, 2 * (W / 3) - 5, H / 2 - R - T - M};
}
Place LowerPanePlace(LONG W, LONG H) {
  return {0, S, W, H / 2 - R - S + M};
}
Place ZoomAreaPlace(LONG W, LONG H) {
  // For H = 600 the area is 470 high and ends at 490, which leaves 15 below the lower tab row at
  // 505.
  return {0, S, W, H - T - 2 * R - M};
}

ClientSize QueryClientSize(HWND hwndMain) {
  RECTL r{};
  WinQueryWindowRect(hwndMain, &r);
  return {r.xRight - r.xLeft, r.yTop - r.yBottom};
}

// The size is measured on every call, so a place a worker kept from before a resize is out of
// date.
Place GroupsPanelPlace() {
  const ClientSize c = QueryClientSize(MainWindow);
  return GroupsPanelPlace(c.W, c.H);
}
Place ArticlePanelPlace() {
  const ClientSize c = QueryClientSize(MainWindow);
  return ArticlePanelPlace(c.W, c.H);
}
Place LowerPanePlace() {
  const ClientSize c = QueryClientSize(MainWindow);
  return LowerPanePlace(c.W, c.H);
}
Place ZoomAreaPlace() {
  const ClientSize c = QueryClientSize(MainWindow);
  return ZoomAreaPlace(c.W, c.H);
}

void PlaceWindow(HWND hwnd, const Place& p) {
  // Without SWP_ZORDER the HWND_TOP argument has no effect, and without SWP_ACTIVATE the focus
  // stays where it was.
  WinSetWindowPos(hwnd, HWND_TOP, p.x, p.y, p.cx, p.cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
}

void HideWindow(HWND hwnd) {
  // The size is lost as well as the visibility, so bringing a child back takes a full PlaceWindow;
  // showing it alone would leave it at 0 by 0.
  WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SIZE | SWP_MOVE | SWP_HIDE);
}

// ---------------------------------------------------------------- pieces

void PlaceToolbar(const ClientSize& c) {
  for (int i = 0; i < kToolbarButtonCount; ++i)
    PlaceWindow(Toolbar[i], {T * i + ToolbarGroupGap(i), c.H - T, T, T});
}

void PlaceDecodePanel(const ClientSize& c, LONG pictureRaise) {
  const LONG W3 = c.W / 3;
  const LONG paneHeight = c.H / 2 - R - S + M;
  const LONG buttonWidth = W3 - 2 * kDecodeButtonMargin;
  // The queue takes the right two thirds and the controls the left one. Only widths and the label
  // follow the client; the controls keep fixed heights above the status strip, so Remove, Pause
  // and Abort All start at 50, 85 and 115.
  PlaceWindow(DecodeQueueListBox, {W3, S + 1, 2 * W3, paneHeight - kDecodeLabelHeight});
  PlaceWindow(DecodeLabel, {W3, c.H / 2 - R + M - kDecodeLabelHeight, 2 * W3, kDecodeLabelHeight});
  PlaceWindow(DecodeStatusLine, {3, S + 5, W3 - 6, 20});
  PlaceWindow(RemoveFileButton, {kDecodeButtonMargin, S + 30, buttonWidth, kDecodeButtonHeight});
  PlaceWindow(PauseButton, {kDecodeButtonMargin, S + 65, buttonWidth, kDecodeButtonHeight});
  PlaceWindow(AbortAllButton, {kDecodeButtonMargin, S + 95, buttonWidth, kDecodeButtonHeight});
  PlaceWindow(DecodePicture,
              {kDecodePictureX, S + pictureRaise, kDecodePictureWidth, kDecodePictureHeight});
}

void HideDecodePanel() {
  for (HWND h : {DecodeQueueListBox, DecodeLabel, DecodeStatusLine, RemoveFileButton, PauseButton,
                 AbortAllButton, DecodePicture})
    HideWindow(h);
}

// ---------------------------------------------------------------- panes being filled

namespace {

bool PaneBeingFilled(HWND hwnd) {
  // Only these two panes have a busy bit; any other window counts as ready and is placed at once.
  if (hwnd == ArticleView) return (ViewBusy & kViewBusyArticleView) != 0;
  if (hwnd == ArticleListBox) return (ViewBusy & kViewBusyArticleList) != 0;
  return false;
}

// One placeholder for two panes: when both are filled and shown, the view's
// pane has it and the article panel stays empty until its list is back.
void PlacePlaceholderFor(const ClientSize& c, int busy) {
  // The caller passes `busy` as one snapshot, so both tests judge the same moment even if a worker
  // changes ViewBusy meanwhile.
  const bool view = (busy & kViewBusyArticleView) && ShowArticleView != 0;
  const bool list = (busy & kViewBusyArticleList) != 0;
  if (ZoomMode == 0) {
    if (view) PlaceWindow(PlaceholderListBox, LowerPanePlace(c.W, c.H));
    else if (list && ShowKillList == 0) PlaceWindow(PlaceholderListBox, ArticlePanelPlace(c.W, c.H));
    else HideWindow(PlaceholderListBox);
    return;
  }
  // A worker may change ZoomPane, so one copy serves both comparisons.
  const int pane = ZoomPane;
  if ((view && pane == kZoomPaneArticleView) || (list && pane == kZoomPaneArticleList))
    PlaceWindow(PlaceholderListBox, ZoomAreaPlace(c.W, c.H));
  else
    HideWindow(PlaceholderListBox);
}

}  // namespace

void PlacePane(HWND hwnd, const Place& p) {
  // A resize during a fill therefore does not bring the unfinished pane back on the screen.
  if (PaneBeingFilled(hwnd)) HideWindow(hwnd);
  else PlaceWindow(hwnd, p);
}

void PlacePlaceholder(const ClientSize& c) { PlacePlaceholderFor(c, ViewBusy); }

// Both workers may change ViewBusy side by side. Each places after its own
// change and again while ViewBusy moved under it, so the last placing was
// done for the last change.
void PlacePlaceholder() {
  int seen;
  do {
    seen = ViewBusy;
    // For example, one worker places for the article list bit while the other clears it: ViewBusy
    // no longer equals `seen`, and the second pass hides the placeholder.
    PlacePlaceholderFor(QueryClientSize(MainWindow), seen);
  } while (ViewBusy != seen);
}

// ---------------------------------------------------------------- normal pieces

void PlaceArticleViewPane(const ClientSize& c) {
  PlacePane(ArticleView, LowerPanePlace(c.W, c.H));
  PlacePlaceholder(c);
}

void ApplyNormalPanes(const ClientSize& c) {
  const LONG W = c.W, H = c.H, W3 = W / 3;
  PlaceWindow(MessagePanelTitle, {0, H / 2 - R + M, W, R});
  // The view and the decode panel share the lower pane, so each branch hides the one it does not
  // place.
  if (ShowArticleView == 0) {
    HideWindow(ArticleView);
    PlaceDecodePanel(c, kDecodePictureRaiseLayout);
  } else {
    PlacePane(ArticleView, LowerPanePlace(c.W, c.H));
    HideDecodePanel();
  }
  PlaceWindow(ArticlePanelTitle, {W3, H - R - T, 2 * W3 - 5, R});
  PlaceWindow(GroupsPanelTitle, {0, H - R - T, W3, R});
  // The flag is read once so that placing and hiding agree; a change between two reads could hide
  // both lists or show both. `kill` below is kept for the same reason.
  const bool subscribed = ShowSubscribed != 0;
  PlaceWindow(subscribed ? SubscribedListBox : AllGroupsListBox, GroupsPanelPlace(W, H));
  HideWindow(subscribed ? AllGroupsListBox : SubscribedListBox);
  PlaceWindow(StatusLine, {0, 0, W / 2, S});
  const bool kill = ShowKillList == 1;
  if (kill) PlaceWindow(KillListBox, ArticlePanelPlace(W, H));
  else PlacePane(ArticleListBox, ArticlePanelPlace(W, H));
  HideWindow(kill ? ArticleListBox : KillListBox);
  PlacePlaceholder(c);
}

// ---------------------------------------------------------------- zoom pieces

HWND ZoomPaneWindow(int pane) {
  switch (pane) {
    case kZoomPaneSubscribed: return SubscribedListBox;
    case kZoomPaneArticleList: return ArticleListBox;
    case kZoomPaneAllGroups: return AllGroupsListBox;
    case kZoomPaneArticleView: return ArticleView;
    case kZoomPaneKillList: return KillListBox;
    case kZoomPaneDecodeQueue: return DecodeQueueListBox;
  }
  return NULLHANDLE;
}

void PlaceZoomPane(int pane, const ClientSize& c) {
  Place p = ZoomAreaPlace(c.W, c.H);
  // The decode queue leaves the right third free: 600 of a width of 900.
  if (pane == kZoomPaneDecodeQueue) p.cx = 2 * (c.W / 3);
  PlacePane(ZoomPaneWindow(pane), p);
}

void PlaceZoomTabs(const ClientSize& c) {
  const LONG W3 = c.W / 3;
  // With H = 600 the upper row starts at 531, 5 below the toolbar, and the lower at 505, touching
  // the upper.
  const LONG upper = c.H - T - (R + kZoomTabGap);
  const LONG lower = c.H - T - 2 * R - kZoomTabGap;
  PlaceWindow(ZoomTabs[kZoomPaneSubscribed], {0, upper, W3, R});
  PlaceWindow(ZoomTabs[kZoomPaneAllGroups], {W3, upper, W3, R});
  PlaceWindow(ZoomTabs[kZoomPaneKillList], {2 * W3, upper, W3, R});
  PlaceWindow(ZoomTabs[kZoomPaneArticleList], {0, lower, W3, R});
  PlaceWindow(ZoomTabs[kZoomPaneArticleView], {W3, lower, W3, R});
  PlaceWindow(ZoomTabs[kZoomPaneDecodeQueue], {2 * W3, lower, W3, R});
}

void HideZoomTabs() {
  for (HWND tab : ZoomTabs) HideWindow(tab);
}

void HighlightZoomTab(int pane) {
  // Every tab gets the message, so the previous highlight goes out without being remembered.
  for (int i = 0; i < kZoomPaneCount; ++i)
    WinSendMsg(ZoomTabs[i], BM_SETHILITE, MPFROMLONG(i == pane ? TRUE : FALSE), 0);
}

void HideAllPanes() {
  for (HWND h : {MessagePanelTitle, PlaceholderListBox, KillListBox, ArticleView, AllGroupsListBox,
                 ArticleListBox, SubscribedListBox, GroupsPanelTitle, ArticlePanelTitle})
    HideWindow(h);
  // The decode queue is hidden here with its buttons; the toolbar, StatusLine and the zoom tabs
  // are left alone.
  HideDecodePanel();
}

// ---------------------------------------------------------------- WM_SIZE

void ApplyLayout(HWND hwndMain) {
  const ClientSize c = QueryClientSize(hwndMain);
  PlaceToolbar(c);
  if (ZoomMode == 0) {
    ApplyNormalPanes(c);
    return;
  }
  // Neither branch hides the other mode's windows, so a change of ZoomMode must hide them itself;
  // the layout alone would leave them showing.
  PlaceZoomPane(ZoomPane, c);
  PlacePlaceholder(c);
  PlaceZoomTabs(c);
}
