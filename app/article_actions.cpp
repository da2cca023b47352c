// The current article's other actions: printing its body, viewing its
// header, and opening a web address selected in it.
#include <cstring>

#include "app/command_handlers.h"
#include "articles/article_worker.h"
#include "data/settings.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "resources/article_action_ids.h"
#include "platform/os/thread.h"
#include "resources/resource_ids.h"
#include "shell/flags.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace {

constexpr const char* kPrinterDevice = "prn";
constexpr const char* kTextPrintingFailed = "Printing failed.";
constexpr const char* kTextSelectAddress = "Select a web address first.";
constexpr const char* kTextAddressIsOption = "A web address cannot begin with \"-\".";
constexpr const char* kTextBrowserFailed = "The web browser could not be started.";
constexpr const char* kBrowserTitle = "Web Browser";
// The selection taken as an address: 499 characters and a terminator.
constexpr std::size_t kAddressBytes = 500;
// head.txt goes into the view piece by piece, in pieces of this size.
constexpr int kHeaderPieceBytes = 1000;

void FillHeaderView(HWND dlg) {
  const HWND field = WinWindowFromID(dlg, DID_HEADER_VIEW_TEXT);
  WinSetWindowText(field, "");
  TextFile head(kHeadFileName, TextFile::Read);
  if (!head) return;
  char piece[kHeaderPieceBytes];
  WinSendMsg(field, MLM_SETIMPORTEXPORT, MPFROMP(piece), MPFROMLONG(sizeof piece));
  IPT end = -1;
  while (head.gets(piece, sizeof piece))
    WinSendMsg(field, MLM_IMPORT, MPFROMP(&end), MPFROMLONG(static_cast<LONG>(std::strlen(piece))));
}

MRESULT HeaderViewDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: FillHeaderView(dlg); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

bool IsAddressSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ArticleView's selection, without the blanks and line breaks around it,
// cut to what the buffer holds.
void QuerySelectedAddress(char (&address)[kAddressBytes]) {
  std::memset(address, 0, sizeof address);
  IPT start = LONGFROMMR(WinSendMsg(ArticleView, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL), 0));
  const IPT stop = LONGFROMMR(WinSendMsg(ArticleView, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0));
  if (stop <= start) return;
  ULONG count = static_cast<ULONG>(stop - start);
  WinSendMsg(ArticleView, MLM_SETIMPORTEXPORT, MPFROMP(address), MPFROMLONG(sizeof address - 1));
  WinSendMsg(ArticleView, MLM_EXPORT, MPFROMP(&start), MPFROMP(&count));
  std::size_t end = std::strlen(address);
  while (end > 0 && IsAddressSpace(address[end - 1])) address[--end] = '\0';
  std::size_t begin = 0;
  while (IsAddressSpace(address[begin])) ++begin;
  std::memmove(address, address + begin, end - begin + 1);
}

// Hands article.txt to the spooler on a thread of its own, so that a spooler
// slow to answer never holds the window.
void PrintWorker(HWND hwndMain) {
  if (DosCopy(kArticleFileName, kPrinterDevice, 0) != NO_ERROR)
    WinPostMsg(hwndMain, UM_STATUSTEXT, MPFROMP(kTextPrintingFailed), 0);
  --PrintsRunning;
}

}  // namespace

void PrintCurrentArticle(HWND hwndMain) {
  ++PrintsRunning;
  if (StartWorker(PrintWorker, hwndMain)) return;
  --PrintsRunning;
  WinSetWindowText(StatusLine, kTextPrintingFailed);
}

void OpenHeaderView(HWND hwndMain) {
  WinDlgBox(HWND_DESKTOP, hwndMain, HeaderViewDlgProc, NULLHANDLE, DLG_HEADER_VIEW, nullptr);
}

// The browser gets its parameters as words and the address as one more
// argument, whole: no command line is built, so nothing in an article can
// add a command or an option.
void GoToSelectedUrl(HWND) {
  char address[kAddressBytes];
  QuerySelectedAddress(address);
  if (address[0] == '\0') {
    WinSetWindowText(StatusLine, kTextSelectAddress);
    return;
  }
  if (address[0] == '-') {
    WinSetWindowText(StatusLine, kTextAddressIsOption);
    return;
  }
  STARTDATA start;
  start.PgmTitle = kBrowserTitle;
  start.PgmName = settings.webBrowser;
  start.PgmInputs = settings.browserParameters;
  start.PgmArgument = address;
  start.PgmControl = SSF_CONTROL_MAXIMIZE;
  ULONG session = 0, process = 0;
  if (DosStartSession(&start, &session, &process) != NO_ERROR) WinSetWindowText(StatusLine, kTextBrowserFailed);
}
