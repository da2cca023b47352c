// The decode picture's 21 frames, 128 x 64: a pie and a bar that fill as an
// article is decoded, frame n showing n twentieths done. Both grow together
// so the progress reads at a glance from either.
#include "resources/bitmap_motifs.h"
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

#include <utility>

using namespace motif;

namespace {

constexpr int kSteps = DECODE_FRAME_COUNT - 1;
constexpr std::uint32_t kGround = 0xffeef1f5;
constexpr std::uint32_t kEmpty = 0xffc9d0da;
constexpr std::uint32_t kDone = kGreen;

void PaintFrame(std::uint32_t* px, LONG cx, LONG cy, int step) {
  PixelCanvas c(px, cx, cy);
  c.Clear(kGround);
  c.FrameRect(0, 0, cx, cy, 1, kGray);

  // The pie, filling clockwise from twelve o'clock.
  const double pcx = 32, pcy = cy / 2.0, r = 24;
  c.FillDisc(pcx, pcy, r + 1.3, kInk);
  c.FillDisc(pcx, pcy, r, kEmpty);
  if (step > 0) c.Pie(pcx, pcy, r, 90.0 - 360.0 * step / kSteps, 90.0, kDone);
  for (int i = 0; i < 4; ++i) {
    const double a = i * 90.0;
    c.Arc(pcx, pcy, r, r, a - 0.8, a + 0.8, 0x60000000);
  }

  // The bar beside it, with a tick at each quarter.
  const double bx = 66, by = cy / 2.0 - 8, bw = 56, bh = 16;
  c.FillRect(bx, by, bw, bh, kInk);
  c.FillRect(bx + 1.3, by + 1.3, bw - 2.6, bh - 2.6, kEmpty);
  c.FillRect(bx + 1.3, by + 1.3, (bw - 2.6) * step / kSteps, bh - 2.6, kDone);
  for (int i = 1; i < 4; ++i) c.Line(bx + bw * i / 4, by + bh + 2, bx + bw * i / 4, by + bh + 5, 1, kDarkGray);
}

template <int Step>
void PaintStep(std::uint32_t* px, LONG cx, LONG cy) {
  PaintFrame(px, cx, cy, Step);
}

template <int... Steps>
std::vector<BitmapResource> Frames(std::integer_sequence<int, Steps...>) {
  return {{BMP_DECODE_FRAME_FIRST + Steps, DECODE_FRAME_CX, DECODE_FRAME_CY, PaintStep<Steps>}...};
}

}  // namespace

std::vector<BitmapResource> DecodeFrameBitmaps() {
  return Frames(std::make_integer_sequence<int, DECODE_FRAME_COUNT>{});
}
