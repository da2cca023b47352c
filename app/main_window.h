// MainWindow: its window procedure, its child windows and the steps the
// start-up sequence and the process call.
//
// The child handles are set once, on the main thread, while MainWindow is
// created, before any worker starts; workers address the children by these
// names afterwards (StatusLine's text, list lines, the article text).
#pragma once
#include "app/command_handlers.h"
#include "app/layout.h"
#include "platform/types.h"
#include "resources/resource_ids.h"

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

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// What WM_CREATE runs instead of the program's start-up sequence, when set.
// Tests build the window without a login or a first connection this way.
inline void (*MainWindowCreateOverride)(HWND hwndMain) = nullptr;

// Start-up steps, in the order the start-up sequence calls them.
void LoadPopupMenus(HWND hwndMain);
void CreateMainWindowChildren(HWND hwndMain);
void LoadDecodePictureFrames(HWND hwndMain);

// Moves the frame to the place stored at the last shutdown, shown and active
// on top. False (and nothing done) when no usable place is stored.
BOOL RestoreFramePosition(HWND frame);
// The restored place, or else the shell's place, shown and activated.
void PlaceMainFrame(HWND frame);
