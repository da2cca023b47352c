// The pop-up menus of the five lists, opened with mouse button 2.
#pragma once
#include "platform/pm/pm.h"

// Opens the menu of the list under `pointer` (MainWindow coordinates), if
// any; the list's selection stays as it is. True when a menu opened.
BOOL OpenListPopupMenu(HWND hwndMain, POINTL pointer);
