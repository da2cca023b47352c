// Dialogs from templates, scripted and driven by keys; message boxes; the
// file dialog; a worker's sends while a modal box is open.
#include "platform/pm/control.h"
#include "platform/pm/pm.h"
#include "platform/pm/pmthread.h"
#include "platform/pm/resource.h"
#include "platform/pm/testhook.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr ULONG kDlg = 2140;
constexpr ULONG kUser = 2143, kPassword = 2145, kRemember = 2147, kOk = 2142, kCancel = 2146;
// Private messages start at WM_USER, so this number does not collide with the system's own
// messages.
constexpr ULONG UM_ANSWER = WM_USER + 2;
constexpr int kGuardMs = 10000;

// Positions are in PM coordinates, with y counted from the bottom: the user field at 100 stands
// above the password field at 70, and the buttons at 10 are at the lower edge. Ok carries
// BS_DEFAULT, which the Enter test relies on, and the check box switches itself, so LoginProc has
// no code for it.
const ResourceSet kResources{
    .dialogs = {{kDlg, "Login", 280, 140, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                 {
                     {WC_ENTRYFIELD, kUser, "", WS_VISIBLE | WS_TABSTOP, 96, 100, 170, 22},
                     {WC_ENTRYFIELD, kPassword, "", WS_VISIBLE | WS_TABSTOP | ES_UNREADABLE, 96, 70, 170, 22},
                     {WC_BUTTON, kRemember, "Remember", WS_VISIBLE | BS_AUTOCHECKBOX, 96, 45, 170, 20},
                     {WC_BUTTON, kOk, "Ok", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 50, 10, 80, 28},
                     {WC_BUTTON, kCancel, "Cancel", WS_VISIBLE | BS_PUSHBUTTON, 150, 10, 80, 28},
                 }}},
};

// What LoginProc saw and read, kept outside the dialog because the window may be gone when a test
// looks at it. The dialog handle also tells WhenModal that a dialog has come up, so it must be
// zero again before each new dialog.
struct Typed {
  std::string user, password;
  ULONG remember = 0;
  HWND dialog = 0;
  bool initSaw = false;
};
Typed g_typed;

