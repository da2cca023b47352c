// The window table: creation, geometry in PM coordinates, z-order, texts,
// sent and posted messages across threads, stale handles.
#include "platform/pm/control.h"
#include "platform/pm/pm.h"
#include "platform/pm/pmthread.h"
#include "platform/pm/testhook.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exercises the window calls on real Qt widgets, with windows of one class whose procedure records
// sizes and UM_RECORD and answers UM_ANSWER with a number. The fixture registers the class,
// empties the shared record and destroys the top-level windows afterwards. Where a worker thread
// talks to a live window, the test thread has to keep its loop running until the worker sets its
// flag, and may join only then. Coordinates given to the window calls count from the lower left,
// those given to Qt from the upper left.
constexpr ULONG UM_RECORD = WM_USER + 1;
constexpr ULONG UM_ANSWER = WM_USER + 2;

struct Seen {
  ULONG msg;
  MPARAM mp1, mp2;
};
// Shared by the window procedure and the test bodies without a lock, so the procedure has to run
// on the thread that reads it. SetUp empties it, or sizes recorded by one test would count in the
// next.
std::vector<Seen> g_seen;

// Doubling mp1 makes an answer that came from here recognisable: 21 gives 42, while a dead handle
// gives 0. WM_SIZE is recorded and goes no further; what is not listed gets the default handling.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_ANSWER: return mp1 * 2;
    case WM_SIZE:
    case UM_RECORD: g_seen.push_back({msg, mp1, mp2}); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

class PmWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    pmtest::EnsureApplication();
    hab_ = WinInitialize(0);
    // Runs before each test, so registering the same name again must succeed too. A failure here
    // is fatal and skips the test body.
    ASSERT_TRUE(WinRegisterClass(hab_, "PmTestClient", RecordingProc, 0, 0));
    g_seen.clear();
  }
  void TearDown() override {
    for (HWND h : made_) WinDestroyWindow(h);
    pmtest::RunFor(1);
  }
  // Style 0 leaves the window hidden; tests that look at visible widgets show it themselves. The
  // handle is kept so that TearDown can destroy it.
  HWND TopLevel(LONG cx, LONG cy) {
    const HWND h = WinCreateWindow(HWND_DESKTOP, "PmTestClient", "", 0, 50, 50, cx, cy, 0,
                                   HWND_TOP, 1, nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  // The child is not added to made_, because it goes when its parent is destroyed. HWND_TOP puts
  // it above the children made earlier.
  HWND Child(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG id, ULONG style = WS_VISIBLE) {
    return WinCreateWindow(parent, "PmTestClient", "", style, x, y, cx, cy, parent, HWND_TOP, id,
                           nullptr, nullptr);
  }
  // Where a child's lower-left pixel really is in its parent.
  static POINTL Origin(HWND child, HWND parent) {
    POINTL p{0, 0};
    WinMapWindowPoints(child, parent, &p, 1);
    return p;
  }
  HAB hab_ = 0;
  std::vector<HWND> made_;
};

TEST_F(PmWindows, ChildKeepsDistanceFromBottomWhenParentGrows) {
  const HWND top = TopLevel(300, 200);
  WinShowWindow(top, TRUE);
  const HWND child = Child(top, 10, 20, 50, 30, 7);
  ASSERT_NE(child, 0u);
  POINTL at = Origin(child, top);
  EXPECT_EQ(at.x, 10);
  EXPECT_EQ(at.y, 20);

  // With SWP_SIZE alone the zeros for position and order are ignored. Seen from the top, the
  // child's upper edge must move from 200 - 20 - 30 = 150 to 400 - 20 - 30 = 350 to stay 20 above
  // the bottom.
  ASSERT_TRUE(WinSetWindowPos(top, 0, 0, 0, 300, 400, SWP_SIZE));
  // The new size need not be in force when the call returns, so the loop runs until the window
  // reports it.
  ASSERT_TRUE(pmtest::RunUntil([&] {
    RECTL r;
    WinQueryWindowRect(top, &r);
    return r.yTop == 400;
  }));
  at = Origin(child, top);
  EXPECT_EQ(at.x, 10);
  EXPECT_EQ(at.y, 20);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(child, &swp));
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.y, 20);
  EXPECT_EQ(swp.cx, 50);
  EXPECT_EQ(swp.cy, 30);
  // The parent was told its new size.
  bool sized = false;
  for (const Seen& s : g_seen)
    if (s.msg == WM_SIZE && SHORT1FROMMP(s.mp2) == 300 && SHORT2FROMMP(s.mp2) == 400) sized = true;
  EXPECT_TRUE(sized);
}

