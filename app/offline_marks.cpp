// Marking articles for the next offline download: each gets "#" and a line
// of tidewell.oft names its group and number.
#include "app/command_handlers.h"
#include "app/main_window.h"
#include "app/read_state.h"
#include "data/article_table.h"
#include "offline/offline_marks_file.h"
#include "platform/pm/pm.h"

#include <vector>

namespace {

// Item `index` gets "#" and is deselected; its number joins `numbers`.
void MarkItem(LONG index, std::vector<long>& numbers) {
  char text[kListItemBytes];
  if (!QueryItemText(ArticleListBox, index, text, sizeof text)) return;
  if (text[0] == '\0') text[1] = '\0';
  text[0] = kMarkerOffline;
  WinSendMsg(ArticleListBox, LM_SETITEMTEXT, MPFROMLONG(index), MPFROMP(text));
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(FALSE));
  numbers.push_back(static_cast<long>(ArticleNumberFromItem(text)));
}

// The items show "#" even when the marks file cannot be written.
void RecordMarks(const std::vector<long>& numbers) {
  if (numbers.empty()) return;
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  AppendOfflineMarks(group, numbers);
}

}  // namespace

void MarkSelectedForOffline(HWND) {
  if (ArticleListEmpty()) return;
  std::vector<long> numbers;
  for (LONG i = NextSelectedItem(ArticleListBox, LIT_FIRST); i >= 0;
       i = NextSelectedItem(ArticleListBox, i))
    MarkItem(i, numbers);
  RecordMarks(numbers);
}

// Every article of the list, as if all were selected.
void MarkAllForOffline(HWND) {
  const LONG count = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0));
  if (count <= 0) return;
  std::vector<long> numbers;
  for (LONG i = 0; i < count; ++i) MarkItem(i, numbers);
  RecordMarks(numbers);
}
