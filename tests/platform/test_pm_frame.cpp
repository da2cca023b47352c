// The standard frame with menu bar and accelerators, pop-up menus, button 2
// over controls, closing and the message loop.
#include "platform/pm/control.h"
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "platform/pm/testhook.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// This one id names both the menu template and the accelerator table, because WinCreateStdWindow
// takes a single resource id for the frame.
constexpr ULONG kFrameRes = 100;
constexpr ULONG kPopupRes = 910;
constexpr ULONG kListId = 153;

// The entries are chosen to collide. Alt+h is an accelerator and also the mnemonic of "~Help", and
// the key d appears both plain and with Ctrl, so the modifier has to decide between 2208 and 1007.
// The registration gets only the address of this object, which stays valid because it has static
// lifetime.
const ResourceSet kResources{
    .menus = {{kFrameRes,
               {{0, "~Message", MIS_SUBMENU, 0,
                 {{1030, "~Post    Alt-P"},
                  {0, nullptr, MIS_SEPARATOR},
                  {1004, "E~xit TideWell Alt-X"},
                  {1099, "Fonts & ~Colors\tCtrl-F"},
                  {1098, "Disabled", MIS_TEXT, MIA_DISABLED}}},
                {0, "~Help", MIS_SUBMENU, 0, {{1021, "~Help"}}}}},
              {kPopupRes, {{911, "Remove From List"}, {1008, "Add To List"}}}},
    .accelTables = {{kFrameRes,
                     {{AF_CHAR | AF_ALT, 'x', 1004},
                      {AF_CHAR | AF_ALT, 'h', 1003},
                      {AF_CHAR | AF_CONTROL, 'd', 1007},
                      {AF_CHAR, 'd', 2208},
                      {AF_CHAR, '.', 1009}}}},
};

struct Command {
  ULONG id;
  USHORT source;
};
// ClientProc is a plain function with no access to the fixture, so what it receives is kept at
// namespace scope. SetUp empties this list, so a test sees just its own commands.
std::vector<Command> g_commands;
std::vector<std::pair<ULONG, POINTL>> g_mouse;
// Written during WM_CREATE, which arrives inside WinCreateStdWindow. SetUp doesn't reset it,
// because creating the next frame overwrites it.
bool g_createdHidden = false;
LONG g_createWidth = 0;
int g_closes = 0;
HWND g_frame = 0;
// A command that asks a question while the program is being closed.
constexpr ULONG kAskWhileClosing = 1031;
// Takes the message box result once the box has returned. SetUp leaves it alone, so a test that
// reads it has to clear it first.
ULONG g_answer = 0;

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      g_createWidth = r.xRight;
      // The parent of the client is the frame, so this records whether the frame was still hidden
      // while its client was being created.
      g_createdHidden = !WinIsWindowVisible(WinQueryWindow(hwnd, QW_PARENT));
      return 0;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kAskWhileClosing) {
        // Posted, not sent: the close has to wait in the queue until the message box below runs
        // its own loop, so that it is handled while the question stands open. Sending it would
        // finish the close before the box existed.
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
        g_answer = WinMessageBox(HWND_DESKTOP, hwnd, "Discard this message?", "Message", 0, MB_YESNO);
        return 0;
      }
      g_commands.push_back({static_cast<USHORT>(SHORT1FROMMP(mp1)), static_cast<USHORT>(SHORT1FROMMP(mp2))});
      return 0;
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
      g_mouse.push_back({msg, POINTL{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)}});
      return 0;
    // Counts the request and then passes it on, since it is the default handling that ends the
    // message loop. Returning here without that call would leave WinGetMsg waiting.
    case WM_CLOSE: ++g_closes; return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

class PmFrame : public ::testing::Test {
 protected:
  // The order matters: the application object has to exist before any widget, and the resources
  // and the client class before the first SetUp creates a frame from them.
  static void SetUpTestSuite() {
    pmtest::EnsureApplication();
    PmRegisterResources(&kResources);
    WinRegisterClass(WinInitialize(0), "PmFrameClient", ClientProc, CS_SIZEREDRAW, 0);
  }
  void SetUp() override {
    g_commands.clear();
    g_mouse.clear();
    g_closes = 0;
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX |
                  FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ACCELTABLE;
    // Sends WM_CREATE to ClientProc before it returns, so g_createdHidden and g_createWidth are
    // already filled when a test body starts. The frame stays hidden until ShowAndWait.
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_ANIMATE, &flags, "PmFrameClient", "TideWell",
                                0, 0, kFrameRes, &client_);
    g_frame = frame_;
    ASSERT_NE(frame_, 0u);
    ASSERT_NE(client_, 0u);
  }
  void TearDown() override {
    WinDestroyWindow(frame_);
    // Lets events still pending from the destroyed frame run now, so that they don't reach the
    // next test.
    pmtest::RunFor(1);
  }
  void ShowAndWait() {
    WinSetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    ASSERT_TRUE(pmtest::RunUntil([&] { return WinIsWindowVisible(client_) != 0; }));
  }
  // Waits up to two seconds and searches the whole list, not just its last entry. An earlier
  // command with the same id and source would satisfy it too, so a test should expect each such
  // pair once.
  bool Commanded(ULONG id, USHORT source) {
    return pmtest::RunUntil([&] {
      for (const Command& c : g_commands)
        if (c.id == id && c.source == source) return true;
      return false;
    }, 2000);
  }
  QMenuBar* Bar() { return qobject_cast<QMenuBar*>(PmWindow(WinWindowFromID(frame_, FID_MENU))->widget); }
  HWND frame_ = 0, client_ = 0;
};

