// Drawing into a window through presentation spaces, read back pixel by
// pixel in PM coordinates.
#include "platform/pm/control.h"
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "platform/pm/testhook.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <cstring>

namespace {

constexpr ULONG kBitmap = 180;
// Counts the WM_PAINT messages handled, so a test can wait for a paint or show that none came.
int g_paints = 0;

// Top row red, bottom row blue (rows run from the top, as a bitmap's do).
void PaintTwoRows(std::uint32_t* pixels, LONG cx, LONG cy) {
  // With the 4 by 2 bitmap below, the red row is written to indexes 0 to 3 and the blue one to (2
  // - 1) * 4 + x, that is 4 to 7.
  for (LONG x = 0; x < cx; ++x) {
    pixels[x] = 0xffff0000;
    pixels[(cy - 1) * cx + x] = 0xff0000ff;
  }
}

const ResourceSet kResources{.bitmaps = {{kBitmap, 4, 2, PaintTwoRows}}};

// Paints the area reported by WinBeginPaint pale gray, which reads back as 0xcccccc. The tests
// take that value as the sign of an untouched pixel.
MRESULT PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      ++g_paints;
      RECTL r;
      const HPS hps = WinBeginPaint(hwnd, 0, &r);
      WinFillRect(hps, &r, CLR_PALEGRAY);
      WinEndPaint(hps);
      return 0;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

class PmDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pmtest::EnsureApplication();
    PmRegisterResources(&kResources);
    WinRegisterClass(WinInitialize(0), "PmPaintClient", PaintProc, 0, 0);
  }
  void SetUp() override {
    g_paints = 0;
    hwnd_ = WinCreateWindow(HWND_DESKTOP, "PmPaintClient", "", WS_VISIBLE, 10, 10, 100, 40, 0,
                            HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(hwnd_, 0u);
    // Waits for the first paint. If it came later, it would cover what a test has drawn in the
    // meantime.
    ASSERT_TRUE(pmtest::RunUntil([] { return g_paints > 0; }));
  }
  void TearDown() override { WinDestroyWindow(hwnd_); }
  HWND hwnd_ = 0;
};

// The two calls treat their far corner differently. The box from 10, 2 to 20, 9 includes x 20 and
// y 9, while the rectangle from 30, 2 to 40, 9 ends at x 39 and y 8. Code that replaces one call
// by the other has to shift the corner by one.
TEST_F(PmDrawing, BoxCornersAreInclusiveFillRectEdgesExclusive) {
  const HPS hps = WinGetPS(hwnd_);
  ASSERT_NE(hps, 0u);
  GpiSetColor(hps, CLR_RED);
  const POINTL from{10, 2}, to{20, 9};
  GpiMove(hps, &from);
  EXPECT_EQ(GpiBox(hps, DRO_FILL, &to, 1, 1), 1);
  const RECTL blue{30, 2, 40, 9};
  EXPECT_TRUE(WinFillRect(hps, &blue, CLR_BLUE));
  GpiSetColor(hps, CLR_YELLOW);
  const POINTL o1{50, 20}, o2{54, 24};
  GpiMove(hps, &o1);
  // Draws only the edge, so the pixel at 52, 22 in the middle keeps the background colour.
  GpiBox(hps, DRO_OUTLINE, &o2, 0, 0);
  WinReleasePS(hps);

  struct Pixel { LONG x, y; ULONG rgb; };
  const Pixel expected[] = {
      {10, 2, 0xff0000}, {20, 9, 0xff0000}, {15, 5, 0xff0000},
      {9, 2, 0xcccccc}, {21, 9, 0xcccccc}, {20, 10, 0xcccccc}, {10, 1, 0xcccccc},
      {30, 2, 0x0000ff}, {39, 8, 0x0000ff}, {40, 2, 0xcccccc}, {39, 9, 0xcccccc},
      {50, 20, 0xffff00}, {54, 24, 0xffff00}, {52, 24, 0xffff00}, {52, 22, 0xcccccc},
  };
  for (const Pixel& p : expected) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(PmQueryPixel(hwnd_, p.x, p.y), p.rgb);
  }
}

TEST_F(PmDrawing, DrawingOutsidePaintStaysUntilTheNextPaint) {
  const HPS hps = WinGetPS(hwnd_);
  GpiSetColor(hps, CLR_RED);
  const POINTL from{0, 0}, to{5, 5};
  GpiMove(hps, &from);
  GpiBox(hps, DRO_FILL, &to, 1, 1);
  WinReleasePS(hps);
  // The count is taken after the drawing. The red box must survive the event loop without a new
  // paint, and only the invalidation further down may let PaintProc cover it with gray.
  const int paints = g_paints;
  pmtest::RunFor(30);  // the screen is refreshed from the image, not repainted
  EXPECT_EQ(g_paints, paints);
  EXPECT_EQ(PmQueryPixel(hwnd_, 3, 3), 0xff0000u);

  WinInvalidateRect(hwnd_, nullptr, FALSE);
  ASSERT_TRUE(pmtest::RunUntil([&] { return g_paints > paints; }));
  EXPECT_EQ(PmQueryPixel(hwnd_, 3, 3), 0xccccccu);
}

