// The articles waiting to be decoded, first in first out, and their lines in
// DecodeQueueListBox (line k shows entry k; the first is the one being
// worked on).
//
// The list and the slots change together, on the main thread only: the
// decode worker asks for its changes by a message sent to MainWindow, so no
// two queue operations ever interleave. The slots are also guarded by their
// own lock, so the worker may copy its first entry directly; the lock is
// never held while a window is called.
#pragma once
#include <cstddef>
#include <mutex>

#include "platform/types.h"

constexpr int kDecodeQueueSlots = 1000;
constexpr std::size_t kDecodeNumberBytes = 1000;
constexpr std::size_t kDecodeGroupBytes = 256;
// A queue line is read back with at most this many characters.
constexpr std::size_t kDecodeDisplayChars = 299;

inline constexpr char kTextQueuingArticle[] = "Queuing article.";
inline constexpr char kTextDecodeQueueFull[] = "Decode queue full.";

struct DecodeQueueEntry {
  char displayText[kDecodeDisplayChars + 1];  // the line shown in the queue list
  char number[kDecodeNumberBytes];            // the article number text
  char group[kDecodeGroupBytes];              // the group it was queued from
};

// A ring of slots: the entries lie from the first slot up to DecodeQueueLast,
// which is advanced (999 wrapping to 0) before each new entry is written, so
// the first entry after start goes into slot 1.
extern DecodeQueueEntry DecodeQueue[kDecodeQueueSlots];
extern int DecodeQueueLast;

std::mutex& DecodeQueueMutex();

// Entries waiting, the one being worked on included.
int DecodeQueueCount();
// A copy of entry `k` (0 = the first); false when there is none.
bool CopyDecodeEntry(int k, DecodeQueueEntry& out);

// ---------------------------------------------------------------- main thread

enum class EnqueueResult { Added, AlreadyQueued, Full };
// Adds the article unless a line of the queue list equals `displayText`
// (the whole line, letter case included): the entry gets the next slot and
// its line goes to the end of the list. The texts are cut to their fields.
EnqueueResult EnqueueDecodeEntry(const char* displayText, const char* number, const char* group);
// Removes entry `k` and its line; the first (being worked on) is never
// removed this way. False when there is no such entry.
bool RemoveDecodeQueueEntry(int k);
// The worker's steps: the first entry is done, or everything is dropped.
void RemoveFirstDecodeEntry();
void ClearDecodeQueue();