// Handles the login dialog for all tests here. It fills the user field at the start, copies the
// fields to g_typed on Ok, and ends the dialog with TRUE for Ok or FALSE for a cancel. The dialog
// call hands that value back to the test.
MRESULT LoginProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      g_typed.dialog = hwnd;
      // Finding a control here shows that the children of the template exist before WM_INITDLG
      // arrives, so the text can be set at once.
      g_typed.initSaw = WinWindowFromID(hwnd, kUser) != 0;
      WinSetDlgItemText(hwnd, kUser, "from init");
      return FALSE;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kOk: {
          // Takes 29 characters and the terminating null, which is enough for the short values of
          // these tests. The same buffer serves both fields, so the first is copied out before the
          // second is read.
          char buf[30];
          WinQueryDlgItemText(hwnd, kUser, sizeof buf, buf);
          g_typed.user = buf;
          WinQueryDlgItemText(hwnd, kPassword, sizeof buf, buf);
          g_typed.password = buf;
          g_typed.remember = WinQueryButtonCheckstate(hwnd, kRemember);
          WinDismissDlg(hwnd, TRUE);
          return 0;
        }
        case kCancel:
        // DID_CANCEL is not the id of a button in the template, so it is handled beside kCancel
        // for a cancel that comes without the Cancel button.
        case DID_CANCEL: WinDismissDlg(hwnd, FALSE); return 0;
        // Other commands, such as those of an unknown id, end here. The default dialog procedure
        // of PM would take a WM_COMMAND as a reason to dismiss the dialog.
        default: return 0;
      }
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Answers with one more than it was given, so a sender can tell a real answer from a zero: 41
  // gives 42.
  if (msg == UM_ANSWER) return mp1 + 1;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PmDialogs : public ::testing::Test {
 protected:
  // The application has to exist before windows are made, so it comes first. The templates and the
  // window class are registered once for all tests of the suite.
  static void SetUpTestSuite() {
    pmtest::EnsureApplication();
    PmRegisterResources(&kResources);
    WinRegisterClass(WinInitialize(0), "PmDialogOwner", OwnerProc, 0, 0);
  }
  void SetUp() override {
    // The record and the lists of scripted answers and shown dialogs are shared by all tests, so
    // each test starts by emptying them. The counts of shown dialogs and boxes depend on that.
    g_typed = Typed{};
    pmtest::ClearExpectations();
    pmtest::ClearShown();
    owner_ = WinCreateWindow(HWND_DESKTOP, "PmDialogOwner", "", WS_VISIBLE, 100, 100, 300, 200, 0,
                             HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner_, 0u);
  }
  void TearDown() override {
    WinDestroyWindow(owner_);
    // The call returns how many scripted answers were still waiting. Anything but zero means that
    // an expected dialog or box did not appear, and the test fails.
    EXPECT_EQ(pmtest::ClearExpectations(), 0);
    pmtest::RunFor(1);
  }
  // Runs `step` once the modal dialog or box is up. Should the step not end
  // it, a guard does after a while, so a fault fails instead of hanging.
  static void WhenModal(std::function<void()> step) {
    // Set before the modal call, because that call does not return until the dialog has ended.
    // When the timer fires it looks for a dialog or box that is still there and ends it. If
    // neither exists, nothing happens.
    QTimer::singleShot(kGuardMs, [] {
      if (g_typed.dialog && WinIsWindow(0, g_typed.dialog)) WinDismissDlg(g_typed.dialog, DID_ERROR);
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step] {
      // Two signs are needed. A message box shows up only as the active modal widget, and a dialog
      // owned by the desktop is not modal for Qt, so it is seen only through the handle that
      // LoginProc stores.
      if (!QApplication::activeModalWidget() && !g_typed.dialog) return;
      // Stopped before the step runs, as a step that lets events through would otherwise be
      // started again. The timer is deleted later because this code is running inside its own
      // signal.
      poll->stop();
      poll->deleteLater();
      step();
    });
    poll->start(5);
  }
  HWND owner_ = 0;
};

TEST_F(PmDialogs, ScriptedAnswerFillsFieldsAndPressesOk) {
  // The script gives the dialog, the text for each field ("1" checks the box) and the button to
  // press. It must be in place before WinDlgBox, which then returns by itself.
  pmtest::ExpectDialog({kDlg, {{kUser, "alice"}, {kPassword, "abcd"}, {kRemember, "1"}}, kOk});
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner_, LoginProc, 0, kDlg, nullptr), ULONG(TRUE));
  EXPECT_TRUE(g_typed.initSaw);
  EXPECT_EQ(g_typed.user, "alice");
  EXPECT_EQ(g_typed.password, "abcd");
  EXPECT_EQ(g_typed.remember, 1u);
  ASSERT_EQ(pmtest::ShownDialogs().size(), 1u);
  EXPECT_EQ(pmtest::ShownDialogs()[0], kDlg);
  // WinDlgBox destroys the window before it returns, so the handle in the record is no longer
  // valid. A dialog from WinLoadDlg stays after being dismissed, as a later test shows.
  EXPECT_FALSE(WinIsWindow(0, g_typed.dialog));
}

