// The toolbar's pictures, 32 x 32 on a transparent ground, one per button:
// each shows the thing the button acts on and what it does to it.
#include "resources/bitmap_motifs.h"
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

#include <cmath>

using namespace motif;

namespace {

void Pencil(PixelCanvas& c, double x0, double y0, double x1, double y1) {
  // (x0, y0) is the tip; the body runs to (x1, y1).
  const double dx = x1 - x0, dy = y1 - y0;
  // The two points must differ, because len divides below. From (14, 27) to (29, 8) it is about
  // 24.2, and the cone ends 6 units along, near (17.7, 22.3).
  const double len = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / len, uy = dy / len;
  const double tipLen = 6;
  const double tx = x0 + ux * tipLen, ty = y0 + uy * tipLen;
  c.Line(tx, ty, x1, y1, 7.2, kInk);
  // The yellow stops 3.5 short of the end to leave room for the pink eraser over the last 2.5.
  c.Line(tx, ty, x1 - ux * 3.5, y1 - uy * 3.5, 4.6, kYellow);
  c.Line(x1 - ux * 2.5, y1 - uy * 2.5, x1, y1, 4.6, 0xffe98aa0);
  // Half the cone's base, at right angles to the body; 3.3 is a little under half the body's 7.2,
  // so the cone does not stick out at the sides.
  const double nx = -uy * 3.3, ny = ux * 3.3;
  c.Polygon({{x0, y0}, {tx + nx, ty + ny}, {tx - nx, ty - ny}}, kInk);
  // The wood starts 2.2 behind the tip and is narrower than the ink cone, so the point stays dark
  // as the lead.
  c.Polygon({{x0 + ux * 2.2, y0 + uy * 2.2}, {tx + nx * 0.7, ty + ny * 0.7},
             {tx - nx * 0.7, ty - ny * 0.7}},
            0xffeed9b5);
  c.FillDisc(x0 + ux * 1.2, y0 + uy * 1.2, 1.2, kInk);
}

void PaintNewMessage(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Sheet(c, 3, 2, 19, 26, 5);
  Pencil(c, 14, 27, 29, 8);
}

void PaintReply(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Sheet(c, 9, 2, 20, 27, 5);
  // A hooked arrow pointing back to the left: answering what came in.
  c.Arc(17, 21, 10.5, 6.6, -90, 90, kWhite);
  // The radius is that of the outer edge, so one unit less radius and two less thickness leave an
  // even white rim of one unit inside and outside the bend.
  c.Arc(17, 21, 9.5, 4.6, -90, 90, kBlue);
  c.Line(17, 13.7, 10, 13.7, 6.6, kWhite);
  c.Line(17.5, 13.7, 10, 13.7, 4.6, kBlue);
  c.Polygon({{1.5, 13.7}, {11, 5.8}, {11, 21.6}}, kWhite);
  c.Polygon({{3.3, 13.7}, {10, 8}, {10, 19.4}}, kBlue);
}

void PaintPrint(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  c.BoxRect(8, 2, 16, 12, 1.3, kPaper, kInk);
  // The body covers the lower part of the blank sheet, which then seems to feed in from behind.
  // The printed sheet is drawn after the body and so comes out in front of it.
  c.FillRoundRect(2, 11, 28, 12, 2.5, kInk);
  c.FillRoundRect(3.3, 12.3, 25.4, 9.4, 1.5, kLightGray);
  c.FillRect(3.3, 17, 25.4, 1.2, kGray);
  c.FillDisc(25, 14.6, 1.4, kGreen);
  c.BoxRect(7, 18, 18, 12, 1.3, kPaper, kInk);
  for (int i = 0; i < 3; ++i) c.Line(10, 21.5 + i * 2.6, i == 2 ? 17 : 22, 21.5 + i * 2.6, 1.2, kPaperLine);
}

void PaintAddToDecodeQueue(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  // A queue of encoded entries (rows of bits) and a plus for one more.
  for (int i = 0; i < 3; ++i) {
    const double y = 3 + i * 8;
    c.BoxRect(2, y, 22, 6.5, 1.2, kPaper, kInk);
    for (int b = 0; b < 5; ++b) {
      // A fixed pattern, so the picture is the same on every run: 7 leaves remainder 1 by 3, so
      // every third entry counted across the rows is a one. The rows read 10010, 01001 and 00100.
      const bool one = ((i * 5 + b) * 7 % 3) == 0;
      if (one)
        c.Line(5.5 + b * 3.7, y + 1.9, 5.5 + b * 3.7, y + 4.6, 1.3, kDarkGray);
      else
        c.Ring(5.5 + b * 3.7, y + 3.25, 1.5, 0.9, kDarkGray);
    }
  }
  // Drawn last to lie over the rows. With its white rim it reaches 23.5 + 8 = 31.5, just inside
  // the picture.
  PlusBadge(c, 23.5, 23.5, 7, kGreen);
}

void PaintSave(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  // A diskette, its top right corner cut off by 4 units. The blue shape repeats the outline about
  // 1.3 further in, leaving the ink edge.
  c.Polygon({{3, 3}, {25, 3}, {29, 7}, {29, 29}, {3, 29}}, kInk);
  c.Polygon({{4.3, 4.3}, {24.5, 4.3}, {27.7, 7.5}, {27.7, 27.7}, {4.3, 27.7}}, kBlue);
  c.BoxRect(9, 4.3, 14, 9, 1.2, kLightGray, kInk);
  c.FillRect(18, 6, 3, 5.5, kDarkGray);
  // The label ends at 16.5 + 11.2 = 27.7, flush with the lower edge of the blue body.
  c.BoxRect(7.5, 16.5, 17, 11.2, 1.2, kPaper, kInk);
  c.Line(10, 20, 22, 20, 1.2, kPaperLine);
  c.Line(10, 23.5, 19, 23.5, 1.2, kPaperLine);
}

void PaintCopyToClipboard(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Clipboard(c, 3, 2, 21, 28);
  Arrow(c, 28, 9, 28, 26, 4.6, 6.5, kWhite);
  Arrow(c, 28, 10, 28, 25, 2.8, 5, kGreen);
}

void PaintMarkRead(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Sheet(c, 4, 2, 19, 26, 5);
  CheckMark(c, 14, 14, 17, kGreen);
}

// "Unread" is the blue dot that news and mail programs put beside new items.
void UnreadDot(PixelCanvas& c, double x, double y) {
  // Largest disc first: the radii 8, 6.8 and 5.5 leave a white rim of 1.2 and an ink ring of 1.3.
  // The centre needs 8 units of room on every side to show whole.
  c.FillDisc(x, y, 8, kWhite);
  c.FillDisc(x, y, 6.8, kInk);
  c.FillDisc(x, y, 5.5, kBlue);
  // A partly transparent highlight up and to the left, which makes the dot look round.
  c.FillDisc(x - 1.7, y - 1.7, 1.6, 0xb0ffffff);
}

void PaintMarkUnread(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Sheet(c, 4, 2, 19, 26, 5);
  UnreadDot(c, 23, 22);
}

// Painted from back to front, each sheet 3 left and 3 down from the one before. The two behind
// pass 0 lines, since little more than their edges stays visible.
void Stack(PixelCanvas& c) {
  Sheet(c, 9, 1, 18, 22, 0);
  Sheet(c, 6, 4, 18, 22, 0);
  Sheet(c, 3, 7, 18, 23, 4);
}

void PaintMarkAllRead(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Stack(c);
  // Same place and size as in PaintMarkRead, so the two buttons differ only in the sheets; change
  // both together.
  CheckMark(c, 14, 14, 17, kGreen);
}

void PaintMarkAllUnread(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Stack(c);
  UnreadDot(c, 23, 23);
}

void PaintGoToUrl(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Globe(c, 14, 14, 12.5);
  // The pointer that follows the link.
  c.Polygon({{18, 15}, {18, 31}, {21.6, 27.4}, {24.2, 31.5}, {26.6, 30.2}, {24.2, 26.2}, {29, 25.6}},
            kInk);
  c.Polygon({{19.2, 17.8}, {19.2, 28.4}, {21.8, 25.8}, {24.6, 29.8}, {25.2, 29.4}, {22.6, 25.2},
             {26.4, 24.8}},
            kWhite);
}

void Magnifier(PixelCanvas& c) {
  // The handle goes first, so the lens covers its upper end: it starts at 19, while the lens rim
  // reaches about 19.9 on the diagonal.
  c.Line(19, 19, 28.5, 28.5, 6.5, kInk);
  c.Line(19.5, 19.5, 27.8, 27.8, 4, kBrown);
  c.FillDisc(12.5, 12.5, 10.5, kInk);
  c.FillDisc(12.5, 12.5, 8, kLightBlue);
  c.Arc(12.5, 12.5, 6.5, 1.5, 100, 170, kWhite);
}

void PaintZoomMode(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Magnifier(c);
  c.Line(8.2, 12.5, 16.8, 12.5, 2.6, kInk);
  c.Line(12.5, 8.2, 12.5, 16.8, 2.6, kInk);
}

// The main window in its normal layout: the groups and articles side by side
// over the article view.
void PaintNormalMode(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  // One ink block lies under the whole window. The title bar and panes leave gaps of 1.2 to 1.3
  // between them, and the ink showing there forms the borders, so no separate lines are drawn.
  c.FillRoundRect(2, 3, 28, 26, 2, kInk);
  c.FillRect(3.3, 4.3, 25.4, 4.5, kBlue);
  c.FillRect(3.3, 10, 8.5, 8, kPaper);
  c.FillRect(13, 10, 15.7, 8, kPaper);
  c.FillRect(3.3, 19.3, 25.4, 8.4, kPaper);
  for (int i = 0; i < 2; ++i) {
    c.Line(5, 12.5 + i * 3, 10, 12.5 + i * 3, 1.1, kPaperLine);
    c.Line(14.7, 12.5 + i * 3, 26.5, 12.5 + i * 3, 1.1, kPaperLine);
    c.Line(5, 22 + i * 3, 26.5 - i * 7, 22 + i * 3, 1.1, kPaperLine);
  }
}

void PaintSettings(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  constexpr double kCx = 16, kCy = 16, kTeeth = 8;
  // Returns a test for whether a point lies in the gear. A negative grow shrinks the outer edge
  // and widens the hole: at -1.4 the teeth reach 13.1 instead of 14.5 and the hole grows from 4.5
  // to 5.9, leaving ink at both rims.
  auto gear = [](double grow) {
    return [grow](double x, double y) {
      const double dx = x - kCx, dy = y - kCy;
      const double r = std::sqrt(dx * dx + dy * dy);
      const double a = std::atan2(dy, dx);
      // The turn is cut into 8 periods, tooth in the first half and gap in the second. The angle
      // term runs from -4 to 4, and fmod keeps the sign, so the added 100 keeps the result in 0 to
      // 1. The extra 0.25 centres a tooth on angle 0, where the phase is 0.25.
      const double phase = std::fmod(a * kTeeth / (2 * 3.14159265358979) + 100.25, 1.0);
      const double outer = (phase < 0.5 ? 14.5 : 11) + grow;
      return r <= outer && r >= 4.5 - grow;
    };
  };
  c.Shape(0, 0, 32, 32, gear(0), kInk);
  c.Shape(0, 0, 32, 32, gear(-1.4), kGray);
  c.Ring(kCx, kCy, 8, 1.2, kDarkGray);
}

void PaintHelp(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  c.FillDisc(16, 16, 14.5, kInk);
  c.FillDisc(16, 16, 13.2, kBlue);
  // The question mark: a hook, its stem and the dot.
  c.Arc(16, 11.5, 6.2, 3.2, -60, 180, kWhite);
  // The stem takes over at the lower right, where the hook ends at -60 degrees, and turns down
  // towards the dot.
  c.Polyline({{18.9, 16.8}, {16, 18.5}, {16, 21}}, 3.2, kWhite);
  c.FillDisc(16, 25.3, 2, kWhite);
}

void PaintQuit(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  // An open door with the way out beside it.
  c.BoxRect(4, 2, 16, 28, 1.4, 0xff3a3f47, kInk);
  c.Polygon({{5.4, 3.4}, {14, 6.5}, {14, 31}, {5.4, 28.6}}, kInk);
  // Top and bottom edges both slope down towards the free side, which makes the door look swung
  // open.
  c.Polygon({{6.6, 5}, {12.8, 7.4}, {12.8, 29.4}, {6.6, 27.4}}, kBrown);
  c.FillDisc(11.5, 17.5, 1.1, kYellow);
  // Both arrows come after the door, so the white one cuts a clear rim out of it around the red.
  Arrow(c, 15, 16, 31, 16, 6.2, 8.5, kWhite);
  Arrow(c, 16, 16, 30, 16, 3.8, 6.5, kRed);
}

}  // namespace

