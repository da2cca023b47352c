// Short help texts in a message box.
#pragma once
#include "platform/types.h"

// The main window's areas and where the commands are.
void ShowHelpText(HWND owner);
// The Message window: sending, the Post and Mail boxes, importing and
// attaching files.
void ShowComposeHelpText(HWND owner);
