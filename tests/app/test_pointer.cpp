// Mouse button 2: the toolbar hints and the pop-up menus of the lists.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/toolbar.h"
#include "main_window_fixture.h"
#include "resources/command_ids.h"

namespace {

using twtest::kHidden;
using twtest::PlaceOf;
using twtest::Shown;

class PointerTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SizeClient(700, 400);
  }
  void Button2Down(LONG x, LONG y) {
    WinSendMsg(client_, WM_BUTTON2DOWN, MPFROM2SHORT(static_cast<SHORT>(x), static_cast<SHORT>(y)), 0);
  }
  void Button2Up() { WinSendMsg(client_, WM_BUTTON2UP, 0, 0); }
  void ClosePopup() {
    if (HWND menu = pmtest::OpenPopupMenu()) WinShowWindow(menu, FALSE);
    pmtest::RunUntil([] { return pmtest::OpenPopupMenu() == NULLHANDLE; }, 1000);
  }
};

TEST_F(PointerTest, HintOfTheButtonUnderThePointer) {
  const LONG row = 400 - 38 + 10;
  const struct {
    LONG x;
    const char* hint;
    Shown label;
  } cases[] = {
      {5, "New Message", {0, 338, 130, 22, true}},
      {75, "Reply to Message", {38, 338, 160, 22, true}},
      {86, "Print Message", {76, 338, 130, 22, true}},
      {250, "Mark Read", {256, 338, 100, 22, true}},
      {420, "Go To URL", {413, 338, 130, 22, true}},
      {460, "Zoom Mode", {451, 338, 100, 22, true}},
      {500, "Normal Mode", {451, 338, 110, 22, true}},
      {540, "View/Change Settings", {496, 338, 185, 22, true}},
      {580, "Help", {570, 338, 70, 22, true}},
      {640, "Quit", {608, 338, 60, 22, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    Button2Down(c.x, row);
    EXPECT_EQ(Text(HintLabel), c.hint);
    EXPECT_EQ(PlaceOf(HintLabel), c.label);
    Button2Up();
    EXPECT_EQ(PlaceOf(HintLabel), kHidden);
  }
  LONG colour = 0;
  ULONG found = 0;
  WinQueryPresParam(HintLabel, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof colour, &colour, 0);
  EXPECT_EQ(colour, CLR_BLACK);
  WinQueryPresParam(HintLabel, PP_FOREGROUNDCOLORINDEX, 0, &found, sizeof colour, &colour, 0);
  EXPECT_EQ(colour, CLR_YELLOW);
}

TEST_F(PointerTest, NoHintBetweenButtonsOrBelowTheRow) {
  const LONG row = 400 - 38 + 10;
  const POINTL misses[] = {
      {80, row},        // between buttons 1 and 2
      {240, row},       // between the second and the third group
      {5, 400 - 38 - 1}, // just below button 0
      {690, row},       // right of the row
  };
  for (const POINTL& p : misses) {
    SCOPED_TRACE(p.x);
    Button2Down(p.x, p.y);
    EXPECT_EQ(PlaceOf(HintLabel), kHidden);
    Button2Up();
  }
}

TEST_F(PointerTest, ListMenuOpensWithoutChangingTheSelection) {
  for (const char* item : {" 10 a", " 11 b", " 12 c"})
    WinSendMsg(ArticleListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  const Place panel = ArticlePanelPlace();
  Button2Down(panel.x + 20, panel.y + 5);
  pmtest::RunUntil([] { return pmtest::OpenPopupMenu() != NULLHANDLE; }, 2000);
  EXPECT_NE(pmtest::OpenPopupMenu(), NULLHANDLE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 1);
  ClosePopup();
}

TEST_F(PointerTest, HiddenListsOpenNothing) {
  // The decode queue, the kill list and the all-groups list are not shown
  // in the normal layout; clicks on the places they take when shown, and on
  // the article view, hit no list.
  const POINTL misses[] = {
      {400, 100},  // lower pane: the article view, where the decode queue would be
      {5, 10},     // the status line
  };
  for (const POINTL& p : misses) {
    Button2Down(p.x, p.y);
    pmtest::RunFor(20);
    EXPECT_EQ(pmtest::OpenPopupMenu(), NULLHANDLE) << p.x << "," << p.y;
    ClosePopup();
  }
  // In zoom mode only the enlarged list is shown.
  Command(CMD_ZOOM_ON);
  Command(CMD_TAB_KILL_FILE);
  Button2Down(100, 100);
  pmtest::RunUntil([] { return pmtest::OpenPopupMenu() != NULLHANDLE; }, 2000);
  EXPECT_NE(pmtest::OpenPopupMenu(), NULLHANDLE);
  ClosePopup();
  Command(CMD_TAB_DECODE_LIST);
  Button2Down(600, 100);  // right of the two-thirds-wide queue
  pmtest::RunFor(20);
  EXPECT_EQ(pmtest::OpenPopupMenu(), NULLHANDLE);
  ClosePopup();
}

}  // namespace