TEST_F(PmWindows, LaterWindowsLieOnTopAndSizeZeroHides) {
  const HWND top = TopLevel(200, 200);
  WinShowWindow(top, TRUE);
  const HWND first = Child(top, 0, 0, 100, 100, 1);
  const HWND second = Child(top, 0, 0, 100, 100, 2);
  const HWND third = Child(top, 50, 50, 0, 0, 3);
  // QW_TOP starts at the uppermost child and QW_NEXT goes down one at a time, so the walk gives
  // the reverse of creation order and ends with 0.
  EXPECT_EQ(WinQueryWindow(top, QW_TOP), third);
  EXPECT_EQ(WinQueryWindow(third, QW_NEXT), second);
  EXPECT_EQ(WinQueryWindow(second, QW_NEXT), first);
  EXPECT_EQ(WinQueryWindow(first, QW_NEXT), 0u);

  // Where first and second overlap, the pointer finds the later one.
  QWidget* topWidget = PmWindow(top)->widget;
  // Qt's y of 190 in a height of 200 is 9 from the bottom, which lies inside both children.
  EXPECT_EQ(topWidget->childAt(10, 190), PmWindow(second)->widget);
  // The third has size 0: nothing of it is shown until it gets a size.
  EXPECT_FALSE(PmWindow(third)->widget->isVisible());
  WinSetWindowPos(third, 0, 0, 0, 40, 40, SWP_SIZE);
  EXPECT_TRUE(PmWindow(third)->widget->isVisible());
  // Qt's (60, 140) is (60, 59) from the lower left: inside the third child's 50 to 89, and also
  // inside the two larger ones, so this checks the order again.
  EXPECT_EQ(topWidget->childAt(60, 140), PmWindow(third)->widget);
  WinSetWindowPos(third, 0, 0, 0, 0, 0, SWP_SIZE);
  EXPECT_FALSE(PmWindow(third)->widget->isVisible());
  RECTL r;
  WinQueryWindowRect(third, &r);
  EXPECT_EQ(r.xRight, 0);
  EXPECT_EQ(r.yTop, 0);

  EXPECT_EQ(WinWindowFromID(top, 2), second);
  EXPECT_EQ(WinWindowFromID(top, 99), 0u);
}

TEST_F(PmWindows, TextIsCutToTheBuffer) {
  const HWND top = TopLevel(100, 100);
  ASSERT_TRUE(WinSetWindowText(top, "Subscribed Newsgroups"));
  // Room for ten characters and the closing zero. The count returned leaves out the zero, and the
  // full length of 21 stays available from the length call.
  char buf[11];
  EXPECT_EQ(WinQueryWindowText(top, sizeof buf, buf), 10);
  EXPECT_STREQ(buf, "Subscribed");
  EXPECT_EQ(WinQueryWindowTextLength(top), 21);
}

