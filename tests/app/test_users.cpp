// The user editor (Edit Users and Add User) and the Log In and Log Out
// commands, through the main window. user.lst and relative user directories
// belong to the start directory, wherever a login has moved since.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/login.h"
#include "app/user_editor.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "data/user_table.h"
#include "nntp/connect_worker.h"
#include "nntp/queued_posts.h"
#include "offline/offline_worker.h"
#include "shell/windows.h"
#include "main_window_fixture.h"
#include "platform/os/services.h"
#include "resources/command_ids.h"
#include "resources/login_ids.h"
#include "resources/resource_ids.h"
#include "resources/user_dialog_ids.h"

namespace {

namespace fs = std::filesystem;

// "abcd" in the old reversible form, for two users; alice is listed twice.
constexpr const char* kUserList = "alice bcda alicedir\r\nbob bcda bobdir\r\nalice x y\r\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UsersTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    start_ = twtest::Sandbox().startDir();
    Reset();
  }
  // The start directory current again, without users or their directories.
  void Reset() {
    fs::current_path(start_);
    for (const char* name : {"user.lst", "alicedir", "bobdir", "carol", "y"})
      fs::remove_all(start_ + "/" + name);
    SetStartDirectory();
    LoggedInUser = UserRecord{};
    userCount = 0;
  }
  void TearDown() override {
    fs::current_path(start_);
    MainWindowTest::TearDown();
  }

  void WriteUserList(const char* text) {
    std::ofstream(start_ + "/user.lst", std::ios::binary) << text;
    ASSERT_TRUE(LoadUserTable());
  }
  // Logged in as alice: her directory is current.
  void EnterAliceDirectory() {
    fs::create_directory(start_ + "/alicedir");
    fs::current_path(start_ + "/alicedir");
  }

  static std::vector<std::string> Items(HWND list) {
    std::vector<std::string> items;
    const LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      char text[64] = {};
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(i), sizeof text), MPFROMP(text));
      items.push_back(text);
    }
    return items;
  }
  static void Press(HWND dlg, ULONG id) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(id)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  }

  std::string start_;
};

// Whichever button closes Add User, the editor writes the list to the start
// directory, lists the names it did not show yet and makes the directories.
TEST_F(UsersTest, AddWritesTheStartDirectoryListAndMakesTheDirectories) {
  const struct {
    const char* name;
    ULONG press;
    std::vector<std::string> listed;
  } cases[] = {
      {"Cancel", DID_ADD_USER_CANCEL, {"alice", "bob"}},
      {"Ok", DID_ADD_USER_OK, {"alice", "bob", "carol"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    WriteUserList(kUserList);
    EnterAliceDirectory();
    HWND dlg = WinLoadDlg(HWND_DESKTOP, client_, EditUsersDlgProc, NULLHANDLE, DLG_EDIT_USERS, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    HWND list = WinWindowFromID(dlg, DID_EDIT_USERS_LIST);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"alice", "bob"}));

    pmtest::ExpectDialog({DLG_ADD_USER,
                          {{DID_ADD_USER_NAME, "carol"}, {DID_ADD_USER_PASSWORD, "pw"},
                           {DID_ADD_USER_AGAIN, "pw"}, {DID_ADD_USER_DIRECTORY, "carol"}},
                          c.press});
    Press(dlg, DID_EDIT_USERS_ADD);
    EXPECT_EQ(Items(list), c.listed);

    const std::string written = ReadFile(start_ + "/user.lst");
    EXPECT_EQ(written.rfind("alice bcda alicedir\r\nbob bcda bobdir\r\nalice x y\r\n", 0), 0u);
    EXPECT_EQ(written.find("carol $y$") != std::string::npos, c.press == DID_ADD_USER_OK);
    EXPECT_FALSE(fs::exists(start_ + "/alicedir/user.lst"));
    for (const char* dir : {"alicedir", "bobdir", "y"}) EXPECT_TRUE(fs::is_directory(start_ + "/" + dir)) << dir;
    EXPECT_EQ(fs::is_directory(start_ + "/carol"), c.press == DID_ADD_USER_OK);
    EXPECT_FALSE(fs::exists(start_ + "/alicedir/bobdir"));
    // A user added in this run can log in at once.
    EXPECT_EQ(VerifyUser("carol", "pw") >= 0, c.press == DID_ADD_USER_OK);

    Press(dlg, DID_EDIT_USERS_DONE);
    EXPECT_FALSE(WinIsWindowVisible(dlg));
    WinDestroyWindow(dlg);
  }
}

