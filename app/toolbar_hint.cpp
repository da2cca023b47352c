// The toolbar's hint label, yellow on black, just below the toolbar row.
#include "app/toolbar_hint.h"

#include "app/layout.h"
#include "app/layout_steps.h"
#include "app/main_window.h"
#include "app/toolbar.h"

namespace {

// The label hangs this far below the top of the toolbar row...
constexpr LONG kHintDrop = 24;
// ...and is this high.
constexpr LONG kHintHeight = 22;

bool PointerOnButton(HWND hwndMain, HWND button, POINTL pointer) {
  RECTL r{};
  WinQueryWindowRect(button, &r);
  WinMapWindowPoints(hwndMain, button, &pointer, 1);
  return WinPtInRect(NULLHANDLE, &r, &pointer);
}

}  // namespace

BOOL ShowToolbarHint(HWND hwndMain, POINTL pointer) {
  const LONG background = CLR_BLACK;
  const LONG foreground = CLR_YELLOW;
  WinSetPresParam(HintLabel, PP_BACKGROUNDCOLORINDEX, sizeof background, &background);
  WinSetPresParam(HintLabel, PP_FOREGROUNDCOLORINDEX, sizeof foreground, &foreground);
  for (ULONG command : kToolbarHintOrder) {
    const int index = ToolbarIndexOf(command);
    if (!PointerOnButton(hwndMain, Toolbar[index], pointer)) continue;
    const ToolbarButton& button = kToolbarButtons[index];
    const ClientSize c = QueryClientSize(hwndMain);
    WinSetWindowText(HintLabel, button.hint);
    // The label is drawn over the panel titles, so it goes on top of them.
    WinSetWindowPos(HintLabel, HWND_TOP, button.hintX, c.H - kToolbarSize - kHintDrop,
                    button.hintWidth, kHintHeight, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER);
    return TRUE;
  }
  return FALSE;
}

void HideToolbarHint() {
  HideWindow(HintLabel);
  WinInvalidateRect(ArticlePanelTitle, nullptr, FALSE);
  WinInvalidateRect(GroupsPanelTitle, nullptr, FALSE);
}
