// Mark All Read and Mark All Unread: the article list rebuilt whole.
#include "app/read_state.h"

#include "shell/flags.h"
#include "app/main_window.h"
#include "articles/header_sections.h"
#include "articles/header_worker.h"
#include "articles/thread_sort.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The items, in the order built, into ArticleListBox at the place the sort
// order says - in one call, so the list redraws once.
void InsertItems(const std::vector<std::string>& items, int sortMethod) {
  if (items.empty()) return;
  std::vector<const char*> texts;
  texts.reserve(items.size());
  for (const std::string& item : items) texts.push_back(item.c_str());
  LBOXINFO info{ArticleInsertPlace(sortMethod), static_cast<ULONG>(texts.size()), 0, 0};
  WinSendMsg(ArticleListBox, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(texts.data()));
}

// Changes the group's record, when it has one, as one step.
template <class Change>
void ChangeRecord(const char* group, Change change) {
  SubscribedTableGuard guard;
  const int record = FindSubscribedGroup(group);
  if (record >= 0) change(SubscribedTable[record]);
}

// The record's non-zero marks, sorted for the look-ups.
std::vector<LONG> SortedMarks(const char* group) {
  std::vector<LONG> marks;
  SubscribedTableGuard guard;
  const int record = FindSubscribedGroup(group);
  if (record < 0) return marks;
  const SubscribedGroup& g = SubscribedTable[record];
  for (LONG i = 0; i < g.readMarkCount; ++i)
    if (g.readMarks[i] != 0) marks.push_back(g.readMarks[i]);
  std::sort(marks.begin(), marks.end());
  return marks;
}

// Every article not marked comes back with "*"; the group is caught up past
// the highest article loaded, which is read now as well. The marks are
// cleared, so a marked article above the highest unmarked one would
// otherwise come back unread.
void ReloadAllRead(const char* group, int sortMethod) {
  const std::vector<LONG> marks = SortedMarks(group);
  std::vector<std::string> items;
  LONG highest = 0;
  {
    ArticleTableGuard guard;
    const LONG count = articleCount;
    items.reserve(static_cast<std::size_t>(count));
    for (LONG k = 0; k < count; ++k) {
      const ArticleRecord& a = ArticleTable[k];
      const LONG n = std::atol(a.number.c_str());
      highest = std::max(highest, n);
      if (std::binary_search(marks.begin(), marks.end(), n)) continue;
      items.push_back(FormatArticleLine(kMarkerRead, a, sortMethod));
    }
  }
  InsertItems(items, sortMethod);
  ChangeRecord(group, [highest](SubscribedGroup& g) {
    if (highest > 0 && highest >= g.startArticle) g.startArticle = highest + 1;
    g.readMarkCount = 0;
  });
  SetGroupCount(group, 0);
}

// The table read again from the group's header file, every article unread.
void ReloadAllUnread(const char* group, int sortMethod) {
  const bool threaded = sortMethod == SortThreaded || sortMethod == SortThreads;
  const bool fromSort = threaded && TextFile(kSortFileName, TextFile::Read).isOpen();
  LoadArticleTable(fromSort ? kSortFileName : kHeaderFileName, threaded);
  std::vector<std::string> items;
  LONG count = 0;
  {
    ArticleTableGuard guard;
    count = articleCount;
    items.reserve(static_cast<std::size_t>(count));
    for (LONG k = 0; k < count; ++k)
      items.push_back(FormatArticleLine(kMarkerUnread, ArticleTable[k], sortMethod));
  }
  InsertItems(items, sortMethod);
  ChangeRecord(group, [](SubscribedGroup& g) {
    g.readMarkCount = 0;
    g.startArticle = 0;
  });
  SetGroupCount(group, count);
}

}  // namespace

void ReloadArticleList(ReloadMode mode) {
  // A running load fills the same list and table.
  if (HeaderBusy != 0) {
    WinSetWindowText(StatusLine, kTextBusyLoadingOtherGroup);
    return;
  }
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  // After an open that failed, the table and header.txt still hold the group
  // before; rebuilt under this group's name they would catch it up to the
  // other group's numbers or clear its marks.
  if (!ArticleTableHolds(group)) return;
  WinEnableWindowUpdate(ArticleListBox, FALSE);
  WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
  const int sortMethod = settings.sortMethod;
  if (mode == ReloadMode::AllRead)
    ReloadAllRead(group, sortMethod);
  else
    ReloadAllUnread(group, sortMethod);
  WinEnableWindowUpdate(ArticleListBox, TRUE);
  SaveGroupFile();
}
