// The Find Message dialog: Find, Find Next, Read, UUDecode, Done and Help.
#include "app/find_message_dialog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "app/command_handlers.h"
#include "uudecode/uudecode_worker.h"
#include "shell/flags.h"
#include "app/main_window.h"
#include "app/read_state.h"
#include "articles/article_worker.h"
#include "articles/message_search.h"
#include "data/article_table.h"
#include "data/subscribed_table.h"
#include "platform/pm/pm.h"
#include "resources/article_dialog_ids.h"
#include "resources/resource_ids.h"
#include "uudecode/decode_queue.h"

namespace {

// The entry field takes at most this many characters.
constexpr SHORT kFindEntryLimit = 256;

constexpr const char* kTextLoadingArticle = "Loading article.";
constexpr const char* kTextRetrievingArticle = "Retrieving Article";

// Each open dialog's search, by its handle.
std::map<HWND, MessageSearch>& Searches() {
  static std::map<HWND, MessageSearch> searches;
  return searches;
}

// ArticleListBox's items as the search reads them, whole.
class ArticleListItems : public SearchItems {
 public:
  LONG count() const override { return LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0)); }
  std::string text(LONG index) const override {
    const LONG length = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMTEXTLENGTH,
                                              MPFROMSHORT(static_cast<SHORT>(index)), 0));
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LONG got = LONGFROMMR(WinSendMsg(
        ArticleListBox, LM_QUERYITEMTEXT,
        MPFROM2SHORT(static_cast<SHORT>(index), static_cast<SHORT>(std::min<LONG>(length + 1, 0x7fff))),
        MPFROMP(text.data())));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }
};

// A hit becomes the list's top item and is selected beside any others.
void ShowFound(LONG index) {
  if (index < 0) return;
  WinSendMsg(ArticleListBox, LM_SETTOPINDEX, MPFROMLONG(index), 0);
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
}

void InitFindMessage(HWND dlg) {
  Searches()[dlg] = MessageSearch{};
  WinSendDlgItemMsg(dlg, DID_FIND_MESSAGE_PATTERN, EM_SETTEXTLIMIT, MPFROMSHORT(kFindEntryLimit), 0);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_FIND_MESSAGE_PATTERN));
}

void OnFind(HWND dlg) {
  char entry[kSearchPatternChars + 1] = {};
  WinQueryDlgItemText(dlg, DID_FIND_MESSAGE_PATTERN, sizeof entry, entry);
  ShowFound(Searches()[dlg].find(ArticleListItems{}, entry));
}

// Looks for the pattern of the last Find, not what the field holds now.
void OnFindNext(HWND dlg) {
  MessageSearch& search = Searches()[dlg];
  if (search.found() >= 0)
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(search.found()), MPFROMLONG(FALSE));
  ShowFound(search.findNext(ArticleListItems{}));
}

// The first selected article gets "*", counts as read and is deselected;
// LIT_NONE when nothing is selected (or the list is empty).
LONG TakeFirstSelected() {
  const LONG index = NextSelectedItem(ArticleListBox, LIT_FIRST);
  if (index < 0) return LIT_NONE;
  MarkArticleRead(index);
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(FALSE));
  return index;
}

// group.sub follows every change of the read marks, connected or not, as it
// does after the main window's own commands: a mark made offline would
// otherwise be lost at the end of the run.
void SaveReadMarks() { SaveGroupFile(); }

void OnRead(HWND) {
  if (NextSelectedItem(ArticleListBox, LIT_FIRST) < 0) return;
  WinSetWindowText(StatusLine, kTextLoadingArticle);
  const LONG index = TakeFirstSelected();
  char text[kListItemBytes];
  QueryItemText(ArticleListBox, index, text, sizeof text);
  char number[kCurrentArticleBytes];
  ArticleNumberTextFromItem(text, number, sizeof number);
  SetCurrentArticle(number);
  StartArticleWorker(MainWindow);
  SaveReadMarks();
  WinSetWindowText(StatusLine, kTextRetrievingArticle);
  SaveOnExit = 1;
}

// The first selected article joins the decode queue unless a line there
// shows the same text; the decode worker reports to the main window.
void OnUudecode(HWND) {
  const LONG index = TakeFirstSelected();
  if (index < 0) return;
  char text[kDecodeDisplayChars + 2] = {};
  QueryItemText(ArticleListBox, index, text, sizeof text);
  const char* display = text[0] ? text + 1 : text;
  char number[kDecodeNumberBytes];
  const std::size_t n = std::min(std::strcspn(display, " "), sizeof number - 1);
  std::memcpy(number, display, n);
  number[n] = '\0';
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  const bool full = EnqueueDecodeEntry(display, number, group) == EnqueueResult::Full;
  WinSetWindowText(DecodeStatusLine, full ? kTextDecodeQueueFull : kTextQueuingArticle);
  if (DecodeBusy == 0) StartUUDecodeWorker(MainWindow);
  SaveReadMarks();
}

void CloseFindMessage(HWND dlg) { WinDestroyWindow(dlg); }

void OnDestroy(HWND dlg) {
  Searches().erase(dlg);
  if (FindMessageDialog == dlg) FindMessageDialog = NULLHANDLE;
}

MRESULT OnCommand(HWND dlg, MPARAM mp1) {
  switch (static_cast<USHORT>(SHORT1FROMMP(mp1))) {
    case DID_FIND_MESSAGE_FIND: OnFind(dlg); break;
    case DID_FIND_MESSAGE_NEXT: OnFindNext(dlg); break;
    case DID_FIND_MESSAGE_READ: OnRead(dlg); break;
    case DID_FIND_MESSAGE_UUDECODE: OnUudecode(dlg); break;
    // There is no help text: Help closes the dialog as Done does.
    case DID_FIND_MESSAGE_DONE:
    case DID_FIND_MESSAGE_HELP:
    case DID_CANCEL: CloseFindMessage(dlg); break;
    default: break;
  }
  return 0;
}

}  // namespace

MRESULT FindMessageDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitFindMessage(dlg); return MRFROMLONG(TRUE);
    case WM_COMMAND: return OnCommand(dlg, mp1);
    case WM_CLOSE: CloseFindMessage(dlg); return 0;
    case WM_DESTROY: OnDestroy(dlg); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

// Each use opens a new dialog, owned by the desktop so that the main window
// stays usable beside it.
void OpenFindMessageDialog(HWND) {
  FindMessageDialog =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, FindMessageDlgProc, NULLHANDLE, DLG_FIND_MESSAGE, nullptr);
}
