// Control ids of the About dialog (DLG_ABOUT in resources/resource_ids.h).
#pragma once
#include "platform/types.h"

constexpr ULONG DID_ABOUT_OK = 2001;
