// The kill list at start-up and the Add To KillFile dialog, which offers the
// current article's author as the pattern.
#include "app/kill_dialog.h"

#include <cstring>

#include "app/command_handlers.h"
#include "app/main_window.h"
#include "articles/kill_file.h"
#include "data/article_table.h"
#include "platform/pm/pm.h"
#include "resources/article_dialog_ids.h"
#include "resources/resource_ids.h"

namespace {

// The entry field takes one character more than a pattern keeps.
constexpr SHORT kKillEntryLimit = 256;

constexpr const char* kRefusedCaption = "Add To KillFile";
constexpr const char* kRefusedText =
    "A kill pattern must not be empty or a single \".\": it would hide every article, or end the kill file.";

void InitAddKillDialog(HWND dlg) {
  WinSendDlgItemMsg(dlg, DID_KILL_PATTERN, EM_SETTEXTLIMIT, MPFROMSHORT(kKillEntryLimit), 0);
  char number[kCurrentArticleBytes] = {};
  CopyCurrentArticle(number, sizeof number);
  ArticleRecord record;
  if (number[0] != '\0' && FindArticleRecord(number, record) && record.author[0] != '.') {
    record.author.resize(std::min<std::size_t>(record.author.size(), kKillPatternChars));
    WinSetDlgItemText(dlg, DID_KILL_PATTERN, record.author.c_str());
  }
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_KILL_PATTERN));
}

// The pattern goes to the top unless the list holds it already; the file is
// rewritten either way.
void OnAddKillPattern(HWND dlg) {
  char pattern[kKillPatternChars + 1] = {};
  WinQueryDlgItemText(dlg, DID_KILL_PATTERN, sizeof pattern, pattern);
  if (pattern[0] == '\0' || std::strcmp(pattern, ".") == 0) {
    WinMessageBox(HWND_DESKTOP, dlg, kRefusedText, kRefusedCaption, 0, MB_OK | MB_ERROR);
    return;
  }
  if (!KillListHolds(KillListBox, pattern))
    WinSendMsg(KillListBox, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(pattern));
  SaveKillFile();
  WinDismissDlg(dlg, DID_OK);
}

MRESULT OnAddKillCommand(HWND dlg, MPARAM mp1) {
  switch (static_cast<USHORT>(SHORT1FROMMP(mp1))) {
    case DID_KILL_ADD: OnAddKillPattern(dlg); return 0;
    case DID_KILL_CANCEL:
    case DID_CANCEL: WinDismissDlg(dlg, DID_CANCEL); return 0;
  }
  return 0;
}

}  // namespace

MRESULT AddKillPatternDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitAddKillDialog(dlg); return MRFROMLONG(TRUE);
    case WM_COMMAND: return OnAddKillCommand(dlg, mp1);
    case WM_CLOSE: WinDismissDlg(dlg, DID_CANCEL); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

void OpenAddKillPatternDialog(HWND hwndMain) {
  WinDlgBox(HWND_DESKTOP, hwndMain, AddKillPatternDlgProc, NULLHANDLE, DLG_ADD_KILL_PATTERN, nullptr);
}

void LoadKillFile() { LoadKillList(KillListBox, kKillFileName); }

bool SaveKillFile() { return SaveKillList(KillListBox, kKillFileName); }
