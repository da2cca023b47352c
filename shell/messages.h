// The messages workers send or post to MainWindow. Every one returns 0
// unless it says otherwise.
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

// The layout changes a worker asks for. The window makes each in one step on
// its own thread, so a zoom-tab click lands before or after it, never inside.
// Sent (and waited for), so what the worker does next finds the change made.

// Cover a pane while a worker fills it: its ViewBusy bit is set,
// PlaceholderListBox stands in and the pane's window goes out of sight.
// mp1 = the pane's bit (kViewBusyArticleList or kViewBusyArticleView); mp2 0.
// Sent by HeaderWorker and ArticleWorker.
constexpr ULONG UM_COVERPANE = 0x1010;

// Give a pane back when its worker ends: the bit is cleared and the pane's
// window shown where the layout puts it (in the zoom layout as the pane
// shown). mp1 = the pane's bit; mp2 = 1 when the pane was covered, 0 when the
// worker ended before it covered it. Sent by HeaderWorker and ArticleWorker.
constexpr ULONG UM_UNCOVERPANE = 0x1011;

// The all-groups list takes the groups panel, in place of the subscribed
// list. Both parameters 0. Sent by GroupListLoader.
constexpr ULONG UM_SHOWALLGROUPS = 0x1012;

// The decode worker's changes of the decode queue. The window makes them on
// its own thread, where the enqueuers run, so no queue operation interleaves
// with another. mp1 = what to do (kDecodeQueue...); mp2 0. Sent by
// UUDecodeWorker.
constexpr ULONG UM_DECODEQUEUE = 0x1013;
// The entry being worked on is done: it leaves the queue and its list line.
constexpr LONG kDecodeQueueRemoveFirst = 1;
// Abort: every entry leaves, DecodeStatusLine becomes empty, DecodeAbort
// and DecodeBusy are cleared.
constexpr LONG kDecodeQueueAbort = 2;
// The worker would end: when no entry waits, DecodeBusy is cleared and the
// message returns 1 (the worker ends); when entries wait it returns 2.
constexpr LONG kDecodeQueueEndIfEmpty = 3;

// The header of the article a compose window replies to, fetched because
// head.txt held another article's. Sent (and waited for) by
// ReplyHeaderWorker to that compose window, not to MainWindow. mp1 = const
// ReplyHeader*, valid while the message is handled; mp2 0.
constexpr ULONG UM_REPLYHEADER = 0x1020;

// An article fetch brought no body (no connection, no such article, the
// connection lost): the read mark its opening gave is taken back. mp1 = the
// article's number; mp2 0. Posted by ArticleWorker.
constexpr ULONG UM_ARTICLEFAILED = 0x1021;
