// The Find Message dialog beside the main window: what Find and Find Next
// select in the article list and where they scroll it, and how the dialog
// closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/find_message_dialog.h"
#include "app/read_state.h"
#include "articles/article_worker.h"
#include "data/article_table.h"
#include "data/subscribed_table.h"
#include "main_window_fixture.h"
#include "platform/os/services.h"
#include "resources/article_dialog_ids.h"
#include "resources/command_ids.h"
#include "uudecode/decode_queue.h"

namespace {

constexpr LONG kItemCount = 120;
// The items that hold "kernel" in some letter case.
constexpr LONG kFirstKernel = 40, kSecondKernel = 75, kThirdKernel = 110;

class FindMessageTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (LONG k = 0; k < kItemCount; ++k) {
      std::string item = " " + std::to_string(1000 + k) + "     5     ";
      if (k == kFirstKernel) item += "Linux kernel news (Ann)";
      else if (k == kSecondKernel) item += "Re: KERNEL panic (bob@example.com)";
      else if (k == kThirdKernel) item += "Something (kernel@example.org)";
      else item += "Subject " + std::to_string(k) + " (Carol)";
      WinSendMsg(ArticleListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
    }
  }
  void TearDown() override {
    if (FindMessageDialog) WinDestroyWindow(FindMessageDialog);
    MainWindowTest::TearDown();
  }

  HWND Open() {
    Command(CMD_SEARCH_MESSAGES);
    EXPECT_NE(FindMessageDialog, NULLHANDLE);
    return FindMessageDialog;
  }
  static void Press(HWND dlg, ULONG id) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(id)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  }
  static void Find(HWND dlg, const char* pattern) {
    WinSetDlgItemText(dlg, DID_FIND_MESSAGE_PATTERN, pattern);
    Press(dlg, DID_FIND_MESSAGE_FIND);
  }

  static std::vector<LONG> Selected() {
    std::vector<LONG> rows;
    LONG at = LIT_FIRST;
    while ((at = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYSELECTION, MPFROMSHORT(static_cast<SHORT>(at)), 0))) >= 0)
      rows.push_back(at);
    return rows;
  }
  static std::string Item(HWND list, LONG row) {
    char text[300] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(row), sizeof text), MPFROMP(text));
    return text;
  }
  static LONG Top() { return LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYTOPINDEX, 0, 0)); }
  static void SelectByHand(LONG row) {
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(row), MPFROMLONG(TRUE));
  }
};

// A lower-case pattern finds capitals; the hit is selected beside what the
// user selected, and scrolled to the top.
TEST_F(FindMessageTest, FindSelectsTheFirstMatchAsTopItemBesideTheSelection) {
  SelectByHand(3);
  const HWND dlg = Open();
  Find(dlg, "KERNEL news");
  EXPECT_EQ(Selected(), (std::vector<LONG>{3, kFirstKernel}));
  EXPECT_EQ(Top(), kFirstKernel);
}

// Find Next deselects the last hit, goes on below it and, after the last
// match, starts again from the first.
TEST_F(FindMessageTest, FindNextMovesTheSelectionAndWraps) {
  const HWND dlg = Open();
  Find(dlg, "kernel");
  std::vector<std::vector<LONG>> seen{Selected()};
  std::vector<LONG> tops{Top()};
  for (int k = 0; k < 3; ++k) {
    Press(dlg, DID_FIND_MESSAGE_NEXT);
    seen.push_back(Selected());
    tops.push_back(Top());
  }
  EXPECT_EQ(seen, (std::vector<std::vector<LONG>>{
                      {kFirstKernel}, {kSecondKernel}, {kThirdKernel}, {kFirstKernel}}));
  EXPECT_EQ(tops[1], kSecondKernel);
  EXPECT_EQ(tops[3], kFirstKernel);
}

TEST_F(FindMessageTest, FindNextLooksForThePatternOfTheLastFind) {
  const HWND dlg = Open();
  Find(dlg, "kernel");
  WinSetDlgItemText(dlg, DID_FIND_MESSAGE_PATTERN, "Subject 7 ");
  Press(dlg, DID_FIND_MESSAGE_NEXT);
  EXPECT_EQ(Selected(), (std::vector<LONG>{kSecondKernel}));
}

// No match, an empty pattern, or Find Next before any Find: nothing is
// selected and the list stays where it was.
TEST_F(FindMessageTest, WithoutAMatchNothingMoves) {
  WinSendMsg(ArticleListBox, LM_SETTOPINDEX, MPFROMLONG(10), 0);
  const LONG top = Top();
  const HWND dlg = Open();
  Press(dlg, DID_FIND_MESSAGE_NEXT);
  Find(dlg, "no such text");
  Find(dlg, "");
  Press(dlg, DID_FIND_MESSAGE_NEXT);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Top(), top);
}

// Each use opens a dialog of its own with its own search; Done, Help and the
// close box each end one.
TEST_F(FindMessageTest, EveryOpeningIsANewDialogAndEachCloses) {
  const HWND first = Open();
  Find(first, "kernel");
  const HWND second = Open();
  ASSERT_NE(first, second);
  Press(second, DID_FIND_MESSAGE_NEXT);  // a new dialog has no pattern yet
  EXPECT_EQ(Selected(), (std::vector<LONG>{kFirstKernel}));
  Press(first, DID_FIND_MESSAGE_NEXT);
  EXPECT_EQ(Selected(), (std::vector<LONG>{kSecondKernel}));

  Press(second, DID_FIND_MESSAGE_DONE);
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, second));
  EXPECT_EQ(FindMessageDialog, NULLHANDLE);
  Press(first, DID_FIND_MESSAGE_HELP);
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, first));

  const HWND third = Open();
  WinSendMsg(third, WM_CLOSE, 0, 0);
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, third));
}

