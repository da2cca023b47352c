// The whole program from process start to the end of its loop: the login
// course, the user directory, and the boxes of a failed start. Each case
// runs in a fresh process (the failed-attempt count lasts a whole run).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/login.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "data/user_table.h"
#include "platform/os/instance_lock.h"
#include "platform/os/services.h"
#include "shell/flags.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "resources/login_ids.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "resources/settings_ids.h"
#include "support/app_sandbox.h"

namespace {

// "abcd" in the old reversible form of user.lst.
constexpr const char* kUserList = "alice bcda alice\nbob bcda missing-dir\n";

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Closes the program once its frame is up (the start-up has run).
void CloseWhenShown() {
  std::thread([] {
    for (int i = 0; i < 1000; ++i) {
      HWND main = MainWindow;
      if (main && WinIsWindowVisible(WinQueryWindow(main, QW_PARENT))) {
        WinPostMsg(main, WM_CLOSE, 0, 0);
        return;
      }
      DosSleep(10);
    }
  }).detach();
}

// Runs the program to its end and prints what a user would have seen: the
// directory it ended in, the captions of its message boxes, the number of
// login dialogs, whether user.lst holds a hash and whether the settings were
// asked for, as one line for the death-test matcher.
[[noreturn]] void RunAndReport(const AppSandbox& sandbox) {
  ostest::SetSilentBeeps(true);
  // A failed start shows one of these and closes.
  pmtest::ExpectMessageBox("Login Failed", MBID_OK);
  pmtest::ExpectMessageBox("Disk Error", MBID_OK);
  // A start without news.rc asks for the settings; a failed login never
  // gets that far.
  pmtest::ExpectDialog({DLG_SETTINGS, {}, SC_CLOSE});
  pmtest::ExpectMessageBox("Save Settings?", MBID_NO);
  CloseWhenShown();
  const int code = TideWellMain();
  std::string boxes;
  for (auto& b : pmtest::ShownMessageBoxes()) boxes += b.caption + "|";
  int logins = 0, settingsAsked = 0;
  for (ULONG id : pmtest::ShownDialogs()) {
    logins += id == DLG_LOGIN;
    settingsAsked += id == DLG_SETTINGS;
  }
  const bool hashed = ReadFile(sandbox.file("user.lst")).find("$y$") != std::string::npos;
  std::fprintf(stderr, "code=%d cwd=%s boxes=%s logins=%d hashed=%d settings=%d\n", code,
               BaseName(OsCurrentDir()).c_str(), boxes.c_str(), logins, hashed, settingsAsked);
  std::fflush(stderr);
  std::_Exit(0);
}

class StartupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

using ::testing::ExitedWithCode;

TEST_F(StartupTest, WithoutUserListNobodyLogsIn) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        WriteFile(sandbox.file("news.rc"), "\n");
        RunAndReport(sandbox);
      },
      ExitedWithCode(0), "code=0 cwd=start boxes= logins=0 hashed=0 settings=0");
}

TEST_F(StartupTest, WithoutSettingsFileTheSettingsAreAskedFor) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        RunAndReport(sandbox);
      },
      ExitedWithCode(0), "code=0 cwd=start .*logins=0 hashed=0 settings=1");
}

TEST_F(StartupTest, RightPasswordEntersTheUserDirectory) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        WriteFile(sandbox.file("user.lst"), kUserList);
        DosCreateDir(sandbox.file("alice").c_str());
        WriteFile(sandbox.file("alice/news.rc"), "\n");
        pmtest::ExpectDialog({DLG_LOGIN, {{DID_LOGIN_USERNAME, "alice"}, {DID_LOGIN_PASSWORD, "abcd"}},
                              DID_LOGIN_OK});
        RunAndReport(sandbox);
      },
      // The old reversible value is replaced by a hash once it has matched.
      ExitedWithCode(0), "code=0 cwd=alice boxes= logins=1 hashed=1 settings=0");
}

// A second program in the same user directory says so and ends; it leaves
// the first one's files as they are, and its working files stay.
TEST_F(StartupTest, ASecondProgramInTheUserDirectoryEndsAndTouchesNothing) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        WriteFile(sandbox.file("news.rc"), "\n");
        WriteFile(sandbox.file("header.txt"), "901\tfirst program's header\r\n");
        WriteFile(sandbox.file("group.sub.77-0.tmp"), "the first program's rewrite\r\n");
        InstanceLock first;
        if (first.acquire(sandbox.file("tidewell.lck").c_str()) != LockResult::Held) std::_Exit(3);
        SaveOnExit = 1;
        pmtest::ExpectMessageBox("TideWell", MBID_OK);
        ostest::SetSilentBeeps(true);
        const int code = TideWellMain();
        std::string texts;
        for (auto& b : pmtest::ShownMessageBoxes()) texts += b.caption + ":" + b.text + "|";
        std::fprintf(stderr, "code=%d boxes=%s header=%d temp=%d groups=%d\n", code, texts.c_str(),
                     OsFileExists("header.txt"), OsFileExists("group.sub.77-0.tmp"),
                     OsFileExists("group.sub"));
        std::fflush(stderr);
        std::_Exit(0);
      },
      ExitedWithCode(0),
      "code=0 boxes=TideWell:TideWell is already running for this user.\\| header=1 temp=1 groups=0");
}

