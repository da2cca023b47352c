// The user editor: the Edit Users dialog and the Add User dialog it opens.
// Main thread only.
#pragma once
#include "platform/types.h"

// Opens Edit Users modally, owned by `owner`, and returns when it closes.
void RunUserEditor(HWND owner);

MRESULT EditUsersDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT AddUserDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
