// The messages workers send or post to MainWindow. Every one returns 0.
#pragma once
#include "platform/types.h"

// group.lst is complete: load it into the all-groups list.
// Posted by GroupListWorker; both parameters 0.
constexpr ULONG UM_GROUPLISTREADY = 0x1003;

// Show a text in StatusLine. mp1 = const char*, a zero-terminated text that
// the sender leaves unchanged until the window has handled the message;
// mp2 0. Posted by ArticleWorker.
constexpr ULONG UM_STATUSTEXT = 0x1004;

// Header-load progress, the lower bar of the trough. mp1 = percentage 0..100,
// or a negative number to clear the bar; mp2 0. Posted by HeaderWorker and
// GroupListLoader.
constexpr ULONG UM_PROGRESS = 0x1006;

// Decode progress of the current article, the upper bar. mp1 = percentage
// 0..100, or negative to clear; mp2 0. Sent (and waited for) by
// UUDecodeWorker.
constexpr ULONG UM_DECODEPROGRESS = 0x1008;
