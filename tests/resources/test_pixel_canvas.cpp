// The painter the bitmaps are drawn with: sweeps across 0 degrees, partial
// coverage at edges, blending, and shapes clipped to the image.
#include "resources/pixel_canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelCanvas, SweepsWrapAroundZeroDegrees) {
  struct Case {
    double angle, from, to;
    bool inside;
  };
  const Case cases[] = {
      {0, -90, 90, true},    {350, -90, 90, true},  {180, -90, 90, false},
      {90, 90, 90, false},   {123, 0, 360, true},   {45, 72, 90, false},
      {80, 72, 90, true},    {270, 200, 300, true}, {10, 300, 380, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AngleInSweep(c.angle, c.from, c.to), c.inside)
        << c.angle << " in " << c.from << ".." << c.to;
}

TEST(PixelCanvas, EdgesAreCoveredByTheirShareAndColoursBlend) {
  std::vector<std::uint32_t> px(4 * 2, 0);
  PixelCanvas c(px.data(), 4, 2);
  c.FillRect(0, 0, 1.5, 1, 0xff0000ff);  // a whole pixel, then half of the next
  EXPECT_EQ(px[0], 0xff0000ffu);
  EXPECT_EQ(px[1] >> 24, 0x80u);
  EXPECT_EQ(px[1] & 0xffffff, 0x0000ffu) << "colour over transparent keeps its hue";
  EXPECT_EQ(px[2], 0u);
  c.FillRect(0, 0, 1, 1, 0x80ff0000);  // half-transparent red over opaque blue
  EXPECT_EQ(px[0] >> 24, 0xffu);
  EXPECT_NEAR(static_cast<int>((px[0] >> 16) & 0xff), 128, 2);
  EXPECT_NEAR(static_cast<int>(px[0] & 0xff), 127, 2);
}

TEST(PixelCanvas, ShapesReachingOutsideAreClipped) {
  std::vector<std::uint32_t> px(8 * 8 + 8, 0x12345678);
  PixelCanvas c(px.data(), 8, 8);
  c.Clear(0);
  c.FillDisc(7, 7, 20, 0xff00ff00);
  c.Line(-10, 3, 30, 3, 4, 0xffff0000);
  c.Polygon({{-5, -5}, {20, -5}, {-5, 20}}, 0xff0000ff);
  for (int i = 64; i < 72; ++i) EXPECT_EQ(px[i], 0x12345678u) << "wrote past the image";
  for (int i = 0; i < 64; ++i) EXPECT_EQ(px[i] >> 24, 0xffu) << "pixel " << i;
}

}  // namespace
