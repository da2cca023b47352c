// The program's icons, 32 x 32: its emblem (a news sheet riding a wave) for
// the frame and the About dialog, and the two pictures beside it there - the
// news network and the mail the program also sends.
#include "resources/bitmap_motifs.h"
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

#include <cmath>

using namespace motif;

namespace {

constexpr LONG kIconSize = 32;

// Inside the badge's inner rounded square.
bool InBadge(double x, double y) {
  constexpr double kLo = 1.8, kHi = 30.2, kR = 5;
  if (x < kLo || x >= kHi || y < kLo || y >= kHi) return false;
  const double qx = std::fmin(std::fmax(x, kLo + kR), kHi - kR);
  const double qy = std::fmin(std::fmax(y, kLo + kR), kHi - kR);
  return (x - qx) * (x - qx) + (y - qy) * (y - qy) <= kR * kR;
}

// The water below a sine line, kept inside the badge.
void Wave(PixelCanvas& c, double top, double amplitude, std::uint32_t colour) {
  c.Shape(0, top - amplitude, 32, 32,
          [=](double x, double y) {
            return InBadge(x, y) &&
                   y >= top + amplitude * std::sin((x - 2) * 2 * 3.14159265358979 / 16);
          },
          colour);
}

void PaintEmblem(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  c.FillRoundRect(0.5, 0.5, 31, 31, 6, kInk);
  c.FillRoundRect(1.8, 1.8, 28.4, 28.4, 5, 0xff1c4f9c);
  // The news sheet: a headline bar over two columns.
  c.BoxRect(7, 4, 18, 19, 1.2, kPaper, kInk);
  c.FillRect(9.3, 6.3, 13.4, 3, kRed);
  for (int i = 0; i < 3; ++i) {
    c.Line(9.5, 12 + i * 3, 15, 12 + i * 3, 1.1, kPaperLine);
    c.Line(17, 12 + i * 3, 22.5, 12 + i * 3, 1.1, kPaperLine);
  }
  // The tide it rides on.
  Wave(c, 21.5, 1.8, kWhite);
  Wave(c, 23, 1.8, kLightBlue);
  Wave(c, 26.5, 1.5, kBlue);
}

void PaintNetwork(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Globe(c, 16, 16, 14.5);
}

void PaintMail(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Envelope(c, 2, 7, 28, 19);
}

}  // namespace

std::vector<BitmapResource> IconBitmaps() {
  return {
      {ICON_MAIN, kIconSize, kIconSize, PaintEmblem},
      {ICON_ABOUT_LEFT, kIconSize, kIconSize, PaintNetwork},
      {ICON_ABOUT_RIGHT, kIconSize, kIconSize, PaintMail},
  };
}
