// A short help text in a message box: the main window's areas and where the
// commands are. The compose window shows the same.
#pragma once
#include "platform/types.h"

void ShowHelpText(HWND owner);
