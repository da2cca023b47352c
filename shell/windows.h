// MainWindow and its child windows, as the workers and the main window's own
// code address them.
//
// The handles are set once, on the main thread, while MainWindow is created,
// before any worker starts; workers address the children by these names
// afterwards (StatusLine's text, list lines, the article text).
#pragma once
#include "platform/types.h"
#include "resources/resource_ids.h"

// Buttons in the toolbar row.
constexpr int kToolbarButtonCount = 16;

// The panes that zoom mode can enlarge, as ZoomPane names them.
constexpr int kZoomPaneSubscribed = 0;
constexpr int kZoomPaneArticleList = 1;
constexpr int kZoomPaneAllGroups = 2;
constexpr int kZoomPaneArticleView = 3;
constexpr int kZoomPaneKillList = 4;
constexpr int kZoomPaneDecodeQueue = 5;
constexpr int kZoomPaneCount = 6;

inline HWND MainWindow = NULLHANDLE;

// Status texts.
inline HWND StatusLine = NULLHANDLE;
inline HWND HintLabel = NULLHANDLE;

// The lists and the article text.
inline HWND SubscribedListBox = NULLHANDLE;
inline HWND AllGroupsListBox = NULLHANDLE;
inline HWND ArticleListBox = NULLHANDLE;
inline HWND KillListBox = NULLHANDLE;
inline HWND ArticleView = NULLHANDLE;
inline HWND PlaceholderListBox = NULLHANDLE;

// The decode panel.
inline HWND DecodeQueueListBox = NULLHANDLE;
inline HWND DecodeLabel = NULLHANDLE;
inline HWND DecodeStatusLine = NULLHANDLE;
inline HWND DecodePicture = NULLHANDLE;
inline HWND RemoveFileButton = NULLHANDLE;
inline HWND PauseButton = NULLHANDLE;
inline HWND AbortAllButton = NULLHANDLE;
// Frame n (0..20) shows how far the decoding of an article has come; give it
// to DecodePicture with SM_SETHANDLE.
inline HBITMAP DecodePictureFrames[DECODE_FRAME_COUNT] = {};

// Panel title buttons.
inline HWND MessagePanelTitle = NULLHANDLE;
inline HWND ArticlePanelTitle = NULLHANDLE;
inline HWND GroupsPanelTitle = NULLHANDLE;

// The six zoom tabs, indexed by the ZoomPane each one shows (kZoomPane...).
inline HWND ZoomTabs[kZoomPaneCount] = {};
// The toolbar buttons, indexed by their place in the row, left to right.
inline HWND Toolbar[kToolbarButtonCount] = {};
