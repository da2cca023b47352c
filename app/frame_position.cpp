// The "Position" entry: four signed 32-bit integers x, y, cx, cy, the frame's
// lower-left corner in desktop coordinates and its size.
#include "app/frame_position.h"

#include <algorithm>
#include <cstdint>

#include "app/main_window.h"
#include "platform/pm/pm.h"

namespace {

struct StoredPosition {
  std::int32_t x, y, cx, cy;
};
static_assert(sizeof(StoredPosition) == 16);

// A place stored on a larger screen, or with another screen layout, may lie
// partly off this one. The window manager draws its title bar and borders
// outside the frame's rectangle, so room for them is kept as well: the title
// bar must stay where the user can take hold of it.
constexpr LONG kTitleBarRoom = 32;
constexpr LONG kBorderRoom = 4;

void KeepOnScreen(StoredPosition& pos) {
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const LONG roomCx = screenCx - 2 * kBorderRoom, roomCy = screenCy - kTitleBarRoom - kBorderRoom;
  if (roomCx <= 0 || roomCy <= 0) return;
  pos.cx = std::min<std::int32_t>(pos.cx, roomCx);
  pos.cy = std::min<std::int32_t>(pos.cy, roomCy);
  pos.x = std::clamp<std::int32_t>(pos.x, kBorderRoom, kBorderRoom + roomCx - pos.cx);
  pos.y = std::clamp<std::int32_t>(pos.y, kBorderRoom, kBorderRoom + roomCy - pos.cy);
}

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
  KeepOnScreen(pos);
  return WinSetWindowPos(frame, HWND_TOP, pos.x, pos.y, pos.cx, pos.cy,
                         SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

void PlaceMainFrame(HWND frame) {
  if (RestoreFramePosition(frame)) return;
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
}
