// The "Position" entry: four signed 32-bit integers x, y, cx, cy, the frame's
// lower-left corner in desktop coordinates and its size.
#include "app/frame_position.h"

#include <cstdint>

#include "app/main_window.h"
#include "platform/pm/pm.h"

namespace {

struct StoredPosition {
  std::int32_t x, y, cx, cy;
};
static_assert(sizeof(StoredPosition) == 16);

}  // namespace

void StoreFramePosition(HWND frame) {
  RECTL r{};
  WinQueryWindowRect(frame, &r);
  POINTL corner{r.xLeft, r.yBottom};
  WinMapWindowPoints(frame, HWND_DESKTOP, &corner, 1);
  const StoredPosition pos{corner.x, corner.y, r.xRight - r.xLeft, r.yTop - r.yBottom};
  PrfWriteProfileData(HINI_USERPROFILE, kProfileApp, kPositionKey, &pos, sizeof pos);
}

BOOL RestoreFramePosition(HWND frame) {
  StoredPosition pos{};
  ULONG size = sizeof pos;
  if (!PrfQueryProfileData(HINI_USERPROFILE, kProfileApp, kPositionKey, &pos, &size)) return FALSE;
  // A short or empty entry is no place to open a window at.
  if (size != sizeof pos || pos.cx <= 0 || pos.cy <= 0) return FALSE;
  return WinSetWindowPos(frame, HWND_TOP, pos.x, pos.y, pos.cx, pos.cy,
                         SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

void PlaceMainFrame(HWND frame) {
  if (RestoreFramePosition(frame)) return;
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
}
