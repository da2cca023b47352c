// The decode queue: a ring of slots and the queue list that shows it.
#include "uudecode/decode_queue.h"

#include "shell/windows.h"
#include "platform/pm/pm.h"

#include <cstdio>

DecodeQueueEntry DecodeQueue[kDecodeQueueSlots];
int DecodeQueueLast = 0;

namespace {

// The slot of the first entry and how many follow it up to DecodeQueueLast.
int g_first = 1;
// Kept apart from the positions because they cannot tell a full ring from an empty one: in both,
// the slot after DecodeQueueLast is g_first.
int g_count = 0;

// Reads g_first, so the caller holds the lock. With g_first = 998, entry 5 lies in slot 3.
int Slot(int k) { return (g_first + k) % kDecodeQueueSlots; }

void CopyText(char* out, std::size_t size, const char* text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

}  // namespace

// The mutex is not recursive: code that holds it must not call DecodeQueueCount or
// CopyDecodeEntry, which lock it themselves.
std::mutex& DecodeQueueMutex() {
  static std::mutex mutex;
  return mutex;
}

int DecodeQueueCount() {
  std::lock_guard<std::mutex> lock(DecodeQueueMutex());
  return g_count;
}

bool CopyDecodeEntry(int k, DecodeQueueEntry& out) {
  std::lock_guard<std::mutex> lock(DecodeQueueMutex());
  if (k < 0 || k >= g_count) return false;
  out = DecodeQueue[Slot(k)];
  return true;
}

EnqueueResult EnqueueDecodeEntry(const char* displayText, const char* number, const char* group) {
  char line[kDecodeDisplayChars + 1];
  // Cut before the search, because the list holds cut lines: an overlong text would otherwise
  // never match its own earlier line.
  CopyText(line, sizeof line, displayText);
  const LONG same = LONGFROMMR(WinSendMsg(DecodeQueueListBox, LM_SEARCHSTRING,
                                          MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(line)));
  if (same >= 0) return EnqueueResult::AlreadyQueued;
  {
    std::lock_guard<std::mutex> lock(DecodeQueueMutex());
    // Checked before DecodeQueueLast advances; in a full ring the next slot is that of the first
    // entry, still being worked on.
    if (g_count == kDecodeQueueSlots) return EnqueueResult::Full;
    DecodeQueueLast = (DecodeQueueLast + 1) % kDecodeQueueSlots;
    DecodeQueueEntry& e = DecodeQueue[DecodeQueueLast];
    CopyText(e.displayText, sizeof e.displayText, line);
    CopyText(e.number, sizeof e.number, number);
    CopyText(e.group, sizeof e.group, group);
    ++g_count;
  }
  WinSendMsg(DecodeQueueListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
  return EnqueueResult::Added;
}

bool RemoveDecodeQueueEntry(int k) {
  {
    std::lock_guard<std::mutex> lock(DecodeQueueMutex());
    if (k < 1 || k >= g_count) return false;
    // Closes the gap by moving later entries one slot forward, so list lines and entries keep the
    // same numbers.
    for (int i = k; i + 1 < g_count; ++i) DecodeQueue[Slot(i)] = DecodeQueue[Slot(i + 1)];
    // Adding the slot count first keeps the value from going negative: 0 steps back to 999.
    DecodeQueueLast = (DecodeQueueLast + kDecodeQueueSlots - 1) % kDecodeQueueSlots;
    --g_count;
  }
  WinSendMsg(DecodeQueueListBox, LM_DELETEITEM, MPFROMLONG(k), 0);
  return true;
}

void RemoveFirstDecodeEntry() {
  {
    std::lock_guard<std::mutex> lock(DecodeQueueMutex());
    if (g_count == 0) return;
    g_first = (g_first + 1) % kDecodeQueueSlots;
    --g_count;
  }
  WinSendMsg(DecodeQueueListBox, LM_DELETEITEM, MPFROMLONG(0), 0);
}

void ClearDecodeQueue() {
  {
    std::lock_guard<std::mutex> lock(DecodeQueueMutex());
    // DecodeQueueLast stays put, and the first entry is expected right after it, where the next
    // enqueue will write.
    g_first = (DecodeQueueLast + 1) % kDecodeQueueSlots;
    g_count = 0;
  }
  WinSendMsg(DecodeQueueListBox, LM_DELETEALL, 0, 0);
}
