// The subscribed groups with their read state, and group.sub in the user
// directory that follows the table after every change.
//
// The main thread, ConnectWorker and SubscribeWorker change the table, the
// header loader reads it. Every function here takes the table's lock itself;
// a caller that needs several steps to be one (look up, change, write the
// file) holds a SubscribedTableGuard around them - the lock is recursive.
// Never hold it while sending to a window (WinSendMsg, WinSetWindowText, list
// calls): copy what is needed, let the guard go, then send.
#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/types.h"

constexpr int kMaxSubscribedGroups = 2000;
constexpr int kMaxReadMarks = 5000;
constexpr std::size_t kGroupNameBytes = 120;  // 119 characters
// Lines of group.sub are read up to this many characters.
constexpr std::size_t kGroupFileLineBytes = 200;
// The unread count of a SubscribedListBox item is padded to this width.
constexpr int kGroupItemCountWidth = 5;

inline constexpr const char* kGroupFileName = "group.sub";
// Shown when group.sub cannot be written: the read state then lives only in
// the table until a later write succeeds.
inline constexpr char kTextCannotSaveGroupFile[] = "Cannot save group.sub";

struct SubscribedGroup {
  char name[kGroupNameBytes];  // empty: an unsubscribed slot
  LONG readMarkCount;
  LONG readMarks[kMaxReadMarks];  // 0: a removed mark
  // The first article that may be unread: every number below it is read,
  // the article numbered startArticle itself only when it carries a mark.
  LONG startArticle;
};

extern SubscribedGroup SubscribedTable[kMaxSubscribedGroups];
extern LONG subscribedCount;

std::recursive_mutex& SubscribedTableMutex();
class SubscribedTableGuard {
 public:
  SubscribedTableGuard() : lock_(SubscribedTableMutex()) {}
 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

// The first record in use whose name equals `name` exactly; -1 when none.
int FindSubscribedGroup(const char* name);
// Appends a record (no marks) and returns its index; -1 when the name is
// empty or too long, or the table is full (nothing is overwritten).
int AppendSubscribedGroup(const char* name, LONG startArticle = 0);
// Unsubscribing: the record's name is emptied; the slot stays until the
// file is read again.
void UnsubscribeGroup(int index);

// Whether `article` counts as read in record `index`.
bool IsArticleRead(int index, LONG article);
// Adds a read mark. When the mark table is full, marks that carry nothing
// (zeros, numbers below startArticle) are dropped, and a run of marks from
// startArticle up is folded into startArticle; if it is still full the mark
// is refused (false) and the article stays unread - no mark is given up.
bool AddReadMark(int index, LONG article);
// Removes every mark of `article` (its slots become 0).
void RemoveReadMark(int index, LONG article);

// Marks of record `index` that group.sub held beyond its kMaxReadMarks.
// They count as read and are written back; clearing the record's marks
// (readMarkCount 0) clears them too.
std::vector<LONG> CarriedReadMarks(int index);
// Whether the last group.sub read held more than the table takes: groups
// past kMaxSubscribedGroups or marks past kMaxReadMarks. They are kept in
// the file at every rewrite, but not shown.
bool GroupFileCarriesMore();
// Empties the table and what it carries of the last group.sub read, so that
// nothing of one user's file goes into another's (Log Out).
void ClearSubscribedTable();

// Fills the table from group.sub in the current directory, as one step under
// the table's lock. If the file cannot be opened the table is left as it was
// and the result is false.
bool ReadGroupFile(const char* fileName = kGroupFileName);
// Writes group.sub anew from the whole table as it is now. False when it
// could not be written (the old file then stays).
bool WriteGroupFile(const char* fileName = kGroupFileName);
// True when the last rewrite of group.sub failed: the table holds what the
// file does not. Cleared by a rewrite that succeeds and by emptying the table.
bool GroupFileBehind();

// A SubscribedListBox item: the unread count left-aligned in 5 characters,
// the name, and one blank when `trailingBlank`. A count that fills the field
// or is wider is written whole with one blank before the name, so a blank
// always parts count and name. Cut to fit `size`.
void FormatSubscribedItem(char* out, std::size_t size, LONG count, const char* name,
                          bool trailingBlank = true);
// The group name of an item: after the count and the blanks that follow it,
// up to the next blank. Cut to fit `size`.
void GroupNameFromItem(const char* item, char* name, std::size_t size);
