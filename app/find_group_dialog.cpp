// The Find Group dialog.
#include "app/find_group_dialog.h"

#include "app/command_handlers.h"
#include "nntp/subscribe_worker.h"
#include "app/main_window.h"
#include "data/text_lines.h"
#include "platform/pm/pm.h"
#include "resources/find_group_ids.h"
#include "resources/resource_ids.h"

#include <cstdio>

namespace {

// The dialog is modal and only one is open at a time; what it keeps between
// presses lives here, set afresh when it opens.
struct FindGroupState {
  char searchText[kFindGroupTextChars + 1] = {};
  LONG lastFound = LIT_NONE;
};
FindGroupState findState;

// The first item from `after` on (LIT_NONE: from the first item) that
// contains the search text, letter case ignored; LIT_NONE when there is none
// before the end. The list's own search wraps round to the start, so a hit
// at or before `after` means nothing lies beyond it.
LONG SearchAfter(LONG after) {
  const SHORT start = after == LIT_NONE ? LIT_FIRST : static_cast<SHORT>(after);
  const LONG hit = LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_SEARCHSTRING,
                                         MPFROM2SHORT(LSS_SUBSTRING, start),
                                         MPFROMP(findState.searchText)));
  if (hit < 0 || (after != LIT_NONE && hit <= after)) return LIT_NONE;
  return hit;
}

// A hit goes to the top of the list and is selected.
void ShowHit(LONG index) {
  findState.lastFound = index;
  if (index == LIT_NONE) return;
  WinSendMsg(AllGroupsListBox, LM_SETTOPINDEX, MPFROMLONG(index), 0);
  WinSendMsg(AllGroupsListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
}

void InitFindGroup(HWND dlg) {
  findState = FindGroupState{};
  WinSendDlgItemMsg(dlg, DID_FIND_GROUP_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(kFindGroupTextChars), 0);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_FIND_GROUP_TEXT));
}

void OnFind(HWND dlg) {
  WinQueryDlgItemText(dlg, DID_FIND_GROUP_TEXT, sizeof findState.searchText, findState.searchText);
  ShowHit(SearchAfter(LIT_NONE));
}

// Searches for the text of the last Find, not what the field holds now.
void OnFindNext(HWND) { ShowHit(SearchAfter(findState.lastFound)); }

// With nothing selected there is no group to subscribe to.
void OnSubscribe(HWND dlg) {
  const LONG index = LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_QUERYSELECTION,
                                           MPFROMSHORT(LIT_FIRST), 0));
  if (index < 0) return;
  char group[kListItemBytes] = {};
  WinSendMsg(AllGroupsListBox, LM_QUERYITEMTEXT,
             MPFROM2SHORT(static_cast<SHORT>(index), kListItemBytes), MPFROMP(group));
  StartSubscribeWorker(dlg, group);
}

MRESULT OnCommand(HWND dlg, MPARAM mp1) {
  switch (static_cast<USHORT>(SHORT1FROMMP(mp1))) {
    case DID_FIND_GROUP_FIND: OnFind(dlg); break;
    case DID_FIND_GROUP_NEXT: OnFindNext(dlg); break;
    case DID_FIND_GROUP_SUBSCRIBE: OnSubscribe(dlg); break;
    case DID_FIND_GROUP_DONE:
    case DID_FIND_GROUP_CANCEL:
    case DID_CANCEL: WinDismissDlg(dlg, DID_CANCEL); break;
    default: break;  // Help has no action of its own
  }
  return 0;
}

}  // namespace

MRESULT FindGroupDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitFindGroup(dlg); return 0;
    case WM_COMMAND: return OnCommand(dlg, mp1);
    case WM_CLOSE: WinDismissDlg(dlg, DID_CANCEL); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

void LastFindGroupText(char* text, int size) {
  if (size > 0) std::snprintf(text, static_cast<std::size_t>(size), "%s", findState.searchText);
}

void RunFindGroupDialog(HWND hwndMain, char* lastText, int size) {
  WinDlgBox(HWND_DESKTOP, hwndMain, FindGroupDlgProc, NULLHANDLE, DLG_FIND_GROUP, nullptr);
  LastFindGroupText(lastText, size);
}
