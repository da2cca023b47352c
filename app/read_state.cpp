// Marking articles read and unread, the group counts in SubscribedListBox,
// and the commands that mark the selected articles.
#include "app/read_state.h"

#include "app/command_handlers.h"
#include "app/main_window.h"
#include "data/article_table.h"
#include "data/subscribed_table.h"
#include "platform/pm/pm.h"

#include <cstdlib>
#include <cstring>

namespace {

// The record of the open group; -1 when it is not subscribed.
int CurrentGroupRecord(char (&group)[kCurrentGroupBytes]) {
  // The name goes back to the caller too, which needs it for the count after the guard is
  // released. The record is an index into the table, so callers look it up and use it under one
  // guard.
  CopyCurrentGroup(group, sizeof group);
  return FindSubscribedGroup(group);
}

bool HasMark(int record, LONG article) {
  // MarkArticleRead calls this while holding a guard of its own, so the guard must allow nesting
  // on one thread.
  SubscribedTableGuard guard;
  const SubscribedGroup& g = SubscribedTable[record];
  // The marks are searched from end to end; no order among them is assumed.
  for (LONG i = 0; i < g.readMarkCount; ++i)
    if (g.readMarks[i] == article) return true;
  return false;
}

// The count shown in the group's item, or -1 without an item.
LONG QueryGroupCount(const char* name, LONG* item) {
  *item = FindGroupItem(name);
  if (*item < 0) return -1;
  char text[kListItemBytes];
  QueryItemText(SubscribedListBox, *item, text, sizeof text);
  // The item starts with its count, and atol stops at the first character that is not a digit: "12
  // comp.lang.c " gives 12.
  return std::atol(text);
}

void ChangeGroupCount(const char* name, LONG delta) {
  LONG item = -1;
  const LONG count = QueryGroupCount(name, &item);
  // The item decides, not the count: a group without an item has nothing to update.
  if (item < 0) return;
  LONG now = count + delta;
  // Lowering stops at 0: a count of 0 with delta -1 gives -1, which is stored as 0.
  if (now < 1 && delta < 0) now = 0;
  char text[kListItemBytes];
  FormatGroupLine(text, sizeof text, now, name);
  WinSendMsg(SubscribedListBox, LM_SETITEMTEXT, MPFROMLONG(item), MPFROMP(text));
}

void SetItemText(HWND list, LONG index, const char* text) {
  WinSendMsg(list, LM_SETITEMTEXT, MPFROMLONG(index), MPFROMP(text));
}

void Deselect(HWND list, LONG index) {
  WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(FALSE));
}

// Writes a marker into the first character of an item's text.
void SetMarker(char* text, char marker) {
  // In an empty text the marker overwrites the terminator, so a new one is put behind it first.
  if (text[0] == '\0') text[1] = '\0';
  text[0] = marker;
}

}  // namespace

// ---------------------------------------------------------------- group items

void FormatGroupLine(char* out, std::size_t size, LONG count, const char* name) {
  FormatSubscribedItem(out, size, count < 0 ? 0 : count, name, true);
}

void SetGroupCount(const char* name, LONG count) {
  const LONG item = FindGroupItem(name);
  // A group that has no item in the list is skipped without a message.
  if (item < 0) return;
  char text[kListItemBytes];
  FormatGroupLine(text, sizeof text, count, name);
  SetItemText(SubscribedListBox, item, text);
}

// ---------------------------------------------------------------- list items

bool ArticleListEmpty() {
  return LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0)) <= 0;
}

LONG NextSelectedItem(HWND list, LONG previous) {
  // The search starts behind `previous`, so a caller may deselect that item and still go on from
  // its index. The end comes back as a negative index, which stops the callers' loops.
  return LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(previous), 0));
}

SHORT ArticleInsertPlace(int sortMethod) {
  switch (sortMethod) {
    // For 1 and 2 the list box finds the place by comparing item texts; with other values the
    // items keep the order in which they are inserted.
    case 1: return LIT_SORTASCENDING;
    case 2: return LIT_SORTDESCENDING;
    default: return LIT_END;
  }
}

// ---------------------------------------------------------------- marking

