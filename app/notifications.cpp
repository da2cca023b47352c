// Worker notifications and MainWindow's own drawing: the status line and the
// two progress bars in the trough at the bottom right.
//
// The bars keep no state: a message draws one filled box, and only a negative
// percentage paints black, so a bar grows or is cleared but never shrinks.
// Painting shows the trough empty; the next message of a worker draws its bar
// again from the left end.
#include "app/notifications.h"

#include "app/command_handlers.h"
#include "nntp/group_list_loader.h"
#include "shell/flags.h"
#include "app/main_window.h"
#include "platform/pm/pm.h"

namespace {

// The trough, corners included: from (W / 2 + kTroughInset, kTroughBottom)
// to (W - kTroughInset, kTroughTop).
constexpr LONG kTroughInset = 10;
constexpr LONG kTroughBottom = 2;
constexpr LONG kTroughTop = 18;

struct Bar {
  LONG bottom, top;
  LONG color;
};
// Header loading below, decoding above; row 10 between them stays black.
constexpr Bar kProgressBar{2, 9, CLR_RED};
constexpr Bar kDecodeBar{11, 18, CLR_BLUE};

void DrawBar(HWND hwndMain, const Bar& bar, LONG percent) {
  HPS hps = WinGetPS(hwndMain);
  RECTL r{};
  WinQueryWindowRect(hwndMain, &r);
  const LONG W = r.xRight - r.xLeft;
  const LONG left = W / 2 + kTroughInset;
  const LONG innerWidth = W - (W / 2 + 2 * kTroughInset);
  const POINTL start{left, bar.bottom};
  GpiMove(hps, &start);
  POINTL end{W - kTroughInset, bar.top};
  if (percent < 0) {
    GpiSetColor(hps, CLR_BLACK);
  } else {
    GpiSetColor(hps, bar.color);
    end.x = static_cast<LONG>(W / 2 + static_cast<long long>(percent) * innerWidth / 100 +
                              kTroughInset);
  }
  GpiBox(hps, DRO_FILL, &end, 1, 1);
  WinReleasePS(hps);
}

}  // namespace

MRESULT OnGroupListReady(HWND hwndMain) {
  WinSetWindowText(StatusLine, "Loading newsgroups...");
  GroupListPending = 1;
  StartGroupListLoader(hwndMain);
  return 0;
}

MRESULT OnStatusText(MPARAM text) {
  const char* p = static_cast<const char*>(PVOIDFROMMP(text));
  WinSetWindowText(StatusLine, p ? p : "");
  return 0;
}

MRESULT OnProgress(HWND hwndMain, MPARAM percent) {
  DrawBar(hwndMain, kProgressBar, LONGFROMMP(percent));
  return 0;
}

MRESULT OnDecodeProgress(HWND hwndMain, MPARAM percent) {
  DrawBar(hwndMain, kDecodeBar, LONGFROMMP(percent));
  return 0;
}

MRESULT OnPaint(HWND hwndMain) {
  RECTL r{};
  HPS hps = WinBeginPaint(hwndMain, NULLHANDLE, nullptr);
  WinQueryWindowRect(hwndMain, &r);
  WinFillRect(hps, &r, CLR_PALEGRAY);
  const LONG W = r.xRight - r.xLeft;
  GpiSetColor(hps, CLR_BLACK);
  const POINTL start{W / 2 + kTroughInset, kTroughBottom};
  const POINTL end{W - kTroughInset, kTroughTop};
  GpiMove(hps, &start);
  GpiBox(hps, DRO_OUTLINEFILL, &end, 1, 1);
  WinEndPaint(hps);
  return 0;
}
