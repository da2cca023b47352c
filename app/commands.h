// MainWindow's commands: one handler per command id, through one table.
#pragma once
#include "platform/types.h"

using CommandHandler = void (*)(HWND hwndMain);

struct CommandEntry {
  ULONG id;
  CommandHandler handler;
};

// The handler of command `id`, or nullptr for an id the window does not know.
CommandHandler FindCommandHandler(ULONG id);

// WM_COMMAND: the id is the low 16 bits of mp1. Unknown ids go on to the
// default window procedure.
MRESULT OnCommand(HWND hwndMain, ULONG msg, MPARAM mp1, MPARAM mp2);
// WM_CONTROL: Enter or a double click on the article, all-groups and
// subscribed lists; every other notification is ignored.
MRESULT OnControl(HWND hwndMain, MPARAM mp1);
// WM_BUTTON2DOWN / WM_BUTTON2UP, mp1 = the pointer in MainWindow coordinates.
MRESULT OnButton2Down(HWND hwndMain, MPARAM mp1);
MRESULT OnButton2Up();
