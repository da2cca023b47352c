// The About box: the program's icons and its version line.
#pragma once
#include "platform/types.h"

// The "Ok" push button of the About dialog.
constexpr ULONG DID_ABOUT_OK = 2001;

MRESULT AboutDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
// Shows it modally, owned by `owner`, until "Ok" or Escape.
void RunAboutDialog(HWND owner);
