// The Find Message dialog (DLG_FIND_MESSAGE): modeless, beside the main
// window, it searches ArticleListBox as the list stands and reads or queues
// for decoding the article selected there. Each dialog keeps its own search
// pattern and the item it found last.
#pragma once
#include "platform/types.h"

// The dialog opened last, while it is open; NULLHANDLE once it is closed.
inline HWND FindMessageDialog = NULLHANDLE;

MRESULT FindMessageDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