// A user directory where no lock file can be made (read-only; here the lock
// file's name leads nowhere) holds no other program's work: reading starts
// as usual instead of saying another program runs.
TEST_F(StartupTest, NoLockFileIsNoOtherProgram) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        WriteFile(sandbox.file("news.rc"), "\n");
        std::filesystem::create_symlink("no-such-directory/tidewell.lck", sandbox.file("tidewell.lck"));
        RunAndReport(sandbox);
      },
      ExitedWithCode(0), "code=0 cwd=start boxes= logins=0 hashed=0 settings=0");
}

// A temporary left by a program killed in mid-rewrite goes at the next start.
TEST_F(StartupTest, AStartRemovesTheTemporariesOfAKilledRewrite) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        WriteFile(sandbox.file("news.rc"), "\n");
        WriteFile(sandbox.file("group.sub.4242-3.tmp"), "half a group.sub");
        WriteFile(sandbox.file("notes.tmp"), "the user's own");
        CloseWhenShown();
        TideWellMain();
        std::fprintf(stderr, "stale=%d own=%d\n", OsFileExists("group.sub.4242-3.tmp"),
                     OsFileExists("notes.tmp"));
        std::fflush(stderr);
        std::_Exit(0);
      },
      ExitedWithCode(0), "stale=0 own=1");
}

// A new user's first start: the notebook opens, the user names a server and
// saves, and the start goes on with the three files written.
TEST_F(StartupTest, FirstStartSavesWhatTheUserTypedIntoTheNotebook) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        ostest::SetSilentBeeps(true);
        pmtest::ExpectDialog({DLG_SETTINGS_NETWORK, {{DID_NETWORK_NEWS_SERVER, "127.0.0.1:1"}}, 0});
        pmtest::ExpectDialog({DLG_SETTINGS, {}, SC_CLOSE});
        pmtest::ExpectMessageBox("Save Settings?", MBID_YES);
        pmtest::ExpectMessageBox("", MBID_OK);  // the refused connection
        CloseWhenShown();
        TideWellMain();
        const std::string rc = ReadFile(sandbox.file("news.rc"));
        std::fprintf(stderr, "server=%s sig=%d vwr=%s\n", rc.substr(0, rc.find('\r')).c_str(),
                     OsFileExists(sandbox.file("tidewell.sig").c_str()),
                     ReadFile(sandbox.file("tidewell.vwr")).substr(0, 8).c_str());
        std::fflush(stderr);
        std::_Exit(0);
      },
      ExitedWithCode(0), "server=127.0.0.1:1 sig=1 vwr=xdg-open");
}

struct FailedStart {
  const char* name;
  const char* user;
  const char* password;
  ULONG press;
  const char* expected;
};
void PrintTo(const FailedStart& c, std::ostream* os) { *os << c.name; }

class FailedStartTest : public StartupTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, ShowsItsBoxAndCloses) {
  const FailedStart& c = GetParam();
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        WriteFile(sandbox.file("user.lst"), kUserList);
        DosCreateDir(sandbox.file("alice").c_str());
        pmtest::ExpectDialog({DLG_LOGIN, {{DID_LOGIN_USERNAME, c.user}, {DID_LOGIN_PASSWORD, c.password}},
                              c.press});
        RunAndReport(sandbox);
      },
      ExitedWithCode(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FailedStartTest,
    ::testing::Values(
        FailedStart{"Cancel", "alice", "abcd", DID_LOGIN_CANCEL, "cwd=start boxes=Login Failed\\| logins=1 hashed=0 settings=0"},
        FailedStart{"MissingDirectory", "bob", "abcd", DID_LOGIN_OK, "cwd=start boxes=Disk Error\\| logins=1 hashed=1 settings=0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog itself, loaded modeless so the test can type several attempts.
class LoginDialogTest : public StartupTest {
 protected:
  static HWND Open() {
    return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LoginDlgProc, NULLHANDLE, DLG_LOGIN, nullptr);
  }
  static void Attempt(HWND dlg, const char* user, const char* password) {
    WinSetDlgItemText(dlg, DID_LOGIN_USERNAME, user);
    WinSetDlgItemText(dlg, DID_LOGIN_PASSWORD, password);
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_LOGIN_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  }
  static void Prepare(AppSandbox& sandbox) {
    WriteFile(sandbox.file("user.lst"), kUserList);
    pmtest::EnsureApplication();
    WinInitialize(0);
    RegisterProgramResources();
    LoadUserTable();
  }
};

TEST_F(LoginDialogTest, TwoFailuresThenSuccess) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        Prepare(sandbox);
        HWND dlg = Open();
        Attempt(dlg, "alice", "wrong");
        Attempt(dlg, "Alice", "abcd");  // another letter case is another name
        const bool openAfterTwo = WinIsWindowVisible(dlg);
        Attempt(dlg, "alice", "abcd");
        std::fprintf(stderr, "open=%d failed=%d user=%s\n", openAfterTwo, FailedLoginCount(),
                     LoggedInUser.name);
        std::_Exit(0);
      },
      ExitedWithCode(0), "open=1 failed=2 user=alice");
}

TEST_F(LoginDialogTest, ThirdFailureOfTheRunEndsTheDialog) {
  EXPECT_EXIT(
      {
        AppSandbox sandbox;
        Prepare(sandbox);
        HWND first = Open();
        Attempt(first, "", "");  // an empty name never matches
        Attempt(first, "alice", "abc");
        Attempt(first, "alice", "abcd");
        // A later Log In: the count goes on, so its first failure is the third.
        HWND second = Open();
        Attempt(second, "nobody", "abcd");
        std::fprintf(stderr, "open=%d failed=%d\n", WinIsWindowVisible(second), FailedLoginCount());
        std::_Exit(0);
      },
      ExitedWithCode(0), "open=0 failed=3");
}

}  // namespace
