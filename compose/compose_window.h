// The compose window "Message": a new article, a follow-up or a private
// mail, or both at once. Each opening is a window of its own, owned by the
// desktop, so the main window stays usable and several can be open.
#pragma once
#include "platform/types.h"

// The dialog procedure (for tests that drive the window through the hook).
MRESULT ComposeDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
