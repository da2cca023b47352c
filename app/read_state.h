// The read state of the open group's articles as the main window keeps it:
// the marker of each ArticleListBox item, the read marks and startArticle of
// the group's record, and the unread count in its SubscribedListBox item.
//
// Main thread only. The record is the one of currentGroup; when there is
// none, only the item markers change. None of these writes group.sub: the
// commands that call them do, once, after their last item.
#pragma once
#include <cstddef>

#include "platform/types.h"
#include "data/subscribed_table.h"
#include "shell/list_items.h"

// Shown when a group's mark table has no room for one more read mark.
inline constexpr char kTextReadMarksFull[] = "Too many read marks in this group; the article stays unread.";

// Rewrites group.sub from the table; says so on StatusLine when it cannot.
// Main thread only.
void SaveGroupFile();


// The SubscribedListBox item of a group: the count left-aligned in 5
// characters, the name and one blank.
void FormatGroupLine(char* out, std::size_t size, LONG count, const char* name);

// Writes the group's item again with `count` (below 0 shows 0).
void SetGroupCount(const char* name, LONG count);

// The next selected item of `list` after `previous` (LIT_FIRST: the first);
// LIT_NONE after the last.
LONG NextSelectedItem(HWND list, LONG previous);
// The commands that walk the selected articles do nothing at all then.
bool ArticleListEmpty();

// Item `index` of ArticleListBox gets "*"; its number joins the record's
// marks and the group's count goes down by one (never below 0) unless it
// was marked already.
void MarkArticleRead(LONG index);
// An item marked "*" gets its blank back and is deselected; the record's
// marks of its number are removed, startArticle comes down to it when it
// lay below, and the count goes up by one. False (nothing changed) for an
// item without "*".
bool MarkArticleUnread(LONG index);
// The same, the item keeping its selection: a fetch that failed takes back
// the mark its opening gave.
bool TakeBackReadMark(LONG index);
// The ArticleListBox item of article `number`; -1 when there is none.
LONG FindArticleItem(LONG number);

// The article list rebuilt from ArticleTable (all read: the articles not
// marked come back with "*", the marked ones go, and startArticle moves one
// past the highest) or from the group's header file (all unread: every article
// with a blank, the marks and startArticle cleared). Kill patterns are not
// applied. Refused while a header load runs, which fills the same list.
enum class ReloadMode { AllRead, AllUnread };
void ReloadArticleList(ReloadMode mode);

// The place LM_INSERTITEM takes for an article item in sort order `sortMethod`.
SHORT ArticleInsertPlace(int sortMethod);
