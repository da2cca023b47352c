// Counting a group's entries in the offline message file.
#include "offline/offline_count.h"

#include "shell/windows.h"
#include "data/subscribed_table.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

#include <cstdio>
#include <cstring>

namespace {

// Offline lines are read up to 999 characters; longer ones come in pieces.
constexpr int kOfflineLineBytes = 1000;

// True when the whole line `line` (as read, with its line end) is the tag
// line of `group`.
bool IsTagLineOf(const char* line, const char* group) {
  constexpr std::size_t prefixLength = sizeof kOfflineTagPrefix - 1;
  if (std::strncmp(line, kOfflineTagPrefix, prefixLength) != 0) return false;
  const char* name = line + prefixLength;
  std::size_t n = std::strlen(name);
  // The tag carries a carriage return of its own before the line end.
  if (n > 0 && name[n - 1] == '\n') --n;
  if (n > 0 && name[n - 1] == '\r') --n;
  return n == std::strlen(group) && std::strncmp(name, group, n) == 0;
}

}  // namespace

int CountOfflineTagLines(PCSZ offlineFile, PCSZ group) {
  TextFile file(offlineFile, TextFile::Read);
  if (!file.isOpen()) return -1;
  if (!group || !*group) return 0;
  char line[kOfflineLineBytes];
  int count = 0;
  bool atLineStart = true;
  while (file.gets(line, sizeof line)) {
    const std::size_t n = std::strlen(line);
    const bool whole = n > 0 && line[n - 1] == '\n';
    // Only a whole line is a tag; the rest of a long body line is not.
    if (atLineStart && whole && IsTagLineOf(line, group)) ++count;
    atLineStart = whole;
  }
  return count;
}

int countOfflineArticles(int groupIndex) {
  char group[kGroupNameBytes] = {};
  {
    SubscribedTableGuard guard;
    if (groupIndex < 0 || groupIndex >= subscribedCount) return CountOfflineTagLines(kOfflineMessageFileName, "");
    std::memcpy(group, SubscribedTable[groupIndex].name, sizeof group);
  }
  group[sizeof group - 1] = '\0';
  char tag[sizeof kOfflineTagPrefix + kGroupNameBytes];
  std::snprintf(tag, sizeof tag, "%s%s", kOfflineTagPrefix, group);
  WinSetWindowText(StatusLine, tag);
  return CountOfflineTagLines(kOfflineMessageFileName, group);
}
