// Control ids of the File Exists dialog and the header view (the dialogs
// themselves are DLG_FILE_EXISTS and DLG_HEADER_VIEW in
// resources/resource_ids.h).
#pragma once
#include "platform/types.h"

// File Exists: the button pressed is the dialog's result.
constexpr ULONG DID_FILE_EXISTS_CANCEL = 901;
constexpr ULONG DID_FILE_EXISTS_OVERWRITE = 902;
constexpr ULONG DID_FILE_EXISTS_APPEND = 903;

// The header view's read-only text.
constexpr ULONG DID_HEADER_VIEW_TEXT = 1017;