void MarkArticleRead(LONG index) {
  char text[kListItemBytes];
  if (!QueryItemText(ArticleListBox, index, text, sizeof text)) return;
  // Kept so that the item can be put back when the mark table is full.
  const char before = text[0];
  SetMarker(text, kMarkerRead);
  SetItemText(ArticleListBox, index, text);
  const LONG n = ArticleNumberFromItem(text);
  char group[kCurrentGroupBytes];
  bool stored;
  {
    SubscribedTableGuard guard;
    const int record = CurrentGroupRecord(group);
    // The item keeps its "*" in all three cases, but the count stays. Without the HasMark test,
    // marking the same article twice would lower the count twice.
    if (record < 0 || n <= 0 || HasMark(record, n)) return;
    stored = AddReadMark(record, n);
  }
  if (!stored) {
    // No room: the article stays unread, and its item says so.
    text[0] = before;
    SetItemText(ArticleListBox, index, text);
    WinSetWindowText(StatusLine, kTextReadMarksFull);
    return;
  }
  // Reached only when a new mark was stored, so the count and the marks move together. The guard
  // is already released here; the name copied earlier still tells which group it was.
  ChangeGroupCount(group, -1);
}

namespace {

bool Unmark(LONG index, bool deselect) {
  char text[kListItemBytes];
  // Only a read item goes on. A second call finds the blank and stops here, so the count cannot
  // rise twice for one article.
  if (!QueryItemText(ArticleListBox, index, text, sizeof text) || text[0] != kMarkerRead)
    return false;
  text[0] = kMarkerUnread;
  SetItemText(ArticleListBox, index, text);
  if (deselect) Deselect(ArticleListBox, index);
  const LONG n = ArticleNumberFromItem(text);
  char group[kCurrentGroupBytes];
  {
    SubscribedTableGuard guard;
    const int record = CurrentGroupRecord(group);
    // True although no record exists: the result tells that the item's marker changed.
    if (record < 0) return true;
    RemoveReadMark(record, n);
    SubscribedGroup& g = SubscribedTable[record];
    // With startArticle at 500, unmarking 480 brings it down to 480, while unmarking 520 leaves it
    // at 500.
    if (n < g.startArticle) g.startArticle = n;
  }
  ChangeGroupCount(group, +1);
  return true;
}

}  // namespace

bool MarkArticleUnread(LONG index) { return Unmark(index, true); }

bool TakeBackReadMark(LONG index) { return Unmark(index, false); }

LONG FindArticleItem(LONG number) {
  const LONG count = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0));
  char text[kListItemBytes];
  // Item positions say nothing about article numbers, so each text is read until one matches.
  for (LONG i = 0; i < count; ++i)
    if (QueryItemText(ArticleListBox, i, text, sizeof text) && ArticleNumberFromItem(text) == number)
      return i;
  return -1;
}

// ---------------------------------------------------------------- commands

void SaveGroupFile() {
  if (!WriteGroupFile()) WinSetWindowText(StatusLine, kTextCannotSaveGroupFile);
}

void MarkSelectedRead(HWND) {
  if (ArticleListEmpty()) return;
  for (LONG i = NextSelectedItem(ArticleListBox, LIT_FIRST); i >= 0;
       i = NextSelectedItem(ArticleListBox, i)) {
    MarkArticleRead(i);
    // MarkArticleRead leaves the selection alone, so it is cleared here; the next search starts
    // from i and is not disturbed.
    Deselect(ArticleListBox, i);
  }
  // Written once after the loop, not once for each article.
  SaveGroupFile();
}

void MarkSelectedUnread(HWND) {
  if (ArticleListEmpty()) return;
  // Selected items without "*" are passed over and stay selected; the walk still ends, since each
  // search starts behind i.
  for (LONG i = NextSelectedItem(ArticleListBox, LIT_FIRST); i >= 0;
       i = NextSelectedItem(ArticleListBox, i))
    MarkArticleUnread(i);
  SaveGroupFile();
}

// The selection plays no part in these two: the whole list is rebuilt instead of being changed
// item by item.
void MarkAllRead(HWND) { ReloadArticleList(ReloadMode::AllRead); }
void MarkAllUnread(HWND) { ReloadArticleList(ReloadMode::AllUnread); }
