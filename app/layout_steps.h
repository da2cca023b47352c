// The pieces the layouts are made of, shared by the WM_SIZE layout and the
// commands that switch panes.
#pragma once
#include "app/layout.h"

struct ClientSize {
  LONG W, H;
};
ClientSize QueryClientSize(HWND hwndMain);

void PlaceToolbar(const ClientSize& c);
// The normal layout of everything but the toolbar: the lower pane and its
// title, the panel titles, the groups panel, the status line, the article
// panel and the placeholder.
void ApplyNormalPanes(const ClientSize& c);
// The decode panel in the lower pane; the picture sits pictureRaise pixels
// above the status strip.
void PlaceDecodePanel(const ClientSize& c, LONG pictureRaise);
void HideDecodePanel();
// A pane's window at `place`; while a worker fills it (ViewBusy), out of
// sight instead, for PlacePlaceholder to stand in.
void PlacePane(HWND hwnd, const Place& place);
// PlacePlaceholder for a layout being applied at size c.
void PlacePlaceholder(const ClientSize& c);
// ArticleView at the lower pane, or PlaceholderListBox while it is filled.
void PlaceArticleViewPane(const ClientSize& c);

void PlaceZoomTabs(const ClientSize& c);
void HideZoomTabs();
// Lights the tab of `pane` and puts the other five back.
void HighlightZoomTab(int pane);
HWND ZoomPaneWindow(int pane);
void PlaceZoomPane(int pane, const ClientSize& c);
// Gives size 0 to every pane that zoom mode can enlarge, the placeholder,
// the decode panel and the three panel titles.
void HideAllPanes();

// Picture heights above the status strip: the layout puts it at the first,
// the lower-pane toggle at the second.
constexpr LONG kDecodePictureRaiseLayout = 130;
constexpr LONG kDecodePictureRaiseToggle = 135;
