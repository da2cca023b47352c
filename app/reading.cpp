// Opening a group and an article, and what the rest of the window asks
// about the open group.
#include "app/command_handlers.h"
#include "app/main_window.h"
#include "app/notifications.h"
#include "app/read_state.h"
#include "articles/article_worker.h"
#include "articles/header_worker.h"
#include "data/article_table.h"
#include "data/subscribed_table.h"
#include "platform/pm/pm.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

inline constexpr char kTextLoadingArticleMain[] = "Loading article.";
inline constexpr char kTextRetrievingArticle[] = "Retrieving Article";

// The article opened last, and whether opening it gave it its read mark: a
// fetch of it that fails takes back only that mark.
struct OpenedArticle {
  char group[kCurrentGroupBytes] = {};
  // OnArticleFailed compares this with the number the failure carries, so a late failure for an
  // article opened earlier does not match.
  LONG number = 0;
  bool markGiven = false;
};
// Written by OpenSelectedArticle and consulted by OnArticleFailed; only the latest opening is
// remembered.
OpenedArticle g_opened;

// Cuts text that does not fit and still ends it with a zero; a size of 0 or less leaves the buffer
// untouched.
void CopyOut(char* out, int size, const std::string& text) {
  if (size > 0) std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

}  // namespace

// When no item text can be had, it returns before the current group, the status line or the list
// has changed.
void OpenSelectedGroup(HWND hwndMain, const char* statusText) {
  char text[kListItemBytes];
  if (!QueryItemText(SubscribedListBox, NextSelectedItem(SubscribedListBox, LIT_FIRST), text,
                     sizeof text))
    return;
  char name[kCurrentGroupBytes];
  GroupNameFromItem(text, name, sizeof name);
  SetCurrentGroup(name);
  WinSetWindowText(StatusLine, statusText);
  WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
  StartHeaderWorker(hwndMain);
}

void OpenSelectedArticle(HWND hwndMain) {
  const LONG index = NextSelectedItem(ArticleListBox, LIT_FIRST);
  if (index < 0) return;
  WinSetWindowText(StatusLine, kTextLoadingArticleMain);
  char text[kListItemBytes];
  QueryItemText(ArticleListBox, index, text, sizeof text);
  // Taken before MarkArticleRead, because afterwards a mark given now could not be told from one
  // that was there already.
  const bool wasRead = text[0] == kMarkerRead;
  MarkArticleRead(index);
  QueryItemText(ArticleListBox, index, text, sizeof text);
  // The record is complete before the worker starts, so a failure of this fetch finds its own
  // group, number and mark.
  CopyCurrentGroup(g_opened.group, sizeof g_opened.group);
  g_opened.number = ArticleNumberFromItem(text);
  g_opened.markGiven = !wasRead;
  char number[kCurrentArticleBytes];
  ArticleNumberTextFromItem(text, number, sizeof number);
  SetCurrentArticle(number);
  StartArticleWorker(hwndMain);
  WinSetWindowText(StatusLine, kTextRetrievingArticle);
  SaveGroupFile();
}

void QueryCurrentArticle(char* number, int size) {
  if (size > 0) CopyCurrentArticle(number, static_cast<std::size_t>(size));
}

void QueryArticleRange(char* first, char* last, int size) {
  std::string a, b;
  ArticleTableRange(a, b);
  CopyOut(first, size, a);
  CopyOut(last, size, b);
}

MRESULT OnArticleFailed(MPARAM number) {
  const LONG n = LONGFROMMP(number);
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  // Suppose 120 is opened and then 121 in the same group: a failure for 120 meets number 121 here
  // and changes nothing. The group is compared too, since the same number can occur in another
  // group.
  if (!g_opened.markGiven || n != g_opened.number || std::strcmp(group, g_opened.group) != 0) return 0;
  // Cleared first, so a second failure for the same opening takes nothing back.
  g_opened.markGiven = false;
  // The item is looked up by number rather than by a remembered index; if it is not in the list,
  // the group file is not written.
  const LONG item = FindArticleItem(n);
  if (item >= 0 && TakeBackReadMark(item)) WriteGroupFile();
  return 0;
}