TEST_F(PmDialogs, KeysAndClosingEndTheDialog) {
  struct Case {
    const char* name;
    int key;  // 0: the close button
    ULONG result;
  };
  const Case cases[] = {
      {"Enter presses the default button", Qt::Key_Return, TRUE},
      {"Escape cancels", Qt::Key_Escape, FALSE},
      {"closing cancels", 0, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the handle of the previous case would still be set, and the step could run
    // before the new dialog is up.
    g_typed = Typed{};
    bool ownerBlocked = false;
    WhenModal([&] {
      // The dialog being the active modal widget is what keeps the user from its owner.
      ownerBlocked = QApplication::activeModalWidget() == PmWindow(g_typed.dialog)->widget;
      // The key goes to the password field and not to a button, so the dialog has to turn Enter
      // and Escape into its default button and its cancel.
      if (c.key) pmtest::PressKey(WinWindowFromID(g_typed.dialog, kPassword), c.key);
      else PmWindow(g_typed.dialog)->widget->close();
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner_, LoginProc, 0, kDlg, nullptr), c.result);
    EXPECT_TRUE(ownerBlocked);
    if (c.result) { EXPECT_EQ(g_typed.user, "from init"); }
  }
}

TEST_F(PmDialogs, DesktopOwnedModalDialogBlocksNothing) {
  // Starts as true, so the check at the end passes only if the step has really run and found no
  // modal widget.
  bool anyModal = true;
  WhenModal([&] {
    anyModal = QApplication::activeModalWidget() != nullptr;
    // Posts the same command as a press of Cancel. It is handled by the loop of the open dialog,
    // which then returns FALSE.
    WinPostMsg(g_typed.dialog, WM_COMMAND, MPFROMSHORT(kCancel), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, LoginProc, 0, kDlg, nullptr), ULONG(FALSE));
  EXPECT_FALSE(anyModal);
}

TEST_F(PmDialogs, ModelessDialogStaysUntilDismissed) {
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LoginProc, 0, kDlg, nullptr);
  ASSERT_NE(dlg, 0u);
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(kOk), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  // Dismissing hides the dialog but does not destroy it. The handle stays valid until
  // WinDestroyWindow below.
  ASSERT_TRUE(pmtest::RunUntil([&] { return !WinIsWindowVisible(dlg); }, 2000));
  EXPECT_EQ(g_typed.user, "from init");
  EXPECT_TRUE(WinIsWindow(0, dlg));
  WinDestroyWindow(dlg);
}

// Looks up the open box on each call and gives null if the active modal widget is no message box
// or the box lacks that button, so callers check the result first.
QAbstractButton* BoxButton(QMessageBox::StandardButton which) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box ? box->button(which) : nullptr;
}

TEST_F(PmDialogs, MessageBoxAnswersAsTheUserClicks) {
  struct Case {
    ULONG style;
    QMessageBox::StandardButton click;  // NoButton: Escape
    ULONG result;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {
      {MB_OK | MB_ERROR, QMessageBox::Ok, MBID_OK, QMessageBox::Critical},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, MBID_YES, QMessageBox::Question},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, MBID_NO, QMessageBox::Question},
      {MB_YESNO, QMessageBox::NoButton, MBID_NO, QMessageBox::NoIcon},
      {MB_YESNOCANCEL | MB_INFORMATION, QMessageBox::NoButton, MBID_CANCEL, QMessageBox::Information},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    WhenModal([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A failed assertion leaves only this step and not the test. The box would then stay open
      // until the guard ends it.
      ASSERT_NE(box, nullptr);
      shownIcon = box->icon();
      if (c.click == QMessageBox::NoButton) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &esc);
      } else {
        ASSERT_NE(BoxButton(c.click), nullptr);
        BoxButton(c.click)->click();
      }
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner_, "Are you sure?", "Re-Load Newsgroups", 0, c.style),
              c.result);
    EXPECT_EQ(shownIcon, c.icon);
  }
  const auto shown = pmtest::ShownMessageBoxes();
  // The list was emptied before the test, so it holds one entry for each case in their order.
  // Index 2 is the box answered with No.
  ASSERT_EQ(shown.size(), std::size(cases));
  EXPECT_EQ(shown[0].caption, "Re-Load Newsgroups");
  EXPECT_EQ(shown[0].text, "Are you sure?");
  EXPECT_EQ(shown[2].result, MBID_NO);
}

