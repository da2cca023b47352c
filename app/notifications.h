// What MainWindow does with the messages of its workers and with painting.
#pragma once
#include "platform/types.h"

MRESULT OnGroupListReady(HWND hwndMain);
MRESULT OnStatusText(MPARAM text);
MRESULT OnProgress(HWND hwndMain, MPARAM percent);
MRESULT OnDecodeProgress(HWND hwndMain, MPARAM percent);
MRESULT OnPaint(HWND hwndMain);

// The panes a worker covers and gives back, and the all-groups panel.
MRESULT OnCoverPane(MPARAM pane);
MRESULT OnUncoverPane(HWND hwndMain, MPARAM pane, MPARAM covered);
MRESULT OnShowAllGroups(HWND hwndMain);
// UM_DECODEQUEUE: the decode worker's change of the queue (kDecodeQueue...).
MRESULT OnDecodeQueueRequest(MPARAM what);
// A fetch brought no body: the article opened last gets back the unread
// state it had, its count and group.sub follow.
MRESULT OnArticleFailed(MPARAM number);
