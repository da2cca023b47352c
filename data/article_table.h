// The articles of the open group, the values that tell the workers which
// group and article to act on, and the text of an ArticleListBox item.
//
// The header loader fills the table on its own thread while the main thread
// reads it (read-mark rebuilds, the kill-file dialog, the compose window).
// Whoever reads entries holds an ArticleTableGuard while doing so and copies
// what it needs; never hold it while sending to a window. The lookups below
// take the lock themselves.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "data/article_limits.h"
#include "platform/types.h"

// Each text field holds at most this many characters; longer texts are cut.
constexpr std::size_t kArticleFieldChars = 999;
// currentGroup holds a name of at most 179 characters in 200 bytes.
constexpr std::size_t kCurrentGroupBytes = 200;
constexpr std::size_t kCurrentGroupChars = 179;
// currentArticle holds at most 19 characters.
constexpr std::size_t kCurrentArticleBytes = 20;

// Where the columns of an article-list item end.
constexpr std::size_t kItemNumberColumn = 9;
constexpr std::size_t kItemLinesColumn = 15;

// In the "Threads" order an item shows one " -->" per level of its reply
// depth, at most this many, so the subject of a deep reply stays in sight.
constexpr LONG kMaxThreadArrows = 16;

// Marker characters of an article-list item.
constexpr char kMarkerUnread = ' ';
constexpr char kMarkerRead = '*';
constexpr char kMarkerOffline = '#';

// One article. The texts are kept only as long as they are (a table of
// 25000 fixed 1000-byte fields would hold 100 MB for mostly short texts).
struct ArticleRecord {
  std::string number;   // as the server gave it
  std::string subject;  // filled by the header loader it begins with a blank
  std::string author;
  std::string lines;
  LONG threadDepth = 0;  // reply prefixes taken off, in threaded order
};

extern ArticleRecord ArticleTable[kMaxArticles];
// Entries 0 .. articleCount - 1 are valid.
extern std::atomic<LONG> articleCount;

std::mutex& ArticleTableMutex();
class ArticleTableGuard {
 public:
  ArticleTableGuard() : lock_(ArticleTableMutex()) {}

 private:
  std::lock_guard<std::mutex> lock_;
};

// Cuts a text to the length a table field holds.
void CutToField(std::string& text, std::size_t chars = kArticleFieldChars);

// Replaces the table with `count` records taken (moved) from `records`, at
// most kMaxArticles; articleCount follows. One step under the table's lock.
void ReplaceArticleTable(ArticleRecord* records, std::size_t count);
// Replaces the table with `count` entries (at most kMaxArticles), entry k
// made by make(k, entry) over the entry it replaces, whose texts' memory is
// used again rather than given back and asked for anew; articleCount
// follows. One step under the table's lock.
void RebuildArticleTable(std::size_t count, const std::function<void(std::size_t, ArticleRecord&)>& make);

// The group whose header load filled the table last. A load that ends early
// (no such group, no connection) leaves the table and the header files of
// the group before, while currentGroup already names the new one.
void SetArticleTableGroup(const char* name);
// Whether the table holds the articles of group `name`.
bool ArticleTableHolds(const char* name);

// A copy of the first entry whose number text equals `number`; false (and
// `out` untouched) when no valid entry matches.
bool FindArticleRecord(const char* number, ArticleRecord& out);
// A copy of entry `index`; false when it is not a valid entry.
bool CopyArticleRecord(LONG index, ArticleRecord& out);
// The number texts of the first and the last entry; empty when there are none.
void ArticleTableRange(std::string& first, std::string& last);

// ---------------------------------------------------------------- current values

// The open group's bare name, written by the main thread only (through
// SetCurrentGroup); workers take a copy when they start.
extern char currentGroup[kCurrentGroupBytes];
// The number text of the article last opened.
extern char currentArticle[kCurrentArticleBytes];
// The index in SubscribedTable of the group the last header load was for;
// -1 when it was not subscribed.
extern std::atomic<LONG> currentGroupIndex;

// Sets the value, cut to its limit, as one step against the copies below.
void SetCurrentGroup(const char* name);
void SetCurrentArticle(const char* number);
// Copies the value as it is now into `out` (cut to size - 1, terminated).
void CopyCurrentGroup(char* out, std::size_t size);
void CopyCurrentArticle(char* out, std::size_t size);

// ---------------------------------------------------------------- list items

// The ArticleListBox item of `record`: the marker, the number padded to 9
// characters (a longer number is followed by one blank, so that it ends at
// a blank like any other), the lines text padded to 15, in threaded order (sortMethod 3)
// one " -->" per level of threadDepth and "Re:", the subject, " (", the
// author and ")"; in the "Threads" order (4) one " -->" per level (at most
// kMaxThreadArrows) before the subject as it stands. Subject and author are
// shown with their encoded words decoded.
std::string FormatArticleLine(char marker, const ArticleRecord& record, int sortMethod);
// The same item appended to `item`, so that many items can share one buffer.
void AppendArticleLine(std::string& item, char marker, const ArticleRecord& record, int sortMethod);
// The same into a buffer, cut to size - 1 characters and terminated.
void FormatArticleLine(char* out, std::size_t size, char marker, const ArticleRecord& record,
                       int sortMethod);

// The article number of an item: the decimal number after the marker; 0 when
// there is none (or it does not fit).
LONG ArticleNumberFromItem(const char* item);
// The number text of an item: from its second character up to the first
// blank, cut to size - 1 characters (currentArticle takes it).
void ArticleNumberTextFromItem(const char* item, char* out, std::size_t size);
