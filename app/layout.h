// Where MainWindow's children go: the places of the normal and the zoom
// layout, the flags that choose which of two panes shares a place, and the
// commands that switch panes and layouts.
//
// Coordinates are MainWindow's client area, origin lower left, y up.
#pragma once
#include <atomic>

#include "platform/types.h"
#include "shell/windows.h"

// Width and height of a toolbar button, and height of the toolbar row.
constexpr LONG kToolbarSize = 38;
// Height of a panel title button and of a zoom tab.
constexpr LONG kTitleHeight = 26;
// The line between the upper panels and the lower pane lies this far above
// the middle of the client.
constexpr LONG kMiddleRaise = 40;
// Height of StatusLine and of the strip that holds the progress bars.
constexpr LONG kStatusHeight = 20;

// The panes that zoom mode can enlarge are named in shell/windows.h.

// The article panel shows KillListBox (1) or ArticleListBox (0).
inline std::atomic<int> ShowKillList{0};
// The lower pane shows ArticleView (1) or the decode panel (0).
inline std::atomic<int> ShowArticleView{1};
// 0 normal layout, 1 zoom layout.
inline std::atomic<int> ZoomMode{0};
// The pane enlarged in zoom mode (kZoomPane...). Workers may change it.
inline std::atomic<int> ZoomPane{kZoomPaneSubscribed};

struct Place {
  LONG x, y, cx, cy;
};

// The shared places for a client of width W and height H.
Place GroupsPanelPlace(LONG W, LONG H);
Place ArticlePanelPlace(LONG W, LONG H);
Place LowerPanePlace(LONG W, LONG H);
Place ZoomAreaPlace(LONG W, LONG H);
// The same for MainWindow's present size (for workers that move a pane).
Place GroupsPanelPlace();
Place ArticlePanelPlace();
Place LowerPanePlace();
Place ZoomAreaPlace();

// Moves and sizes a child and shows it.
void PlaceWindow(HWND hwnd, const Place& place);
// Gives a child size 0, which takes it off the screen.
void HideWindow(HWND hwnd);

// PlaceholderListBox over the pane on the screen that a worker is filling
// (ViewBusy; the view's pane before the article list's), or out of sight.
// Workers call it after changing their ViewBusy bit.
void PlacePlaceholder();

// WM_SIZE: the layout of the present mode.
void ApplyLayout(HWND hwndMain);

// Commands of the toolbar, the panel titles and the zoom tabs.
void CmdZoomOn(HWND hwndMain);
void CmdZoomOff(HWND hwndMain);
void CmdToggleLowerPane(HWND hwndMain);
void CmdToggleArticlePanel(HWND hwndMain);
void CmdToggleGroupsPanel(HWND hwndMain);
void CmdZoomTabSubscribed(HWND hwndMain);
void CmdZoomTabArticleList(HWND hwndMain);
void CmdZoomTabAllGroups(HWND hwndMain);
void CmdZoomTabArticleView(HWND hwndMain);
void CmdZoomTabKillList(HWND hwndMain);
void CmdZoomTabDecodeQueue(HWND hwndMain);
