// The toolbar's table: commands, pictures, hints and the places of the hints.
#include "app/toolbar.h"

#include "resources/command_ids.h"
#include "resources/resource_ids.h"

namespace {
// Keeps the hint positions below short: they are multiples of the button size plus a correction in
// pixels.
constexpr LONG T = kToolbarSize;
}

// A row's position is also its index into Toolbar[] and the index ToolbarGroupGap takes, so
// inserting or moving a row shifts the groups. The two zoom commands have rows of their own, 11
// and 12, but the same hint position.
const ToolbarButton kToolbarButtons[kToolbarButtonCount] = {
    {CMD_TB_NEW_MESSAGE, BMP_NEW_MESSAGE, "New Message", 0, 130},
    {CMD_TB_REPLY, BMP_REPLY, "Reply to Message", T, 160},
    {CMD_TB_PRINT, BMP_PRINT, "Print Message", 2 * T, 130},
    {CMD_TB_ADD_TO_DECODE, BMP_ADD_TO_DECODE, "Add to UUDecode Queue", 3 * T, 200},
    {CMD_TB_SAVE, BMP_SAVE, "Save Message", 4 * T, 130},
    {CMD_COPY_TO_CLIPBOARD, BMP_COPY_TO_CLIPBOARD, "Copy to clipboard", 5 * T, 150},
    {CMD_TB_MARK_READ, BMP_MARK_READ, "Mark Read", 7 * T - 10, 100},
    {CMD_TB_MARK_UNREAD, BMP_MARK_UNREAD, "Mark Unread", 8 * T - 10, 110},
    {CMD_TB_MARK_ALL_READ, BMP_MARK_ALL_READ, "Mark All Read", 9 * T - 10, 130},
    {CMD_TB_MARK_ALL_UNREAD, BMP_MARK_ALL_UNREAD, "Mark All Unread", 10 * T - 10, 130},
    {CMD_GO_TO_URL, BMP_GO_TO_URL, "Go To URL", 11 * T - 5, 130},
    {CMD_ZOOM_ON, BMP_ZOOM_MODE, "Zoom Mode", 12 * T - 5, 100},
    {CMD_ZOOM_OFF, BMP_NORMAL_MODE, "Normal Mode", 12 * T - 5, 110},
    {CMD_TB_SETTINGS, BMP_SETTINGS, "View/Change Settings", 12 * T + 40, 185},
    {CMD_TB_HELP, BMP_HELP, "Help", 15 * T, 70},
    {CMD_TB_QUIT, BMP_QUIT, "Quit", 16 * T, 60},
};

// Holds the same 16 commands as the table. An initializer with too few entries still compiles and
// leaves zeros at the end, so a new button has to be added here, in the table and in the hint
// order.
const ULONG kToolbarCreationOrder[kToolbarButtonCount] = {
    CMD_TB_REPLY,         CMD_TB_MARK_READ,   CMD_ZOOM_ON,          CMD_ZOOM_OFF,
    CMD_TB_MARK_UNREAD,   CMD_TB_MARK_ALL_READ, CMD_TB_MARK_ALL_UNREAD, CMD_TB_HELP,
    CMD_TB_QUIT,          CMD_TB_NEW_MESSAGE, CMD_TB_PRINT,         CMD_TB_ADD_TO_DECODE,
    CMD_TB_SAVE,          CMD_GO_TO_URL,      CMD_COPY_TO_CLIPBOARD, CMD_TB_SETTINGS,
};

// ShowToolbarHint stops at the first button that contains the pointer, so an earlier entry wins
// over a later one. Each command here needs a row in kToolbarButtons, because its index is used
// directly.
const ULONG kToolbarHintOrder[kToolbarButtonCount] = {
    CMD_TB_SETTINGS,      CMD_COPY_TO_CLIPBOARD, CMD_TB_SAVE,        CMD_GO_TO_URL,
    CMD_TB_MARK_READ,     CMD_TB_MARK_UNREAD,    CMD_TB_MARK_ALL_READ, CMD_TB_MARK_ALL_UNREAD,
    CMD_TB_ADD_TO_DECODE, CMD_TB_NEW_MESSAGE,    CMD_TB_PRINT,       CMD_TB_HELP,
    CMD_TB_QUIT,          CMD_TB_REPLY,          CMD_ZOOM_ON,        CMD_ZOOM_OFF,
};

// The gap is the running total, 10 more for each group to the left: button 7 is in the third group
// and gets 20. The limits 2, 6, 10 and 13 are the first indexes of the second to fifth groups.
LONG ToolbarGroupGap(int index) {
  if (index < 2) return 0;
  if (index < 6) return 10;
  if (index < 10) return 20;
  if (index < 13) return 30;
  return 40;
}

// Searches the table from the left, so the result follows the row order: CMD_TB_PRINT gives 2.
int ToolbarIndexOf(ULONG command) {
  for (int i = 0; i < kToolbarButtonCount; ++i)
    if (kToolbarButtons[i].command == command) return i;
  return -1;
}
