// The drawn bitmaps: every one a button or a dialog names exists, has its
// size, shows a picture, stays inside its pixels, and the decode picture's
// frames advance.
#include "resources/resource_ids.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr std::uint32_t kUntouched = 0x5a5a5a5a;
constexpr LONG kGuard = 64;  // pixels beyond the image that must stay untouched

const BitmapResource* FindBitmap(ULONG id) {
  for (const auto& b : ProgramResources().bitmaps)
    if (b.id == id) return &b;
  return nullptr;
}

// Paints into a buffer with a guard band after it and checks the band.
std::vector<std::uint32_t> Render(const BitmapResource& b) {
  std::vector<std::uint32_t> px(static_cast<size_t>(b.cx * b.cy + kGuard), kUntouched);
  b.paint(px.data(), b.cx, b.cy);
  for (LONG i = b.cx * b.cy; i < b.cx * b.cy + kGuard; ++i)
    EXPECT_EQ(px[i], kUntouched) << "bitmap " << b.id << " wrote past its pixels";
  px.resize(static_cast<size_t>(b.cx * b.cy));
  return px;
}

// A picture, not a blank or a flat patch: several colours, a good share of
// visible pixels, and every pixel written (nothing left as it was).
void ExpectPicture(ULONG id, const std::vector<std::uint32_t>& px) {
  std::set<std::uint32_t> colours(px.begin(), px.end());
  size_t opaque = 0, untouched = 0;
  for (std::uint32_t p : px) {
    if ((p >> 24) >= 0x80) ++opaque;
    if (p == kUntouched) ++untouched;
  }
  EXPECT_EQ(untouched, 0u) << "bitmap " << id << " leaves pixels unpainted";
  EXPECT_GE(colours.size(), 4u) << "bitmap " << id;
  EXPECT_GT(opaque, px.size() / 5) << "bitmap " << id << " is mostly empty";
}

struct Named {
  ULONG id;
  const char* what;
};

// The toolbar's bitmaps with the buttons that show them, the compose
// window's edit buttons and the icons of the frame and the About dialog.
const Named kSquareBitmaps[] = {
    {108, "New Message"},  {101, "Reply to Message"}, {104, "Print Message"},
    {102, "Add to UUDecode Queue"}, {105, "Save Message"}, {103, "Copy to clipboard"},
    {127, "Mark Read"},    {128, "Mark Unread"},  {129, "Mark All Read"},
    {130, "Mark All Unread"}, {204, "Go To URL"}, {133, "Zoom Mode"},
    {134, "Normal Mode"},  {106, "View/Change Settings"}, {109, "Help"}, {110, "Quit"},
    {131, "compose Copy"}, {124, "compose Cut"},  {123, "compose Clear"},
    {126, "compose Paste"}, {132, "compose Attach"},
    {100, "program icon"}, {120, "About icon"},   {121, "About icon"},
};

TEST(Bitmaps, ButtonsAndIconsHaveTheirPictures) {
  std::map<std::vector<std::uint32_t>, ULONG> seen;
  for (const Named& n : kSquareBitmaps) {
    SCOPED_TRACE(n.what);
    const BitmapResource* b = FindBitmap(n.id);
    ASSERT_NE(b, nullptr) << "no bitmap " << n.id;
    EXPECT_EQ(b->cx, TOOLBAR_BITMAP_SIZE);
    EXPECT_EQ(b->cy, TOOLBAR_BITMAP_SIZE);
    ASSERT_NE(b->paint, nullptr);
    const auto px = Render(*b);
    ExpectPicture(n.id, px);
    // Two buttons with one picture would be indistinguishable.
    const auto [it, fresh] = seen.emplace(px, n.id);
    EXPECT_TRUE(fresh) << "bitmap " << n.id << " looks exactly like " << it->second;
  }
}

TEST(Bitmaps, IdsAreUnique) {
  std::set<ULONG> ids;
  for (const auto& b : ProgramResources().bitmaps)
    EXPECT_TRUE(ids.insert(b.id).second) << "bitmap " << b.id << " twice";
}

// Frame k shows k twentieths done: against the full frame, each frame has
// strictly more of the finished picture than the one before.
TEST(Bitmaps, DecodeFramesFillProgressively) {
  std::vector<std::vector<std::uint32_t>> frames;
  for (ULONG id = 180; id <= 200; ++id) {
    const BitmapResource* b = FindBitmap(id);
    ASSERT_NE(b, nullptr) << "no frame " << id;
    EXPECT_EQ(b->cx, 128);
    EXPECT_EQ(b->cy, 64);
    frames.push_back(Render(*b));
    ExpectPicture(id, frames.back());
  }
  const auto& empty = frames.front();
  const auto& full = frames.back();
  auto done = [&](const std::vector<std::uint32_t>& f) {
    size_t n = 0;
    for (size_t i = 0; i < f.size(); ++i)
      if (empty[i] != full[i] && f[i] == full[i]) ++n;
    return n;
  };
  const size_t changing = done(full);
  EXPECT_GT(changing, full.size() / 10) << "empty and full frames hardly differ";
  EXPECT_EQ(done(empty), 0u);
  for (size_t k = 1; k < frames.size(); ++k)
    EXPECT_GT(done(frames[k]), done(frames[k - 1])) << "frame " << k << " is no further on";
  // Halfway looks like halfway, not like nearly empty or nearly full.
  EXPECT_NEAR(static_cast<double>(done(frames[10])) / changing, 0.5, 0.15);
}

}  // namespace
