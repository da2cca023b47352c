// The decode queue as the main window changes it: articles queued from the
// article list, the Remove, Pause and Abort All buttons, and the changes the
// decode worker asks for.
#include "app/command_handlers.h"
#include "uudecode/uudecode_worker.h"
#include "shell/flags.h"
#include "app/main_window.h"
#include "app/notifications.h"
#include "shell/messages.h"
#include "app/read_state.h"
#include "data/article_table.h"
#include "data/subscribed_table.h"
#include "platform/pm/pm.h"
#include "uudecode/decode_queue.h"

#include <algorithm>
#include <cstring>

namespace {

inline constexpr char kTextPaused[] = "Paused.";
inline constexpr char kTextAborting[] = "Aborting UUDecode.";

// Item `index` of ArticleListBox marked read and deselected, and its
// article added to the queue. False when the queue had no room.
bool QueueItem(LONG index, const char* group) {
  MarkArticleRead(index);
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(FALSE));
  char text[kDecodeDisplayChars + 2];
  if (!QueryItemText(ArticleListBox, index, text, sizeof text)) return true;
  const char* display = text[0] ? text + 1 : text;
  char number[kDecodeNumberBytes];
  const std::size_t n = std::min(std::strcspn(display, " "), sizeof number - 1);
  std::memcpy(number, display, n);
  number[n] = '\0';
  return EnqueueDecodeEntry(display, number, group) != EnqueueResult::Full;
}

// After queuing: the queue's text, a worker unless one runs, group.sub.
void AfterQueuing(HWND hwndMain, bool full) {
  WinSetWindowText(DecodeStatusLine, full ? kTextDecodeQueueFull : kTextQueuingArticle);
  if (DecodeBusy == 0) StartUUDecodeWorker(hwndMain);
  SaveGroupFile();
}

// The item of ArticleListBox whose number text is `number`, or -1.
LONG FindArticleItem(const char* number) {
  const LONG count = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < count; ++i) {
    char text[kListItemBytes];
    QueryItemText(ArticleListBox, i, text, sizeof text);
    char itemNumber[kCurrentArticleBytes];
    ArticleNumberTextFromItem(text, itemNumber, sizeof itemNumber);
    if (std::strcmp(itemNumber, number) == 0) return i;
  }
  return -1;
}

}  // namespace

void QueueSelectedForDecoding(HWND hwndMain) {
  if (ArticleListEmpty()) return;
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  bool full = false;
  for (LONG i = NextSelectedItem(ArticleListBox, LIT_FIRST); i >= 0;
       i = NextSelectedItem(ArticleListBox, i))
    if (!QueueItem(i, group)) full = true;
  AfterQueuing(hwndMain, full);
}

// The article last opened, as it stands in the article list; nothing when
// the list no longer holds it.
void QueueCurrentForDecoding(HWND hwndMain) {
  char number[kCurrentArticleBytes];
  CopyCurrentArticle(number, sizeof number);
  if (number[0] == '\0') return;
  const LONG index = FindArticleItem(number);
  if (index < 0) return;
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  AfterQueuing(hwndMain, !QueueItem(index, group));
}

// The first line is the entry being worked on and stays.
void RemoveDecodeEntry(HWND) {
  const LONG index = NextSelectedItem(DecodeQueueListBox, LIT_FIRST);
  if (index > 0) RemoveDecodeQueueEntry(static_cast<int>(index));
}

void PauseDecoding(HWND) {
  if (DecodePaused == 0) {
    DecodePaused = 1;
    WinSetWindowText(DecodeStatusLine, kTextPaused);
  } else {
    DecodePaused = 0;
    WinSetWindowText(DecodeStatusLine, "");
  }
}

// With no worker running nothing acts on the request, so it is not left
// for the next run to find: the entries a run left behind go at once.
void AbortDecoding(HWND) {
  if (DecodeBusy == 0) {
    ClearDecodeQueue();
    DecodeAbort = 0;
    WinSetWindowText(DecodeStatusLine, "");
    return;
  }
  DecodeAbort = 1;
  WinSetWindowText(DecodeStatusLine, kTextAborting);
}

MRESULT OnDecodeQueueRequest(MPARAM what) {
  switch (LONGFROMMP(what)) {
    case kDecodeQueueRemoveFirst: RemoveFirstDecodeEntry(); return MRFROMLONG(1);
    case kDecodeQueueAbort:
      ClearDecodeQueue();
      WinSetWindowText(DecodeStatusLine, "");
      DecodeAbort = 0;
      DecodeBusy = 0;
      return MRFROMLONG(1);
    case kDecodeQueueEndIfEmpty:
      if (DecodeQueueCount() > 0) return MRFROMLONG(2);
      // An Abort All the run found no check point for ends with the run:
      // left set, it would empty the queue of the next run at its start.
      if (DecodeAbort != 0) {
        WinSetWindowText(DecodeStatusLine, "");
        DecodeAbort = 0;
      }
      DecodeBusy = 0;
      return MRFROMLONG(1);
  }
  return 0;
}
