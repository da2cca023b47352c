// The Find Group dialog (DLG_FIND_GROUP): searches AllGroupsListBox for a
// part of a group name and subscribes to the group selected there.
#pragma once
#include "platform/types.h"

// The dialog procedure. Between button presses the dialog keeps the search
// text of the last Find and the index of the item last found; a new dialog
// starts with neither.
MRESULT FindGroupDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// The search text of the last Find of the dialog last opened (empty when no
// Find was pressed), at most size - 1 characters.
void LastFindGroupText(char* text, int size);