TEST_F(PmWindows, WorkerSendsAreAnsweredAndPostsArriveInOrder) {
  const HWND top = TopLevel(100, 100);
  constexpr int kPosts = 200;
  std::atomic<MRESULT> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Declared first, so that it outlives the window calls this thread makes.
    PmThreadRegistration reg;
    for (int i = 0; i < kPosts; ++i) WinPostMsg(top, UM_RECORD, i, 0);
    // Waits for the procedure's result, unlike the posts before it.
    answer = WinSendMsg(top, UM_ANSWER, 21, 0);
    WinSetWindowText(top, "from the worker");
    done = true;
  });
  // Joining first would deadlock: the worker waits in its send for this thread's loop, which would
  // no longer run.
  ASSERT_TRUE(pmtest::RunUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(answer.load(), 42u);
  char buf[32];
  WinQueryWindowText(top, sizeof buf, buf);
  EXPECT_STREQ(buf, "from the worker");
  // The send came after the posts; all posts are handled, in order.
  ASSERT_TRUE(pmtest::RunUntil([&] { return g_seen.size() >= kPosts; }));
  // The record may hold WM_SIZE entries as well, so the posts are picked out. Their mp1 is the
  // worker's loop counter.
  std::vector<MPARAM> order;
  for (const Seen& s : g_seen)
    if (s.msg == UM_RECORD) order.push_back(s.mp1);
  // Fatal on a mismatch, because the next loop indexes order up to kPosts - 1.
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) EXPECT_EQ(order[i], static_cast<MPARAM>(i));
}

TEST_F(PmWindows, PostedTextsTakeTheirTurnAmongTheWorkersCalls) {
  const HWND top = TopLevel(100, 100);
  // Plain strings are enough here: the worker writes them and the test reads them only after the
  // join.
  std::string first, second;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    PmThreadRegistration reg;
    char text[] = "Sorting Messages.";
    WinPostWindowText(top, text);
    std::strcpy(text, "overwritten");  // the posted text was copied
    char buf[32];
    // Must already see the text posted just before, so the query may not overtake it.
    WinQueryWindowText(top, sizeof buf, buf);
    first = buf;
    WinPostWindowText(top, "Writting.");
    WinPostMsg(top, UM_RECORD, 1, 0);
    WinPostWindowText(top, "Done Sorting.");
    WinSendMsg(top, UM_ANSWER, 21, 0);
    // Two texts were posted with a message between them; getting the later one shows that they
    // were applied in the order posted.
    WinQueryWindowText(top, sizeof buf, buf);
    second = buf;
    done = true;
  });
  ASSERT_TRUE(pmtest::RunUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(first, "Sorting Messages.");
  EXPECT_EQ(second, "Done Sorting.");
  EXPECT_FALSE(WinPostWindowText(NULLHANDLE, "nowhere"));
}

TEST_F(PmWindows, StaleHandlesAnswerNothingWithoutBlocking) {
  const HWND top = TopLevel(100, 100);
  const HWND child = Child(top, 0, 0, 10, 10, 5);
  ASSERT_TRUE(WinDestroyWindow(top));
  // Keeps TearDown from destroying the same handle again.
  made_.clear();
  EXPECT_FALSE(WinIsWindow(hab_, top));
  EXPECT_FALSE(WinIsWindow(hab_, child));
  // A live window would answer 2 here, so 0 shows that the procedure did not run.
  EXPECT_EQ(WinSendMsg(child, UM_ANSWER, 1, 0), 0u);
  EXPECT_FALSE(WinPostMsg(top, UM_RECORD, 0, 0));
  std::atomic<bool> done{false};
  // Starts at 1 so that the 0 expected below can only come from the send.
  std::atomic<MRESULT> answer{1};
  // No loop runs here: a worker's send to a dead window must come back by itself.
  std::thread worker([&] {
    PmThreadRegistration reg;
    answer = WinSendMsg(top, UM_ANSWER, 1, 0);
    WinSetWindowText(child, "x");
    done = true;
  });
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(answer.load(), 0u);
}

TEST_F(PmWindows, WindowsWhoseWidgetsQtDeletesLeaveTheTable) {
  const HWND top = TopLevel(100, 100);
  const HWND child = Child(top, 0, 0, 10, 10, 5);
  const HWND grandchild = Child(child, 0, 0, 5, 5, 6);
  // Goes past WinDestroyWindow. Qt deletes child widgets with their parent, so the entries of both
  // the child and the grandchild have to disappear while the top window stays.
  delete PmWindow(child)->widget;  // as a Qt container does with its pages
  EXPECT_TRUE(WinIsWindow(hab_, top));
  EXPECT_FALSE(WinIsWindow(hab_, child));
  EXPECT_FALSE(WinIsWindow(hab_, grandchild));
  EXPECT_EQ(WinWindowFromID(top, 5), 0u);
}

}  // namespace