TEST_F(PmFrame, ClientIsCreatedSizedBeforeTheFrameShows) {
  EXPECT_TRUE(g_createdHidden);
  EXPECT_GT(g_createWidth, 0);
  EXPECT_EQ(WinWindowFromID(frame_, FID_CLIENT), client_);
  // The client's area lies below the menu bar.
  RECTL frameRect, clientRect;
  WinQueryWindowRect(frame_, &frameRect);
  WinQueryWindowRect(client_, &clientRect);
  // Each rectangle is in its own window's coordinates and starts at 0, so yTop is a height. The
  // client must be lower than the frame by at least the room the menu bar takes.
  EXPECT_LT(clientRect.yTop, frameRect.yTop);
}

TEST_F(PmFrame, TheShellGivesRoomForA640By480WindowOnASmallScreen) {
  const LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  SWP swp{};
  WinQueryWindowPos(frame_, &swp);
  // A small screen lowers the bound: 1920 pixels across demand at least 680, while 640 across
  // demand the full 640, which together with the upper limit below leaves exactly 640.
  EXPECT_GE(swp.cx, std::min<LONG>(sw, 680));
  EXPECT_GE(swp.cy, std::min<LONG>(sh, 480));
  EXPECT_LE(swp.cx, sw);
  EXPECT_LE(swp.cy, sh);
}

TEST_F(PmFrame, MenuTextsBecomeQtMnemonics) {
  const QList<QAction*> titles = Bar()->actions();
  ASSERT_EQ(titles.size(), 2);
  EXPECT_EQ(titles[0]->text(), QStringLiteral("&Message"));
  // Alt+h is an accelerator, which wins over the menu's mnemonic.
  EXPECT_EQ(titles[1]->text(), QStringLiteral("Help"));
  const QList<QAction*> items = titles[0]->menu()->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0]->text(), QStringLiteral("&Post    Alt-P"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("E&xit TideWell Alt-X"));
  // A literal ampersand is doubled, or Qt would take it for a mnemonic mark. The tilde becomes a
  // single one, and the tab before the key name is kept.
  EXPECT_EQ(items[3]->text(), QStringLiteral("Fonts && &Colors\tCtrl-F"));
  EXPECT_FALSE(items[4]->isEnabled());
}

TEST_F(PmFrame, MenuItemsAndAcceleratorsGiveCommands) {
  ShowAndWait();
  EXPECT_TRUE(pmtest::ChooseMenuItem(frame_, 1030));
  EXPECT_TRUE(Commanded(1030, CMDSRC_MENU));
  EXPECT_FALSE(pmtest::ChooseMenuItem(frame_, 1098));  // disabled

  // Plain keys work while a list has the focus.
  const HWND list = WinCreateWindow(client_, WC_LISTBOX, "", WS_VISIBLE | LS_MULTIPLESEL, 0, 0,
                                    200, 100, client_, HWND_TOP, kListId, nullptr, nullptr);
  ASSERT_NE(list, 0u);
  WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("comp.lang.c"));
  WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("dutch.general"));
  struct Key { int qtKey; int mods; const char* text; ULONG command; };
  const Key keys[] = {
      {Qt::Key_D, 0, "d", 2208},
      {Qt::Key_Period, 0, ".", 1009},
      {Qt::Key_D, Qt::ControlModifier, "", 1007},
      {Qt::Key_X, Qt::AltModifier, "", 1004},
      {Qt::Key_H, Qt::AltModifier, "", 1003},
  };
  // The five commands differ from each other and from the menu choice above, so no earlier entry
  // in g_commands can satisfy a later key.
  for (const Key& k : keys) {
    SCOPED_TRACE(k.command);
    pmtest::PressKey(list, k.qtKey, k.mods, k.text);
    EXPECT_TRUE(Commanded(k.command, CMDSRC_ACCELERATOR));
  }
}

