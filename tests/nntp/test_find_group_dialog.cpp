// The Find Group dialog over a filled AllGroupsListBox: Find, Find Next,
// Subscribe, and the search text it hands back.
#include "group_list_fixture.h"

#include "app/command_handlers.h"
#include "nntp/subscribe_worker.h"
#include "app/find_group_dialog.h"
#include "platform/pm/pmthread.h"
#include "resources/find_group_ids.h"
#include "resources/resource_ids.h"

#include <thread>

using namespace grouptest;

namespace {

class FindGroupTest : public GroupListWindowTest {
 protected:
  void SetUp() override {
    GroupListWindowTest::SetUp();
    for (const char* name : {"alt.os2.chat", "comp.lang.c", "comp.os.os2.apps", "comp.os.linux",
                             "comp.os.os2.misc", "rec.games"})
      WinSendMsg(AllGroupsListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
    dlg_ = WinLoadDlg(HWND_DESKTOP, MainWindow, FindGroupDlgProc, NULLHANDLE, DLG_FIND_GROUP,
                      nullptr);
    ASSERT_NE(dlg_, NULLHANDLE);
  }
  void TearDown() override {
    if (dlg_) WinDestroyWindow(dlg_);
    GroupListWindowTest::TearDown();
  }

  void Type(const char* text) { WinSetDlgItemText(dlg_, DID_FIND_GROUP_TEXT, text); }
  void Press(ULONG id) {
    WinSendMsg(dlg_, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(id)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  static LONG Selected() {
    return LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
  }
  static LONG Top() { return LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_QUERYTOPINDEX, 0, 0)); }

  HWND dlg_ = NULLHANDLE;
};

TEST_F(FindGroupTest, FindAndFindNextStepThroughTheItemsThatContainTheText) {
  Type("OS2");
  Press(DID_FIND_GROUP_FIND);
  EXPECT_EQ(Selected(), 0);

  const LONG steps[] = {2, 4, LIT_NONE, 0, 2};
  for (LONG want : steps) {
    const LONG before = Selected();
    Press(DID_FIND_GROUP_NEXT);
    if (want == LIT_NONE) {
      // Nothing after the last hit: the selection stays, the next search
      // starts from the first item.
      EXPECT_EQ(Selected(), before);
      continue;
    }
    EXPECT_EQ(Selected(), want);
    EXPECT_EQ(Top(), want);
  }
}

TEST_F(FindGroupTest, FindNextSearchesForTheTextOfTheLastFind) {
  Type("linux");
  Press(DID_FIND_GROUP_FIND);
  EXPECT_EQ(Selected(), 3);
  Type("os2");
  Press(DID_FIND_GROUP_NEXT);
  // "linux" has no hit after item 3.
  EXPECT_EQ(Selected(), 3);

  // A Find Next after that miss searches "linux" from the first item again.
  Press(DID_FIND_GROUP_NEXT);
  EXPECT_EQ(Selected(), 3);
  char last[64];
  LastFindGroupText(last, sizeof last);
  EXPECT_STREQ(last, "linux");
}

TEST_F(FindGroupTest, SubscribeStartsNoSecondRunAndNeedsASelection) {
  Press(DID_FIND_GROUP_SUBSCRIBE);
  EXPECT_EQ(SubscribeIdle.load(), 1);
  EXPECT_EQ(Status(), "");

  Type("games");
  Press(DID_FIND_GROUP_FIND);
  SubscribeIdle = 0;  // a subscription is under way
  Press(DID_FIND_GROUP_SUBSCRIBE);
  EXPECT_EQ(Status(), "Still Subscribing..");
  EXPECT_EQ(SubscribeIdle.load(), 0);
  SubscribeIdle = 1;

  // Without a first connect the run ends at once; the dialog stays open.
  Press(DID_FIND_GROUP_SUBSCRIBE);
  WaitForSubscription();
  EXPECT_EQ(Status(), "No Connection Made.");
  EXPECT_TRUE(WinIsWindow(hab_, dlg_));
}

TEST_F(FindGroupTest, TheFindGroupCommandHandsBackTheLastSearchText) {
  WinDestroyWindow(dlg_);
  dlg_ = NULLHANDLE;
  AllGroupsLoaded = 1;
  pmtest::ExpectDialog({DLG_FIND_GROUP, {{DID_FIND_GROUP_TEXT, "misc"}}, DID_FIND_GROUP_FIND});
  // The dialog stays open after Find; Done closes it once it is up.
  std::thread closer([] {
    PmThreadRegistration registration;
    for (int i = 0; i < 500; ++i) {
      HWND active = WinQueryActiveWindow(HWND_DESKTOP);
      if (active != NULLHANDLE && WinWindowFromID(active, DID_FIND_GROUP_DONE) != NULLHANDLE) {
        WinPostMsg(active, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(DID_FIND_GROUP_DONE)),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return;
      }
      DosSleep(10);
    }
  });
  Command(CMD_FIND_GROUP);
  closer.join();
  char last[64];
  LastFindGroupText(last, sizeof last);
  EXPECT_STREQ(last, "misc");
  EXPECT_EQ(Selected(), 4);
  EXPECT_EQ(Top(), 4);
}

}  // namespace
