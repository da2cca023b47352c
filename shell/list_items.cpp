// Reading the main window's lists back, from any thread: each step is one
// window call, so no lock is held while the window answers.
#include "shell/list_items.h"

#include <cstring>

#include "data/article_table.h"
#include "data/subscribed_table.h"
#include "platform/pm/pm.h"
#include "shell/windows.h"

bool QueryItemText(HWND list, LONG index, char* text, int size) {
  if (size <= 0) return false;
  text[0] = '\0';
  const LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  if (index < 0 || index >= count) return false;
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(index), static_cast<SHORT>(size)),
             MPFROMP(text));
  text[size - 1] = '\0';
  return true;
}

// The box's own search finds the items that contain the name, from any
// thread in one call each; every hit is checked by its whole name.
LONG FindGroupItem(const char* name) {
  if (!name || name[0] == '\0') return -1;
  LONG previous = -1;
  SHORT start = LIT_FIRST;
  for (;;) {
    const LONG hit = LONGFROMMR(WinSendMsg(SubscribedListBox, LM_SEARCHSTRING,
                                           MPFROM2SHORT(LSS_SUBSTRING | LSS_CASESENSITIVE, start),
                                           MPFROMP(name)));
    // The search wraps round: a hit not past the previous one is a repeat.
    if (hit < 0 || hit <= previous) return -1;
    char text[kListItemBytes];
    QueryItemText(SubscribedListBox, hit, text, sizeof text);
    char itemName[kCurrentGroupBytes];
    GroupNameFromItem(text, itemName, sizeof itemName);
    if (std::strcmp(itemName, name) == 0) return hit;
    previous = hit;
    start = static_cast<SHORT>(hit);
  }
}

