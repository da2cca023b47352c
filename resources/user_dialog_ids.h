// Control ids of the Edit Users and Add User dialogs (the dialogs themselves
// are DLG_EDIT_USERS and DLG_ADD_USER in resources/resource_ids.h).
#pragma once
#include "platform/types.h"

constexpr ULONG DID_EDIT_USERS_DONE = 2151;
constexpr ULONG DID_EDIT_USERS_ADD = 2152;
constexpr ULONG DID_EDIT_USERS_DELETE = 2153;
constexpr ULONG DID_EDIT_USERS_EDIT = 2154;
constexpr ULONG DID_EDIT_USERS_CANCEL = 2155;
constexpr ULONG DID_EDIT_USERS_LIST = 2156;

constexpr ULONG DID_ADD_USER_OK = 2161;
constexpr ULONG DID_ADD_USER_CANCEL = 2162;
constexpr ULONG DID_ADD_USER_NAME = 2164;
constexpr ULONG DID_ADD_USER_PASSWORD = 2165;
constexpr ULONG DID_ADD_USER_AGAIN = 2167;
constexpr ULONG DID_ADD_USER_DIRECTORY = 2169;