TEST_F(PmFrame, ButtonTwoOverAListReachesItsWindowInItsCoordinates) {
  ShowAndWait();
  const HWND list = WinCreateWindow(client_, WC_LISTBOX, "", WS_VISIBLE, 30, 40, 200, 100, client_,
                                    HWND_TOP, kListId, nullptr, nullptr);
  ASSERT_NE(list, 0u);
  pmtest::ClickButton2(list, 5, 7);
  // Waits for two entries because the press and the release are recorded separately, and the
  // checks below index both.
  ASSERT_TRUE(pmtest::RunUntil([] { return g_mouse.size() >= 2; }, 2000));
  EXPECT_EQ(g_mouse[0].first, WM_BUTTON2DOWN);
  // The list stands at (30, 40) in the client, so a click at (5, 7) inside it arrives as (30 + 5,
  // 40 + 7) = (35, 47).
  EXPECT_EQ(g_mouse[0].second.x, 35);
  EXPECT_EQ(g_mouse[0].second.y, 47);
  EXPECT_EQ(g_mouse[1].first, WM_BUTTON2UP);
}

TEST_F(PmFrame, PopupMenuChoiceGoesToItsOwner) {
  ShowAndWait();
  const HWND menu = WinLoadMenu(client_, 0, kPopupRes);
  ASSERT_NE(menu, 0u);
  POINTL at{20, 20};
  // Rewrites the point in place, from client to desktop coordinates, which is what WinPopupMenu is
  // given here. The mapping back further down must yield 20, 20 again.
  WinMapWindowPoints(client_, HWND_DESKTOP, &at, 1);
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client_, menu, at.x, at.y, 0,
                           PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD));
  ASSERT_TRUE(pmtest::RunUntil([&] { return pmtest::OpenPopupMenu() == menu; }, 2000));
  // The menu opens where it was asked to, in PM desktop coordinates.
  const QPoint topLeft = PmWindow(menu)->widget->geometry().topLeft();
  LONG x, y;
  POINTL back{at.x, at.y};
  WinMapWindowPoints(HWND_DESKTOP, client_, &back, 1);
  x = back.x;
  y = back.y;
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 20);
  // Only x can be compared directly: Qt measures y down from the top of the screen, PM up from the
  // bottom.
  EXPECT_EQ(topLeft.x(), at.x);
  EXPECT_TRUE(pmtest::ChooseMenuItem(menu, 911));
  EXPECT_TRUE(Commanded(911, CMDSRC_MENU));
  EXPECT_EQ(pmtest::OpenPopupMenu(), 0u);

  EXPECT_TRUE(WinSendMsg(menu, MM_ENABLEITEM, MPFROMSHORT(1008), FALSE));
  // The last argument is a mask, so the answer holds just the bit asked for and can be compared
  // with it as a whole.
  EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(1008, TRUE), MIA_DISABLED), MIA_DISABLED);
  EXPECT_FALSE(pmtest::ChooseMenuItem(menu, 1008));
  EXPECT_TRUE(WinSendMsg(menu, MM_CHECKITEM, MPFROMSHORT(911), TRUE));
  EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(911, TRUE), MIA_CHECKED), MIA_CHECKED);
}

TEST_F(PmFrame, CloseButtonAsksTheClientAndItsDefaultEndsTheLoop) {
  ShowAndWait();
  PmWindow(frame_)->widget->close();
  // Checked before any message is fetched, so the client must have been asked within close()
  // itself.
  EXPECT_EQ(g_closes, 1);
  EXPECT_TRUE(WinIsWindow(0, frame_));  // closing is the program's to do
  QMSG msg;
  EXPECT_FALSE(WinGetMsg(0, &msg, 0, 0, 0));
  EXPECT_EQ(msg.msg, WM_QUIT);
}

// Exit chosen while a question stands open (say, behind the main window):
// the question ends with its "no" answer and the program's loop ends too,
// instead of the program living on with its shutdown work already done.
TEST_F(PmFrame, QuitWhileAMessageBoxIsOpenEndsTheBoxAndTheLoop) {
  ShowAndWait();
  g_answer = 0;
  // Declared before the timer, so that the timer is destroyed first and its callback can't write
  // to a flag that is gone.
  bool boxOutlivedQuit = false;
  // Only a failure meets this: it closes the box so the test can end.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    boxOutlivedQuit = true;
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  guard.start(10000);
  WinPostMsg(client_, WM_COMMAND, MPFROMSHORT(kAskWhileClosing), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  QMSG msg;
  // Nothing here dispatches messages, so this single call has to deliver the posted WM_COMMAND,
  // sit through the message box opened by its handler, and return only for WM_QUIT.
  EXPECT_FALSE(WinGetMsg(0, &msg, 0, 0, 0));
  EXPECT_EQ(msg.msg, WM_QUIT);
  EXPECT_EQ(g_answer, MBID_NO);
  EXPECT_FALSE(boxOutlivedQuit);
  EXPECT_EQ(g_closes, 1);
}

}  // namespace