// A refused entry shows why and leaves the dialog open with nothing stored.
TEST_F(UsersTest, AddUserRefusalsKeepTheDialogOpen) {
  WriteUserList(kUserList);
  const struct {
    const char* name;
    const char* password;
    const char* again;
    const char* directory;
    const char* caption;
    const char* text;
  } cases[] = {
      {"carol", "pw", "pW", "carol", "Password Error", "Passwords do not match."},
      {"bob", "pw", "pw", "carol", "Add User", "This user name is already listed."},
      {"carol smith", "pw", "pw", "carol", "Add User", "Fields cannot contain blanks."},
  };
  HWND dlg = WinLoadDlg(HWND_DESKTOP, client_, AddUserDlgProc, NULLHANDLE, DLG_ADD_USER, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    pmtest::ClearShown();
    WinSetDlgItemText(dlg, DID_ADD_USER_NAME, c.name);
    WinSetDlgItemText(dlg, DID_ADD_USER_PASSWORD, c.password);
    WinSetDlgItemText(dlg, DID_ADD_USER_AGAIN, c.again);
    WinSetDlgItemText(dlg, DID_ADD_USER_DIRECTORY, c.directory);
    pmtest::ExpectMessageBox(c.caption, MBID_OK);
    Press(dlg, DID_ADD_USER_OK);
    const auto boxes = pmtest::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_TRUE(boxes[0].style & MB_ERROR);
    EXPECT_TRUE(WinIsWindowVisible(dlg));
    EXPECT_EQ(userCount, 3);
  }
  WinDestroyWindow(dlg);
}

TEST_F(UsersTest, WithoutAUserListLogInAndLogOutDoNothing) {
  const std::string here = fs::current_path().string();
  Command(CMD_LOG_IN);
  Command(CMD_LOG_OUT);
  EXPECT_TRUE(pmtest::ShownDialogs().empty());
  EXPECT_EQ(fs::current_path().string(), here);
}

// Workers write the user's files by their bare names, so while one runs the
// directory must stay: Log In and Log Out are refused and nothing changes.
TEST_F(UsersTest, LogInAndLogOutWaitForTheRunningWork) {
  WriteUserList(kUserList);
  EnterAliceDirectory();
  const std::string here = fs::current_path().string();
  const struct { const char* what; std::atomic<int>& flag; int busy; int idle; } cases[] = {
      {"a header load", HeaderBusy, 1, 0},
      {"a decode run", DecodeBusy, 1, 0},
      {"an offline download", OfflineActive, 1, 0},
      {"a drain of the post queue", nntp::PostQueueDrainer, 1, 0},
      {"a subscription", SubscribeIdle, 0, 1},
  };
  for (const auto& c : cases) {
    c.flag = c.busy;
    for (ULONG command : {CMD_LOG_OUT, CMD_LOG_IN}) {
      WinSetWindowText(StatusLine, "");
      Command(command);
      EXPECT_EQ(Text(StatusLine), "Busy, Log In or Log Out when the work is done.") << c.what;
      EXPECT_TRUE(pmtest::ShownDialogs().empty()) << c.what;
      EXPECT_EQ(fs::current_path().string(), here) << c.what;
    }
    c.flag = c.idle;
  }
}

