// Marking articles for the next offline download: each gets "#" and a line
// of tidewell.oft names its group and number.
#include "app/command_handlers.h"
#include "app/main_window.h"
#include "app/read_state.h"
#include "data/article_table.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

namespace {

inline constexpr char kOfflineMarksFileName[] = "tidewell.oft";

// Item `index` gets "#" and is deselected; its line goes to `marks` when
// the file is open.
void MarkItem(LONG index, TextFile& marks, const char* group) {
  char text[kListItemBytes];
  if (!QueryItemText(ArticleListBox, index, text, sizeof text)) return;
  if (text[0] == '\0') text[1] = '\0';
  text[0] = kMarkerOffline;
  WinSendMsg(ArticleListBox, LM_SETITEMTEXT, MPFROMLONG(index), MPFROMP(text));
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(FALSE));
  if (marks) marks.printf("%s %ld\n", group, static_cast<long>(ArticleNumberFromItem(text)));
}

}  // namespace

void MarkSelectedForOffline(HWND) {
  if (ArticleListEmpty()) return;
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  TextFile marks(kOfflineMarksFileName, TextFile::Append);
  for (LONG i = NextSelectedItem(ArticleListBox, LIT_FIRST); i >= 0;
       i = NextSelectedItem(ArticleListBox, i))
    MarkItem(i, marks, group);
}

// Every article of the list, as if all were selected.
void MarkAllForOffline(HWND) {
  const LONG count = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0));
  if (count <= 0) return;
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  TextFile marks(kOfflineMarksFileName, TextFile::Append);
  for (LONG i = 0; i < count; ++i) MarkItem(i, marks, group);
}
