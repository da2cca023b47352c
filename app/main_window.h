// MainWindow: its window procedure and the steps the start-up sequence and
// the process call. The window and its children are in shell/windows.h.
#pragma once
#include "app/command_handlers.h"
#include "app/layout.h"
#include "platform/types.h"
#include "resources/resource_ids.h"
#include "shell/windows.h"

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
