/*
 * Holds the open group's articles in one fixed array, hands out copies of them, and turns a record
 * into a list line and a list line back into its article number. A load replaces the array in one
 * step under the table's lock, and the lookups copy entries out under that same lock, so a reader
 * sees either the old table or the new one. The current group and article names have a separate
 * lock. List lines are built by column, and the two parsers at the end rely on the blank that
 * always follows the number.
 */
#include "data/article_table.h"

#include "data/encoded_words.h"
#include "data/text_lines.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "data/settings.h"

ArticleRecord ArticleTable[kMaxArticles];
// Atomic, so the count can be read without the lock; reading the entries themselves still needs
// it.
std::atomic<LONG> articleCount{0};

char currentGroup[kCurrentGroupBytes] = {};
char currentArticle[kCurrentArticleBytes] = {};
std::atomic<LONG> currentGroupIndex{-1};

namespace {

std::mutex currentValuesMutex;
// The group the table was filled for; under the table's lock.
char tableGroup[kCurrentGroupBytes] = {};

void PadTo(std::string& text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
}

}  // namespace

// The mutex is not recursive: code that holds an ArticleTableGuard must not call a function here
// that takes one, or it deadlocks.
std::mutex& ArticleTableMutex() {
  static std::mutex mutex;
  return mutex;
}

void CutToField(std::string& text, std::size_t chars) {
  if (text.size() > chars) text.resize(chars);
}

void ReplaceArticleTable(ArticleRecord* records, std::size_t count) {
  if (count > kMaxArticles) count = kMaxArticles;
  ArticleTableGuard guard;
  // The caller's first `count` records are left moved-from, and their texts should not be relied
  // on afterwards.
  for (std::size_t k = 0; k < count; ++k) ArticleTable[k] = std::move(records[k]);
  // Entries past the new count keep old texts that nothing reads; their
  // memory goes back, so a small group after a big one costs little.
  const LONG old = articleCount.load();
  // Going from 20000 articles to 300 resets entries 300 to 19999; when the table grows, the loop
  // does not run.
  for (std::size_t k = count; k < static_cast<std::size_t>(old); ++k) ArticleTable[k] = ArticleRecord{};
  articleCount = static_cast<LONG>(count);
}

void RebuildArticleTable(std::size_t count, const std::function<void(std::size_t, ArticleRecord&)>& make) {
  if (count > kMaxArticles) count = kMaxArticles;
  ArticleTableGuard guard;
  const LONG old = articleCount.load();
  try {
    // make() runs with the table locked, so it must not call the lookups. The entry still holds
    // the previous article, so make() has to set every field, threadDepth included.
    for (std::size_t k = 0; k < count; ++k) make(k, ArticleTable[k]);
  } catch (...) {
    // Half made over the old entries: neither table, so none.
    articleCount = 0;
    throw;
  }
  for (std::size_t k = count; k < static_cast<std::size_t>(old); ++k) ArticleTable[k] = ArticleRecord{};
  articleCount = static_cast<LONG>(count);
}

void SetArticleTableGroup(const char* name) {
  ArticleTableGuard guard;
  CopyText(tableGroup, sizeof tableGroup, name, kCurrentGroupChars);
}

bool ArticleTableHolds(const char* name) {
  ArticleTableGuard guard;
  // The comparison is exact, case included; a null name matches nothing.
  return name && std::strcmp(tableGroup, name) == 0;
}

bool FindArticleRecord(const char* number, ArticleRecord& out) {
  if (!number) return false;
  ArticleTableGuard guard;
  const LONG count = articleCount.load();
  for (LONG k = 0; k < count; ++k) {
    // Numbers are compared as text, so "007" does not find "7".
    if (ArticleTable[k].number == number) {
      out = ArticleTable[k];
      return true;
    }
  }
  return false;
}

bool CopyArticleRecord(LONG index, ArticleRecord& out) {
  ArticleTableGuard guard;
  // Checked under the lock, as a reload may have shrunk the table since the caller obtained its
  // index.
  if (index < 0 || index >= articleCount.load()) return false;
  out = ArticleTable[index];
  return true;
}

// Both texts are taken under one lock and so belong to the same table. They are first and last by
// position, which need not be the lowest and highest number.
void ArticleTableRange(std::string& first, std::string& last) {
  ArticleTableGuard guard;
  const LONG count = articleCount.load();
  first = count > 0 ? ArticleTable[0].number : std::string();
  last = count > 0 ? ArticleTable[count - 1].number : std::string();
}

void SetCurrentGroup(const char* name) {
  std::lock_guard<std::mutex> lock(currentValuesMutex);
  CopyText(currentGroup, sizeof currentGroup, name, kCurrentGroupChars);
}

