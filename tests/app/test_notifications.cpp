// Worker messages: the status line and the two progress bars, read back from
// what was drawn into the client.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "shell/messages.h"
#include "main_window_fixture.h"

namespace {

class NotificationTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SizeClient(600, 400);
    Repaint();
  }
  // Invalidates the whole client and paints it at once. Painting draws the trough empty, so this
  // also resets both bars.
  void Repaint() {
    WinInvalidateRect(client_, nullptr, FALSE);
    WinUpdateWindow(client_);
    pmtest::RunFor(20);
  }
  // Posts the message as a worker would, then runs the message loop for a moment so that the bar
  // is drawn before pixels are read. A percentage of -1 clears the bar.
  void Post(ULONG msg, LONG percent) {
    WinPostMsg(client_, msg, MPFROMLONG(percent), 0);
    pmtest::RunFor(20);
  }
  ULONG Pixel(LONG x, LONG y) { return PmQueryPixel(client_, x, y); }
};

const ULONG kRed = ColorIndexToRgb(CLR_RED);
const ULONG kBlue = ColorIndexToRgb(CLR_BLUE);
const ULONG kBlack = ColorIndexToRgb(CLR_BLACK);
const ULONG kPaleGray = ColorIndexToRgb(CLR_PALEGRAY);

struct Probe {
  LONG x, y;
  ULONG rgb;
};

void ExpectPixels(HWND client, const std::vector<Probe>& probes) {
  for (const Probe& p : probes)
    EXPECT_EQ(PmQueryPixel(client, p.x, p.y), p.rgb) << "at " << p.x << ", " << p.y;
}

// The trough covers x 310 to 590 and y 2 to 18, ends included; one pixel further out the pale gray
// of the client shows.
TEST_F(NotificationTest, PaintingShowsAnEmptyTrough) {
  ExpectPixels(client_,
               {{310, 2, kBlack}, {590, 18, kBlack}, {450, 10, kBlack}, {309, 10, kPaleGray},
                {591, 10, kPaleGray}, {450, 1, kPaleGray}, {450, 19, kPaleGray}, {100, 200, kPaleGray}});
}

// A bar's last coloured pixel is 310 + 280 * percent / 100: 50 gives 450, 25 gives 380 and 60
// gives 478. The red bar takes rows 2 to 9 and the blue one 11 to 18, with row 10 black between
// them.
TEST_F(NotificationTest, ProgressBarsGrowFromTheLeftEndOfTheTrough) {
  const struct {
    const char* what;
    std::vector<std::pair<ULONG, LONG>> messages;
    std::vector<Probe> probes;
  } cases[] = {
      {"header progress 50",
       {{UM_PROGRESS, 50}},
       {{310, 2, kRed}, {450, 9, kRed}, {451, 5, kBlack}, {450, 10, kBlack}, {450, 11, kBlack}}},
      {"header progress 100 reaches the right end",
       {{UM_PROGRESS, 100}},
       {{590, 9, kRed}, {591, 5, kPaleGray}}},
      {"clearing paints the lower bar black",
       {{UM_PROGRESS, 100}, {UM_PROGRESS, -1}},
       {{310, 2, kBlack}, {590, 9, kBlack}, {450, 5, kBlack}}},
      {"decode progress 25 leaves the lower bar as it was",
       {{UM_PROGRESS, 50}, {UM_DECODEPROGRESS, 25}},
       {{310, 11, kBlue}, {380, 18, kBlue}, {381, 14, kBlack}, {380, 10, kBlack}, {450, 5, kRed}}},
      {"a smaller percentage leaves the larger bar",
       {{UM_PROGRESS, 60}, {UM_PROGRESS, 30}},
       {{478, 5, kRed}, {479, 5, kBlack}}},
      {"clearing the upper bar",
       {{UM_DECODEPROGRESS, 80}, {UM_DECODEPROGRESS, -1}},
       {{320, 15, kBlack}, {590, 18, kBlack}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A smaller percentage does not shorten a bar, so a case has to start from an empty trough.
    Repaint();
    for (const auto& [msg, percent] : c.messages) Post(msg, percent);
    ExpectPixels(client_, c.probes);
  }
}

TEST_F(NotificationTest, RepaintEmptiesTheBarsUntilTheNextMessage) {
  Post(UM_PROGRESS, 60);
  Repaint();
  EXPECT_EQ(Pixel(400, 5), kBlack);
  // The old 60 is not remembered: 40 now ends at 310 + 112 = 422, where a bar left from before
  // would reach 478.
  Post(UM_PROGRESS, 40);
  EXPECT_EQ(Pixel(310, 5), kRed);
  EXPECT_EQ(Pixel(422, 5), kRed);
  EXPECT_EQ(Pixel(423, 5), kBlack);
}

TEST_F(NotificationTest, StatusTextShowsExactlyTheTextPosted) {
  // Static because the message carries just the pointer, and the text is read when the message is
  // handled.
  static const char kText[] = "No such group.";
  WinPostMsg(client_, UM_STATUSTEXT, MPFROMP(kText), 0);
  pmtest::RunUntil([&] { return Text(StatusLine) == kText; });
  EXPECT_EQ(Text(StatusLine), kText);
}

TEST_F(NotificationTest, GroupListReadyStartsTheLoader) {
  GroupListPending = 0;
  // Sent and not posted, so the status text is already set on return.
  EXPECT_EQ(WinSendMsg(client_, UM_GROUPLISTREADY, 0, 0), 0u);
  EXPECT_EQ(Text(StatusLine), "Loading newsgroups...");
  // The list is marked pending and the loader takes it as it begins: the
  // loader has started once the mark is gone again (looking right away
  // would race it).
  EXPECT_TRUE(pmtest::RunUntil([] { return GroupListPending.load() == 0; }, 30'000));
}

}  // namespace
