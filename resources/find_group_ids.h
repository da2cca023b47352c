// Control ids of the Find Group dialog (DLG_FIND_GROUP in
// resources/resource_ids.h).
#pragma once
#include "platform/types.h"

constexpr ULONG DID_FIND_GROUP_LABEL = 1101;
constexpr ULONG DID_FIND_GROUP_DONE = 1102;
constexpr ULONG DID_FIND_GROUP_CANCEL = 1103;
constexpr ULONG DID_FIND_GROUP_TEXT = 1104;
constexpr ULONG DID_FIND_GROUP_FIND = 1106;
constexpr ULONG DID_FIND_GROUP_SUBSCRIBE = 1107;
constexpr ULONG DID_FIND_GROUP_HELP = 1108;
constexpr ULONG DID_FIND_GROUP_NEXT = 1109;

// The search text holds at most this many characters.
constexpr int kFindGroupTextChars = 256;
