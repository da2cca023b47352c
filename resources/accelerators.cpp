// The main window's accelerator keys. Keys are characters, letters in lower
// case, so Alt+d and a plain d are different entries.
#include "resources/command_ids.h"
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

namespace {

constexpr USHORT kAlt = AF_CHAR | AF_ALT;
constexpr USHORT kCtrl = AF_CHAR | AF_CONTROL;
constexpr USHORT kPlain = AF_CHAR;

}  // namespace

std::vector<AccelTable> ProgramAccelTables() {
  return {{ACCEL_MAIN, {
      {kAlt, 'x', CMD_EXIT},
      {kCtrl, 'u', CMD_UNSUBSCRIBE},
      {kCtrl, 'f', CMD_FIND_GROUP},
      {kCtrl, 's', CMD_SEARCH_MESSAGES},
      {kCtrl, 'd', CMD_ADD_TO_DECODE_QUEUE},
      {kPlain, 'd', CMD_MARK_OFFLINE},
      {kCtrl, 'c', CMD_CONNECT},
      {kAlt, 'd', CMD_UUDECODE_CURRENT},
      {kAlt, 'a', CMD_MARK_ALL_READ},
      {kAlt, 'p', CMD_POST},
      {kAlt, 'r', CMD_REPLY},
      {kAlt, 'k', CMD_AUTHOR_TO_KILLFILE},
      {kPlain, '.', CMD_KEY_PERIOD},
      {kPlain, ',', CMD_KEY_COMMA},
      {kAlt, 's', CMD_SAVE},
      {kAlt, 'h', CMD_PRINT},
      {kCtrl, 'h', CMD_VIEW_HEADER},
      {kCtrl, 'a', CMD_MARK_ALL_UNREAD},
      // The subscribe items name Alt-U.
      {kAlt, 'u', CMD_SUBSCRIBE},
      // Reading keys as newsreaders have them; none of them was taken.
      {kPlain, 'n', CMD_NEXT_UNREAD},
      {kPlain, 'p', CMD_PREVIOUS_ARTICLE},
      {AF_VIRTUALKEY, VK_SPACE, CMD_PAGE_OR_NEXT},
  }}};
}