// Alice reads, logs out and Bob logs in; then Alice logs in from the menu.
// Each one's group.sub and news.rc stay in their own directory, nothing goes
// into the start directory, and the lists show only the user logged in.
TEST_F(UsersTest, LogOutThenLogInAsAnotherUserKeepsEachUsersFiles) {
  WriteUserList(kUserList);
  fs::create_directory(start_ + "/bobdir");
  const std::string bobGroups = "tw.bob\r\n1\r\n.\r\n.\r\n";
  std::ofstream(start_ + "/bobdir/group.sub", std::ios::binary) << bobGroups;
  std::ofstream(start_ + "/bobdir/news.rc", std::ios::binary) << "\n\n\n\n\n0\n2\n";
  EnterAliceDirectory();
  std::ofstream("news.rc", std::ios::binary) << "\n\n\n\n\n0\n1\n";
  ASSERT_TRUE(LoadSettings());
  const int alice = AppendSubscribedGroup("tw.alice", 1);
  ASSERT_TRUE(AddReadMark(alice, 3));
  WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("4    tw.alice "));
  WinSendMsg(KillListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("spam"));
  WinSetWindowText(ArticleView, "Alice's article");
  auto connectEnded = [] { return pmtest::RunUntil([] { return ConnectActive == 0; }, 30'000); };

  // Without a news server each user's first connect ends in its box.
  const char* const kNoServer = "Connection Failed, or Offline File Missing.";
  pmtest::ExpectDialog({DLG_LOGIN, {{DID_LOGIN_USERNAME, "bob"}, {DID_LOGIN_PASSWORD, "abcd"}}, DID_LOGIN_OK});
  pmtest::ExpectMessageBox(kNoServer, MBID_OK);
  Command(CMD_LOG_OUT);
  ASSERT_TRUE(connectEnded());
  pmtest::RunFor(50);

  EXPECT_EQ(ReadFile(start_ + "/alicedir/group.sub"), "tw.alice\r\n1\r\n3\r\n.\r\n.\r\n");
  // Her news.rc was saved there, her sort order (line 7) in it.
  EXPECT_EQ(ReadFile(start_ + "/alicedir/news.rc").substr(0, 16), "\r\n\r\n\r\n\r\n\r\n0\r\n1\r\n");
  EXPECT_EQ(fs::current_path(), fs::path(start_ + "/bobdir"));
  EXPECT_EQ(ReadFile(start_ + "/bobdir/group.sub"), bobGroups);
  EXPECT_EQ(settings.sortMethod, 2);
  EXPECT_EQ(Items(SubscribedListBox), std::vector<std::string>{"0    tw.bob"});
  EXPECT_EQ(Items(KillListBox), std::vector<std::string>{});
  EXPECT_EQ(Text(ArticleView), "");
  for (const char* name : {"group.sub", "news.rc"}) EXPECT_FALSE(fs::exists(start_ + "/" + name)) << name;

  pmtest::ExpectDialog({DLG_LOGIN, {{DID_LOGIN_USERNAME, "alice"}, {DID_LOGIN_PASSWORD, "abcd"}}, DID_LOGIN_OK});
  pmtest::ExpectMessageBox(kNoServer, MBID_OK);
  Command(CMD_LOG_IN);
  ASSERT_TRUE(connectEnded());
  pmtest::RunFor(50);

  EXPECT_EQ(fs::current_path(), fs::path(start_ + "/alicedir"));
  EXPECT_EQ(ReadFile(start_ + "/bobdir/group.sub"), bobGroups);
  EXPECT_EQ(ReadFile(start_ + "/alicedir/group.sub"), "tw.alice\r\n1\r\n3\r\n.\r\n.\r\n");
  EXPECT_EQ(settings.sortMethod, 1);
  EXPECT_EQ(Items(SubscribedListBox), std::vector<std::string>{"0    tw.alice"});

  // A Log In that fails changes nothing.
  pmtest::ExpectDialog({DLG_LOGIN, {}, DID_LOGIN_CANCEL});
  Command(CMD_LOG_IN);
  EXPECT_STREQ(LoggedInUser.name, "alice");
  EXPECT_EQ(fs::current_path(), fs::path(start_ + "/alicedir"));
}

// A save that fails at Log Out is shown before the next user comes; going on
// without it leaves the file as it stood.
TEST_F(UsersTest, ASaveThatFailsAtLogOutIsShownFirst) {
  WriteUserList(kUserList);
  fs::create_directory(start_ + "/bobdir");
  std::ofstream(start_ + "/bobdir/group.sub", std::ios::binary) << "tw.bob\r\n1\r\n.\r\n.\r\n";
  std::ofstream(start_ + "/bobdir/news.rc", std::ios::binary) << "\n\n\n\n\n0\n2\n";
  EnterAliceDirectory();
  std::ofstream("news.rc", std::ios::binary) << "\n\n\n\n\n0\n1\n";
  ASSERT_TRUE(LoadSettings());
  ASSERT_GE(AppendSubscribedGroup("tw.alice", 1), 0);
  // A directory where group.sub goes: the rewrite cannot replace it.
  fs::create_directory("group.sub");
  pmtest::ClearShown();
  pmtest::ExpectMessageBox("Not Saved", MBID_NO);
  pmtest::ExpectDialog({DLG_LOGIN, {{DID_LOGIN_USERNAME, "bob"}, {DID_LOGIN_PASSWORD, "abcd"}}, DID_LOGIN_OK});
  pmtest::ExpectMessageBox("Connection Failed, or Offline File Missing.", MBID_OK);
  Command(CMD_LOG_OUT);
  ASSERT_TRUE(pmtest::RunUntil([] { return ConnectActive == 0; }, 30'000));
  pmtest::RunFor(50);

  const auto boxes = pmtest::ShownMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].caption, "Not Saved");
  EXPECT_EQ(boxes[0].text, "Cannot save group.sub\n\nTry again? Choose No to go on without saving.");
  EXPECT_TRUE(fs::is_directory(start_ + "/alicedir/group.sub"));
  EXPECT_EQ(fs::current_path(), fs::path(start_ + "/bobdir"));
  EXPECT_STREQ(LoggedInUser.name, "bob");
}

}  // namespace
