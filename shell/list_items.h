// Items of the main window's lists as the window and the workers read them.
#pragma once
#include "data/text_lines.h"
#include "platform/types.h"

// The text of item `index`, cut to size - 1 characters; false when there is
// no such item.
bool QueryItemText(HWND list, LONG index, char* text, int size);

// The item of group `name` in SubscribedListBox by the whole-name rule; -1
// when there is none.
LONG FindGroupItem(const char* name);
