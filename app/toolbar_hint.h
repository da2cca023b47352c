// The toolbar's hints: while mouse button 2 is held on a toolbar button,
// HintLabel shows what the button does.
#pragma once
#include "platform/pm/pm.h"

// Shows the hint of the button under `pointer` (MainWindow coordinates);
// between buttons no hint appears. True when a hint is shown.
BOOL ShowToolbarHint(HWND hwndMain, POINTL pointer);
// Takes the hint away and repaints the two titles it was drawn over.
void HideToolbarHint();
