// Counting a group's entries in the offline message file.
#include "offline/offline_count.h"

#include "shell/windows.h"
#include "data/subscribed_table.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

#include <cstdio>
#include <cstring>

// Counts a group's entries by stepping the offline reader from tag line to tag line, so a tag
// look-alike inside a body adds nothing; the index form first copies the name out of
// SubscribedTable and then counts by that name.
int CountOfflineTagLines(PCSZ offlineFile, PCSZ group) {
  OfflineFileReader file(offlineFile);
  if (!file.isOpen()) return -1;
  if (!group || !*group) return 0;
  int count = 0;
  while (file.nextEntry(group)) ++count;
  return count;
}

int countOfflineArticles(int groupIndex) {
  char group[kGroupNameBytes] = {};
  {
    SubscribedTableGuard guard;
    // The empty name yields 0 for a bad index, yet still -1 when the file does not open.
    if (groupIndex < 0 || groupIndex >= subscribedCount) return CountOfflineTagLines(kOfflineMessageFileName, "");
    std::memcpy(group, SubscribedTable[groupIndex].name, sizeof group);
  }
  group[sizeof group - 1] = '\0';
  char tag[sizeof kOfflineTagPrefix + kGroupNameBytes];
  std::snprintf(tag, sizeof tag, "%s%s", kOfflineTagPrefix, group);
  WinSetWindowText(StatusLine, tag);
  return CountOfflineTagLines(kOfflineMessageFileName, group);
}