void SetCurrentArticle(const char* number) {
  std::lock_guard<std::mutex> lock(currentValuesMutex);
  CopyText(currentArticle, sizeof currentArticle, number, sizeof currentArticle - 1);
}

void CopyCurrentGroup(char* out, std::size_t size) {
  std::lock_guard<std::mutex> lock(currentValuesMutex);
  CopyText(out, size, currentGroup, sizeof currentGroup - 1);
}

void CopyCurrentArticle(char* out, std::size_t size) {
  std::lock_guard<std::mutex> lock(currentValuesMutex);
  CopyText(out, size, currentArticle, sizeof currentArticle - 1);
}

namespace {

// Appends `subject` (its leading blank kept) without the "re:" prefixes
// after it.
void AppendWithoutReplyPrefixes(std::string& out, std::string_view subject) {
  std::size_t at = subject.empty() || subject[0] != ' ' ? 0 : 1;
  const std::size_t start = at;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // `at` never passes the end, so the unsigned subtraction cannot wrap. For " Re: re:Hello" it
  // goes from 1 to 5 to 8, and the result is " Hello".
  while (subject.size() - at >= 3 && lower(subject[at]) == 'r' && lower(subject[at + 1]) == 'e' &&
         subject[at + 2] == ':') {
    at += 3;
    if (at < subject.size() && subject[at] == ' ') ++at;
  }
  out.append(subject.substr(0, start));
  out.append(subject.substr(at));
}

}  // namespace

void AppendArticleLine(std::string& item, char marker, const ArticleRecord& r, int sortMethod) {
  // Columns are measured from here, not from the start of the buffer, which may already hold other
  // items.
  const std::size_t begin = item.size();
  item += marker;
  item += r.number;
  // The marker counts towards the column: a 7-digit number gets one blank, while an 8-digit one
  // fills all 9 characters.
  PadTo(item, begin + kItemNumberColumn);
  // A number that fills its column still ends at a blank: run on into the
  // lines text it would be read back as another article's number.
  if (item.back() != ' ') item += ' ';
  item += r.lines;
  PadTo(item, begin + kItemLinesColumn);
  // A depth-1 reply with subject " Re: Hi" by Bob ends in " -->Re: Hi (Bob)". At depth 0 the
  // subject is shown with its own prefixes.
  const bool replyArrows = sortMethod == SortThreaded && r.threadDepth > 0;
  if (replyArrows) {
    for (LONG d = 0; d < r.threadDepth; ++d) item += " -->";
    item += "Re:";
  }
  if (sortMethod == SortThreads)
    for (LONG d = 0; d < std::min<LONG>(r.threadDepth, kMaxThreadArrows); ++d) item += " -->";
  // A reply prefix that stood inside an encoded word was counted in the
  // depth when the threads were sorted: the arrows stand for it already.
  if (!replyArrows) AppendHeaderText(item, r.subject);
  else if (IsPlainHeaderText(r.subject)) AppendWithoutReplyPrefixes(item, r.subject);
  else AppendWithoutReplyPrefixes(item, DecodeHeaderText(r.subject));
  item += " (";
  AppendHeaderText(item, r.author);
  item += ')';
}

std::string FormatArticleLine(char marker, const ArticleRecord& r, int sortMethod) {
  std::string item;
  // Only an estimate to save reallocations; arrows or decoded text may still make the string grow.
  item.reserve(kItemLinesColumn + r.subject.size() + r.author.size() + 16);
  AppendArticleLine(item, marker, r, sortMethod);
  return item;
}

void FormatArticleLine(char* out, std::size_t size, char marker, const ArticleRecord& record,
                       int sortMethod) {
  const std::string item = FormatArticleLine(marker, record, sortMethod);
  CopyText(out, size, item.c_str(), item.size());
}

LONG ArticleNumberFromItem(const char* item) {
  if (!item || item[0] == '\0') return 0;
  long long value = 0;
  for (const char* p = item + 1; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Testing after each digit keeps `value` far from overflow however long the number is:
    // 2147483647 is returned, 2147483648 gives 0.
    if (value > 0x7fffffff) return 0;
  }
  return static_cast<LONG>(value);
}

void ArticleNumberTextFromItem(const char* item, char* out, std::size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  // An empty item has no character after the marker position, so reading from item + 1 would run
  // past its terminator.
  if (!item || item[0] == '\0') return;
  const char* start = item + 1;
  std::size_t n = 0;
  while (start[n] != '\0' && start[n] != ' ') ++n;
  // One byte is kept for the terminator: a 20-byte buffer takes at most 19 characters.
  if (n > size - 1) n = size - 1;
  std::memcpy(out, start, n);
  out[n] = '\0';
}