// A repaint of several parts of the window (the strips round a child
// control) shows each part of the image in its own place and nothing else.
TEST_F(PmDrawing, ARepaintOfSeveralPartsShowsEachInPlace) {
  const HPS hps = WinGetPS(hwnd_);
  const RECTL left{0, 0, 50, 40}, right{50, 0, 100, 40};
  WinFillRect(hps, &left, CLR_RED);
  WinFillRect(hps, &right, CLR_BLUE);
  WinReleasePS(hps);
  WindowRec* rec = PmWindow(hwnd_);
  ASSERT_TRUE(rec && rec->widget);
  QImage shown(rec->widget->size(), QImage::Format_RGB32);
  // White occurs in neither the drawing nor the background, so a white pixel afterwards is one
  // that the repaint did not touch.
  shown.fill(Qt::white);
  // The region is a column at x 45 to 54 over the full height and a row at y 30 to 34 over the
  // full width. The points below lie just inside and just outside these edges, and on both sides
  // of the colour change at x 50.
  rec->widget->render(&shown, QPoint(), QRegion(45, 0, 10, 40) + QRegion(0, 30, 100, 5));
  struct Pixel { int x, y; QRgb rgb; };  // widget coordinates, from the top
  const Pixel expected[] = {
      {45, 10, 0xffff0000}, {49, 10, 0xffff0000}, {50, 10, 0xff0000ff}, {54, 10, 0xff0000ff},
      {0, 30, 0xffff0000}, {99, 34, 0xff0000ff}, {44, 10, 0xffffffff}, {55, 10, 0xffffffff},
      {20, 29, 0xffffffff}, {80, 35, 0xffffffff},
  };
  for (const Pixel& p : expected) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(shown.pixel(p.x, p.y), p.rgb);
  }
}

TEST_F(PmDrawing, BitmapsDrawUprightAtTheirLowerLeftCorner) {
  const HPS hps = WinGetPS(hwnd_);
  const HBITMAP bmp = GpiLoadBitmap(hps, 0, kBitmap, 0, 0);
  ASSERT_NE(bmp, 0u);
  // The point is the lower left corner in PM coordinates, with y going up. The 4 by 2 bitmap
  // covers x 60 to 63 and y 10 to 11, so its red top row is at y 11 and the blue one at y 10.
  const POINTL at{60, 10};
  EXPECT_TRUE(WinDrawBitmap(hps, bmp, nullptr, &at, 0, 0, DBM_NORMAL));
  WinReleasePS(hps);
  EXPECT_EQ(PmQueryPixel(hwnd_, 60, 11), 0xff0000u);
  EXPECT_EQ(PmQueryPixel(hwnd_, 63, 10), 0x0000ffu);
  EXPECT_EQ(PmQueryPixel(hwnd_, 64, 10), 0xccccccu);
  EXPECT_EQ(PmQueryPixel(hwnd_, 60, 12), 0xccccccu);
  // An unknown resource number gives a null handle.
  EXPECT_EQ(GpiLoadBitmap(0, 0, 9999, 0, 0), 0u);
  EXPECT_TRUE(GpiDeleteBitmap(bmp));
}

// Text is measured in the window's font: a larger font gives a taller line
// and a wider text, and a longer text is wider in the same font.
TEST_F(PmDrawing, TextIsMeasuredInTheWindowsFont) {
  // Gets a new presentation space on each call, so that it measures with the font set at that
  // moment, and releases it before returning. The width is the x of the concatenation point, where
  // a following text would begin.
  const auto measure = [&](const char* text, LONG* width, LONG* line) {
    const HPS hps = WinGetPS(hwnd_);
    POINTL box[TXTBOX_COUNT] = {};
    FONTMETRICS metrics{};
    const bool ok = GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box) &&
                    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    WinReleasePS(hps);
    *width = box[TXTBOX_CONCAT].x;
    *line = metrics.lMaxBaselineExt;
    return ok;
  };
  LONG shortWidth = 0, longWidth = 0, smallLine = 0, bigWidth = 0, bigLine = 0;
  const char* small = "8.System VIO";
  // The size passed counts the terminating null as well.
  WinSetPresParam(hwnd_, PP_FONTNAMESIZE, ULONG(std::strlen(small) + 1), small);
  ASSERT_TRUE(measure("~Network", &shortWidth, &smallLine));
  ASSERT_TRUE(measure("~Preferences", &longWidth, &smallLine));
  EXPECT_GT(longWidth, shortWidth);
  EXPECT_GT(smallLine, 0);
  const char* big = "24.System VIO";
  WinSetPresParam(hwnd_, PP_FONTNAMESIZE, ULONG(std::strlen(big) + 1), big);
  ASSERT_TRUE(measure("~Preferences", &bigWidth, &bigLine));
  EXPECT_GT(bigWidth, longWidth);
  EXPECT_GT(bigLine, smallLine);
  POINTL box[TXTBOX_COUNT];
  // An invalid presentation space must be reported as a failure.
  EXPECT_FALSE(GpiQueryTextBox(9999, 1, "x", TXTBOX_COUNT, box));
}

}  // namespace
