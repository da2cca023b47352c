// The compose window's edit buttons, 32 x 32 on a transparent ground, drawn
// like the toolbar's so the two windows look alike.
#include "resources/bitmap_motifs.h"
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

using namespace motif;

namespace {

void PaintCopy(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Sheet(c, 3, 2, 17, 22, 4);
  // Drawn second, so the copy covers the original's lower right corner.
  Sheet(c, 12, 8, 17, 22, 4);
}

void PaintCut(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  // Scissors, points up: two crossing blades over two finger rings.
  c.Polygon({{8.5, 2}, {10.4, 1.6}, {20.5, 19.5}, {17.8, 21}}, kInk);
  c.Polygon({{9.4, 3.6}, {10, 3.4}, {19.4, 19.4}, {18.2, 20}}, kLightGray);
  // The first blade mirrored about x = 16: each pair of x values adds up to 32, as 8.5 and 23.5
  // do. Move one blade and the other must follow.
  c.Polygon({{23.5, 2}, {21.6, 1.6}, {11.5, 19.5}, {14.2, 21}}, kInk);
  c.Polygon({{22.6, 3.6}, {22, 3.4}, {12.6, 19.4}, {13.8, 20}}, kLightGray);
  c.FillDisc(16, 15.3, 1.3, kInk);
  for (double x : {9.0, 23.0}) {
    c.Ring(x, 24.5, 5.6, 3.2, kInk);
    c.Ring(x, 24.5, 4.6, 1.6, kRed);
  }
}

void PaintClear(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Sheet(c, 4, 2, 20, 27, 5);
  // Both white strokes come before either red one; finishing one bar at a time would let the
  // second bar's white cut through the first red.
  c.Line(15, 14, 28, 27, 6, kWhite);
  c.Line(28, 14, 15, 27, 6, kWhite);
  c.Line(15.5, 14.5, 27.5, 26.5, 3.6, kRed);
  c.Line(27.5, 14.5, 15.5, 26.5, 3.6, kRed);
}

void PaintPaste(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  Clipboard(c, 2, 1, 20, 24);
  Sheet(c, 15, 13, 15, 18, 3);
  // The white arrow is one unit longer at both ends, with a wider shaft and a bigger head, so it
  // frames the green one against the board.
  Arrow(c, 9, 20, 9, 30, 4.4, 5.5, kWhite);
  Arrow(c, 9, 21, 9, 29, 2.6, 4.3, kGreen);
}

void PaintAttach(std::uint32_t* px, LONG cx, LONG cy) {
  PixelCanvas c(px, cx, cy);
  c.Clear(0);
  // A paper clip: three straight runs joined by two bends.
  const std::uint32_t wire = kDarkGray;
  // Run twice with the same path, wide in white and then narrow in the wire colour, which leaves a
  // 0.7 rim on each side. Angles count counterclockwise from three o'clock, so 180 to 360 is a
  // lower bend and 0 to 180 an upper one. Each bend is centred midway between its two runs: 16
  // lies between 11 and 21.
  auto clip = [&](double width, std::uint32_t colour) {
    c.Line(11, 8, 11, 24, width, colour);
    c.Arc(16, 24, 5, width, 180, 360, colour);
    c.Line(21, 24, 21, 6, width, colour);
    c.Arc(17, 6, 4, width, 0, 180, colour);
    c.Line(13, 6, 13, 21, width, colour);
    c.Arc(15.5, 21, 2.5, width, 180, 360, colour);
    c.Line(18, 21, 18, 10, width, colour);
  };
  c.Clear(0);
  clip(3.4, kWhite);
  clip(2.0, wire);
}

}  // namespace

std::vector<BitmapResource> ComposeBitmaps() {
  // This sets the canvas size only. The painters use fixed coordinates for a 32 x 32 picture, so
  // another size would not scale them.
  constexpr LONG s = TOOLBAR_BITMAP_SIZE;
  return {
      {BMP_COMPOSE_COPY, s, s, PaintCopy},
      {BMP_COMPOSE_CUT, s, s, PaintCut},
      {BMP_COMPOSE_CLEAR, s, s, PaintClear},
      {BMP_COMPOSE_PASTE, s, s, PaintPaste},
      {BMP_COMPOSE_ATTACH, s, s, PaintAttach},
  };
}
