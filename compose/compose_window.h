// The compose window "Message": a new article, a follow-up or a private
// mail, or both at once. Each opening is a window of its own, owned by the
// desktop, so the main window stays usable and several can be open.
#pragma once
#include "platform/types.h"

// Opens a window for a new article (`replyTo` empty) or a reply to the
// article numbered `replyTo`, and returns it. The main window's commands
// open it through OpenComposeWindow.
HWND OpenCompose(const char* replyTo);
// The same for the main window's commands.
void OpenComposeWindow(HWND hwndMain, const char* replyTo);

// The dialog procedure (for tests that drive the window through the hook).
MRESULT ComposeDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
