// How many articles of one subscribed group the offline message file holds.
#pragma once
#include "offline/offline_file.h"
#include "platform/types.h"

// The tag lines of `group` in `offlineFile`: lines that are the prefix and
// exactly this name (a group whose name merely begins with it does not
// count). -1 when the file does not exist.
int CountOfflineTagLines(PCSZ offlineFile, PCSZ group);

// The offline articles of the group of record `groupIndex` of
// SubscribedTable, with its tag text shown in StatusLine while counting;
// 0 for an index without a group, -1 when the offline file does not exist.
int countOfflineArticles(int groupIndex);