// Each painter listed clears its canvas before drawing. The helpers (Pencil, UnreadDot, Stack,
// Magnifier) do not, so they must be called after the Clear.
std::vector<BitmapResource> ToolbarBitmaps() {
  constexpr LONG s = TOOLBAR_BITMAP_SIZE;
  return {
      {BMP_NEW_MESSAGE, s, s, PaintNewMessage},
      {BMP_REPLY, s, s, PaintReply},
      {BMP_PRINT, s, s, PaintPrint},
      {BMP_ADD_TO_DECODE, s, s, PaintAddToDecodeQueue},
      {BMP_SAVE, s, s, PaintSave},
      {BMP_COPY_TO_CLIPBOARD, s, s, PaintCopyToClipboard},
      {BMP_MARK_READ, s, s, PaintMarkRead},
      {BMP_MARK_UNREAD, s, s, PaintMarkUnread},
      {BMP_MARK_ALL_READ, s, s, PaintMarkAllRead},
      {BMP_MARK_ALL_UNREAD, s, s, PaintMarkAllUnread},
      {BMP_GO_TO_URL, s, s, PaintGoToUrl},
      {BMP_ZOOM_MODE, s, s, PaintZoomMode},
      {BMP_NORMAL_MODE, s, s, PaintNormalMode},
      {BMP_SETTINGS, s, s, PaintSettings},
      {BMP_HELP, s, s, PaintHelp},
      {BMP_QUIT, s, s, PaintQuit},
  };
}