// The dialog as the user meets it: a typed pattern and the Find button.
TEST_F(FindMessageTest, TypedPatternAndFindButton) {
  pmtest::ExpectDialog({DLG_FIND_MESSAGE, {{DID_FIND_MESSAGE_PATTERN, "bob@EXAMPLE"}}, DID_FIND_MESSAGE_FIND});
  Open();
  pmtest::RunUntil([] { return !Selected().empty(); }, 2000);
  EXPECT_EQ(Selected(), (std::vector<LONG>{kSecondKernel}));
}

// ---------------------------------------------------------------- Read, UUDecode

// The open group is subscribed with ten unread articles; the program works
// offline, so the article fetch reads the (missing) offline file and no
// server is asked.
class FindMessageActionTest : public FindMessageTest {
 protected:
  void SetUp() override {
    FindMessageTest::SetUp();
    std::remove(kGroupFileName);
    subscribedCount = 0;
    AppendSubscribedGroup("alt.test", 1000);
    char line[64];
    FormatGroupLine(line, sizeof line, 10, "alt.test");
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
    WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    SetCurrentGroup("alt.test");
    SetCurrentArticle("");
    ClearDecodeQueue();
    WinSendMsg(DecodeQueueListBox, LM_DELETEALL, 0, 0);
    DecodeBusy = 1;  // no decode worker: the queue is what is looked at
  }
  void TearDown() override {
    pmtest::RunUntil([] { return !ArticleWorkerActive(); }, 10'000);
    pmtest::RunFor(20);
    subscribedCount = 0;
    std::remove(kGroupFileName);
    FindMessageTest::TearDown();
  }
  static std::string Count() { return Item(SubscribedListBox, 0).substr(0, 5); }
  static std::string StatusText() {
    char text[256] = {};
    WinQueryWindowText(StatusLine, sizeof text, text);
    return text;
  }
};

// With two items selected by hand Read takes the upper one, not the one
// Find selected: it is marked read and deselected, the group's count and
// marks follow, group.sub is written and the fetch starts.
TEST_F(FindMessageActionTest, ReadTakesTheFirstSelectedArticle) {
  const HWND dlg = Open();
  Find(dlg, "KERNEL panic");
  SelectByHand(12);
  Press(dlg, DID_FIND_MESSAGE_READ);
  EXPECT_EQ(Item(ArticleListBox, 12)[0], '*');
  EXPECT_EQ(Item(ArticleListBox, kSecondKernel)[0], ' ');
  EXPECT_EQ(Selected(), (std::vector<LONG>{kSecondKernel}));
  char current[kCurrentArticleBytes];
  CopyCurrentArticle(current, sizeof current);
  EXPECT_STREQ(current, "1012");
  EXPECT_TRUE(IsArticleRead(0, 1012));
  EXPECT_EQ(Count(), "9    ");
  EXPECT_EQ(StatusText(), "Retrieving Article");
  EXPECT_TRUE(OsFileExists(kGroupFileName));
  EXPECT_EQ(SaveOnExit, 1);
}

// Read and UUDecode with nothing selected, or on an empty list, do nothing.
TEST_F(FindMessageActionTest, NothingSelectedDoesNothing) {
  const HWND dlg = Open();
  for (bool emptyList : {false, true}) {
    if (emptyList) WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
    Press(dlg, DID_FIND_MESSAGE_READ);
    Press(dlg, DID_FIND_MESSAGE_UUDECODE);
  }
  EXPECT_EQ(Count(), "10   ");
  EXPECT_EQ(DecodeQueueCount(), 0);
  EXPECT_FALSE(OsFileExists(kGroupFileName));
  EXPECT_EQ(SaveOnExit, 0);
  EXPECT_EQ(StatusText(), "");
}

// The article goes to the decode queue once: a second UUDecode marks it read
// again but adds no line.
TEST_F(FindMessageActionTest, UudecodeQueuesTheFirstSelectedArticleOnce) {
  const HWND dlg = Open();
  Find(dlg, "kernel news");
  Press(dlg, DID_FIND_MESSAGE_UUDECODE);
  EXPECT_EQ(Item(ArticleListBox, kFirstKernel)[0], '*');
  EXPECT_TRUE(Selected().empty());
  ASSERT_EQ(LONGFROMMR(WinSendMsg(DecodeQueueListBox, LM_QUERYITEMCOUNT, 0, 0)), 1);
  EXPECT_EQ(Item(DecodeQueueListBox, 0), Item(ArticleListBox, kFirstKernel).substr(1));
  DecodeQueueEntry entry{};
  ASSERT_TRUE(CopyDecodeEntry(0, entry));
  EXPECT_STREQ(entry.number, "1040");
  EXPECT_STREQ(entry.group, "alt.test");
  char text[64] = {};
  WinQueryWindowText(DecodeStatusLine, sizeof text, text);
  EXPECT_STREQ(text, "Queuing article.");
  EXPECT_TRUE(OsFileExists(kGroupFileName));
  EXPECT_EQ(Count(), "9    ");

  SelectByHand(kFirstKernel);
  Press(dlg, DID_FIND_MESSAGE_UUDECODE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(DecodeQueueListBox, LM_QUERYITEMCOUNT, 0, 0)), 1);
  EXPECT_EQ(Count(), "9    ");
  EXPECT_EQ(SaveOnExit, 0);
}

}  // namespace
