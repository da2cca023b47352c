// Control ids of the Add To KillFile and Find Message dialogs (the dialogs
// themselves are DLG_ADD_KILL_PATTERN and DLG_FIND_MESSAGE in
// resources/resource_ids.h).
#pragma once
#include "platform/types.h"

constexpr ULONG DID_KILL_PATTERN = 1071;
constexpr ULONG DID_KILL_ADD = 1072;
constexpr ULONG DID_KILL_CANCEL = 1073;

constexpr ULONG DID_FIND_MESSAGE_PATTERN = 1122;
constexpr ULONG DID_FIND_MESSAGE_FIND = 1123;
constexpr ULONG DID_FIND_MESSAGE_NEXT = 1124;
constexpr ULONG DID_FIND_MESSAGE_UUDECODE = 1125;
constexpr ULONG DID_FIND_MESSAGE_READ = 1126;
constexpr ULONG DID_FIND_MESSAGE_DONE = 1127;
constexpr ULONG DID_FIND_MESSAGE_HELP = 1128;
