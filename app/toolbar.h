// The toolbar: 16 bitmap buttons in one row along the top of MainWindow,
// in five groups, each with a hint shown while mouse button 2 is held on it.
#pragma once
#include "app/layout.h"
#include "platform/types.h"

struct ToolbarButton {
  ULONG command;  // also the button's window id
  ULONG bitmap;
  const char* hint;
  LONG hintX;     // where HintLabel goes while the hint shows
  LONG hintWidth;
};

// By place in the row, left to right (the index into Toolbar[]).
extern const ToolbarButton kToolbarButtons[kToolbarButtonCount];
// The order in which the buttons are created.
extern const ULONG kToolbarCreationOrder[kToolbarButtonCount];
// The order in which a button-2 press is tested against the buttons.
extern const ULONG kToolbarHintOrder[kToolbarButtonCount];

// The gap that puts button `index` into its group.
LONG ToolbarGroupGap(int index);
// The place in the row of the button for `command`, or -1.
int ToolbarIndexOf(ULONG command);
