// The Add To KillFile dialog (DLG_ADD_KILL_PATTERN): opened modally by
// OpenAddKillPatternDialog, it offers the current article's author and puts
// the pattern at the top of KillListBox, then rewrites the kill file.
#pragma once
#include "platform/types.h"

MRESULT AddKillPatternDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
