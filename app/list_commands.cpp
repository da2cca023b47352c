// Unsubscribing the selected group and removing the selected kill pattern.
#include "app/command_handlers.h"
#include "app/main_window.h"
#include "app/read_state.h"
#include "articles/kill_file.h"
#include "data/subscribed_table.h"
#include "platform/pm/pm.h"

namespace {

// A subscribed item is read whole when unsubscribing (999 characters).
constexpr int kUnsubscribeItemBytes = 1000;

}  // namespace

void UnsubscribeSelected(HWND) {
  const LONG index = NextSelectedItem(SubscribedListBox, LIT_FIRST);
  char text[kUnsubscribeItemBytes];
  if (!QueryItemText(SubscribedListBox, index, text, sizeof text)) return;
  char name[kUnsubscribeItemBytes];
  GroupNameFromItem(text, name, sizeof name);
  {
    SubscribedTableGuard guard;
    const int record = FindSubscribedGroup(name);
    if (record >= 0) UnsubscribeGroup(record);
  }
  WinSendMsg(SubscribedListBox, LM_DELETEITEM, MPFROMLONG(index), 0);
  SaveGroupFile();
}

void RemoveSelectedKillPattern(HWND) {
  const LONG index = NextSelectedItem(KillListBox, LIT_FIRST);
  if (index >= 0) WinSendMsg(KillListBox, LM_DELETEITEM, MPFROMLONG(index), 0);
  SaveKillFile();
}
