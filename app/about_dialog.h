// The About box: the program's icons and its version line.
#pragma once
#include "platform/types.h"

MRESULT AboutDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
// Shows it modally, owned by `owner`, until "Ok" or Escape.
void RunAboutDialog(HWND owner);