TEST_F(PmDialogs, MessageBoxIsWideEnoughForItsCaption) {
  // A short text under a long caption: the title bar needs the caption in the
  // title font and the frame buttons beside it.
  const QString caption = "Connection Failed, or Offline File Missing.";
  const int captionWidth = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont)).horizontalAdvance(caption);
  int boxWidth = 0;
  WhenModal([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    boxWidth = box->width();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner_, "Offline Mode", caption.toUtf8().constData(), 0, MB_OK | MB_ERROR),
            MBID_OK);
  // The caption must fit together with the frame buttons, for which three title bar heights are
  // allowed as a rough measure.
  EXPECT_GT(boxWidth, captionWidth + 3 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

TEST_F(PmDialogs, ScriptedBoxesAreTakenByCaptionInOrder) {
  // A caption in the script matches only a box of that name, and an empty one matches any box.
  // "Load Newsgroups" therefore passes over the first entry and takes the first empty one, Yes.
  // "Login Failed" then finds its own entry, and "Other" gets what is left, No.
  pmtest::ExpectMessageBox("Login Failed", MBID_OK);
  pmtest::ExpectMessageBox("", MBID_YES);
  pmtest::ExpectMessageBox("", MBID_NO);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "q", "Load Newsgroups", 0, MB_YESNO), MBID_YES);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "Login Failed", 0, MB_OK), MBID_OK);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "q", "Other", 0, MB_YESNO), MBID_NO);
}

TEST_F(PmDialogs, WorkerSendsAreAnsweredWhileAModalBoxIsOpen) {
  std::atomic<bool> workerDone{false};
  std::atomic<MRESULT> answer{0};
  std::thread worker;
  bool doneWhileOpen = false;
  WhenModal([&] {
    worker = std::thread([&] {
      // Registers this thread for as long as it runs. It stands before the first send, and its
      // scope ends with the thread's work.
      PmThreadRegistration reg;
      // The send waits until the thread of the owner window has answered. That thread is inside
      // the message box, so the worker gets on only if the loop of the box also serves sends from
      // other threads.
      answer = WinSendMsg(owner_, UM_ANSWER, 41, 0);
      WinSetWindowText(owner_, "Retrieving Article");
      workerDone = true;
    });
    // Close the box only once the worker has been answered.
    auto* poll = new QTimer;
    // The timer pointer is copied, because the step that declares it has returned when the timer
    // fires. The other names live in the test body, which is still waiting in WinMessageBox.
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
      if (!workerDone) return;
      poll->stop();
      poll->deleteLater();
      doneWhileOpen = QApplication::activeModalWidget() != nullptr;
      if (QAbstractButton* ok = BoxButton(QMessageBox::Ok)) ok->click();
    });
    poll->start(5);
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner_, "Busy", "Wait", 0, MB_OK), MBID_OK);
  // The box has closed only after workerDone was set, so this join does not wait for a send that
  // nobody would answer.
  worker.join();
  EXPECT_TRUE(doneWhileOpen);
  EXPECT_EQ(answer.load(), 42u);
  char text[32];
  WinQueryWindowText(owner_, sizeof text, text);
  EXPECT_STREQ(text, "Retrieving Article");

  // The same with a scripted user who answers later.
  workerDone = false;
  pmtest::ExpectMessageBox("Later", MBID_YES, 50);
  std::thread second([&] {
    PmThreadRegistration reg;
    answer = WinSendMsg(owner_, UM_ANSWER, 1, 0);
    workerDone = true;
  });
  // No real box needs a click here, but the wait for the scripted answer must serve the worker in
  // the same way: 1 comes back as 2.
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner_, "?", "Later", 0, MB_YESNO), MBID_YES);
  second.join();
  EXPECT_EQ(answer.load(), 2u);
}

TEST_F(PmDialogs, FileDialogGivesThePathOrCancel) {
  struct Case {
    std::string path;
    LONG lReturn;
  };
  const Case cases[] = {
      {"/home/alice/news/saved.txt", LONG(DID_OK)},
      {"", LONG(DID_CANCEL)},
      {"/" + std::string(CCHMAXPATH, 'a'), LONG(DID_CANCEL)},  // does not fit: not cut
  };
  for (const Case& c : cases) {
    pmtest::ExpectFileDialog(c.path);
    FILEDLG fd;
    fd.fl = FDS_CENTER | FDS_SAVEAS_DIALOG;
    fd.pszTitle = "Save Article";
    std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", "article.txt");
    // The return value only says that the dialog ran, so it is non-zero for a cancel too. The
    // choice of the user is in lReturn.
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, owner_, &fd), 0u);
    EXPECT_EQ(fd.lReturn, c.lReturn);
    if (c.lReturn == LONG(DID_OK)) { EXPECT_EQ(std::string(fd.szFullFile), c.path); }
  }
}

}  // namespace
