// The reading keys: "n" opens the next unread article, "p" the article
// before the current one, and Space pages down in the view, opening the
// next unread article once the end is in sight.
#include "app/command_handlers.h"
#include "app/read_state.h"
#include "data/article_table.h"
#include "platform/pm/pm.h"
#include "shell/windows.h"

#include <cstdlib>

namespace {

inline constexpr char kTextNoUnread[] = "No unread articles.";

LONG ItemCount() { return LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0)); }

// Where reading stands in the list: the item of the article last opened,
// else the first selected item; -1 when there is neither.
LONG CurrentItem() {
  char number[kCurrentArticleBytes];
  CopyCurrentArticle(number, sizeof number);
  const LONG item = number[0] ? FindArticleItem(std::atol(number)) : -1;
  return item >= 0 ? item : NextSelectedItem(ArticleListBox, LIT_FIRST);
}

void OpenItem(HWND hwndMain, LONG index) {
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
  OpenSelectedArticle(hwndMain);
}

bool IsUnread(LONG index) {
  char text[kListItemBytes];
  return QueryItemText(ArticleListBox, index, text, sizeof text) && text[0] != kMarkerRead;
}

}  // namespace

// After the current item, then round from the top of the list to it.
void OpenNextUnread(HWND hwndMain) {
  const LONG count = ItemCount();
  const LONG from = CurrentItem();
  for (LONG step = 1; step <= count; ++step) {
    const LONG i = (from + step) % count;
    if (i < 0) continue;
    if (IsUnread(i)) {
      OpenItem(hwndMain, i);
      return;
    }
  }
  WinSetWindowText(StatusLine, kTextNoUnread);
}

void OpenPreviousArticle(HWND hwndMain) {
  const LONG from = CurrentItem();
  if (from > 0) OpenItem(hwndMain, from - 1);
}

void PageOrNextUnread(HWND hwndMain) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus != ArticleView && focus != ArticleListBox) return;
  if (!WinSendMsg(ArticleView, MLM_PAGEDOWN, 0, 0)) OpenNextUnread(hwndMain);
}
