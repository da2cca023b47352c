// Shutdown: the working files go, the frame's place is kept for the next
// start, group.sub and news.rc are rewritten only on request.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_position.h"
#include "app/main_window.h"
#include "app/shutdown.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "main_window_fixture.h"
#include "resources/login_ids.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as stored, so comparisons are exact. A file that cannot be opened gives
// an empty string.
std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The layout of the "Position" profile entry: four 32-bit numbers, 16 bytes in all.
struct StoredPosition {
  std::int32_t x, y, cx, cy;
};

// Tests prepare files in the start directory, close the window with WM_CLOSE and then look at what
// is left there and in the user profile. The frame can still be used after Close, which lets a
// test play the next start with the same window.
class ShutdownTest : public twtest::MainWindowTest {
 protected:
  void TearDown() override {
    // remove_all is used because some tests leave directories where files would be.
    for (const auto& entry : fs::directory_iterator(twtest::Sandbox().startDir()))
      fs::remove_all(entry.path());
    MainWindowTest::TearDown();
  }
  // The message is sent, so the whole shutdown, including the boxes it shows, is over when Close
  // returns.
  void Close() { EXPECT_EQ(WinSendMsg(client_, WM_CLOSE, 0, 0), 0u); }
  // The call takes the buffer size in and gives the stored length back through the same variable,
  // so an entry of another length is not accepted.
  bool StoredPlace(StoredPosition& pos) {
    ULONG size = sizeof pos;
    return PrfQueryProfileData(HINI_USERPROFILE, "Tidewell", "Position", &pos, &size) &&
           size == sizeof pos;
  }
};

TEST_F(ShutdownTest, RemovesTheWorkingFilesAndKeepsEverythingElse) {
  // These files get a fixed text, so a rewrite shows up just as a deletion does.
  const char* kept[] = {"post.txt", "group.lst", "group.sub", "news.rc", "tidewell.kil", "tidewell.oft"};
  for (const char* name : kWorkingFiles) std::ofstream(name) << "x\r\n";
  for (const char* name : kept) std::ofstream(name) << "kept\r\n";
  Close();
  for (const char* name : kWorkingFiles) EXPECT_FALSE(fs::exists(name)) << name;
  // Without the request to save, group.sub and news.rc stay as last written.
  for (const char* name : kept) EXPECT_EQ(Slurp(name), "kept\r\n") << name;
}

TEST_F(ShutdownTest, ClosesWithNoWorkingFilePresent) {
  Close();
  StoredPosition pos{};
  EXPECT_TRUE(StoredPlace(pos));
  // Missing files do not stop the close, and the frame's place goes to the profile, so no file
  // appears in the directory.
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

// What the shutdown writes reads back as the table and the settings held.
TEST_F(ShutdownTest, SaveOnExitRewritesGroupSubAndNewsRc) {
  // The old content makes sure that what is read back later was written by this close.
  std::ofstream("group.sub") << "stale\r\n";
  subscribedCount = 0;
  const int group = AppendSubscribedGroup("alt.saved", 40);
  ASSERT_GE(group, 0);
  AddReadMark(group, 45);
  AddReadMark(group, 47);
  const Settings before = settings;
  std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", "news.example");
  SaveOnExit = 1;
  Close();

  // Emptying the table in memory leaves the file as the one source for the checks that follow.
  subscribedCount = 0;
  ASSERT_TRUE(ReadGroupFile());
  const int back = FindSubscribedGroup("alt.saved");
  ASSERT_GE(back, 0);
  EXPECT_EQ(SubscribedTable[back].startArticle, 40);
  // With the start at 40, article 39 is read without a mark; 45 and 47 are read by their marks,
  // while their neighbours 44 and 46 stay unread.
  for (const auto& [article, read] : {std::pair{39, true}, std::pair{44, false}, std::pair{45, true},
                                     std::pair{46, false}, std::pair{47, true}})
    EXPECT_EQ(IsArticleRead(back, article), read) << article;
  // Loading into a separate object keeps the values still held in the global settings out of the
  // check.
  Settings saved;
  ASSERT_TRUE(LoadSettings(saved));
  EXPECT_STREQ(saved.newsServer, "news.example");
  settings = before;
  subscribedCount = 0;
}

TEST_F(ShutdownTest, FramePlaceAndSizeComeBackAtTheNextStart) {
  WinSetWindowPos(frame_, HWND_TOP, 120, 90, 640, 480, SWP_MOVE | SWP_SIZE);
  pmtest::RunFor(20);
  SWP before{};
  // The place is asked for after the move instead of assumed to be 120, 90, in case the window
  // system adjusted it.
  WinQueryWindowPos(frame_, &before);
  Close();
  StoredPosition pos{};
  ASSERT_TRUE(StoredPlace(pos));
  EXPECT_EQ(pos.x, before.x);
  EXPECT_EQ(pos.y, before.y);
  EXPECT_EQ(pos.cx, before.cx);
  EXPECT_EQ(pos.cy, before.cy);

  // The frame is moved and shrunk first, so a restore that did nothing could not pass.
  WinSetWindowPos(frame_, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE);
  PlaceMainFrame(frame_);
  pmtest::RunFor(20);
  SWP after{};
  WinQueryWindowPos(frame_, &after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.cy, before.cy);
  EXPECT_TRUE(WinIsWindowVisible(frame_));
}

TEST_F(ShutdownTest, AnUnusableStoredPlaceIsIgnored) {
  // Two numbers make 8 bytes where 16 are needed.
  const std::int32_t shortEntry[2] = {1, 2};
  // This entry has the right length, but its width and height are zero.
  const StoredPosition empty{100, 100, 0, 0};
  WinSetWindowPos(frame_, HWND_TOP, 30, 40, 500, 300, SWP_MOVE | SWP_SIZE);
  for (auto [data, size] : {std::pair<const void*, ULONG>{shortEntry, sizeof shortEntry},
                            std::pair<const void*, ULONG>{&empty, sizeof empty}}) {
    PrfWriteProfileData(HINI_USERPROFILE, "Tidewell", "Position", data, size);
    EXPECT_FALSE(RestoreFramePosition(frame_));
    SWP swp{};
    WinQueryWindowPos(frame_, &swp);
    // A refused entry must also leave the frame at the size it had.
    EXPECT_EQ(swp.cx, 500);
    EXPECT_EQ(swp.cy, 300);
  }
}

// A place kept from a larger screen opens on this one: cut to the screen and
// moved onto it, with room above it for the title bar. A place on the screen
// is kept as it is.
TEST_F(ShutdownTest, AStoredPlaceOffTheScreenIsPulledOntoIt) {
  const LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The minimum size makes room for the sample frames: one of 300 by 200 at 100, 80 ends at 400
  // and 280.
  ASSERT_GT(sw, 400);
  ASSERT_GT(sh, 300);
  // Stores a place, restores it and returns where the frame really ended up, after 20 ms for the
  // window system to settle.
  auto placeAfterRestore = [&](const StoredPosition& stored) {
    PrfWriteProfileData(HINI_USERPROFILE, "Tidewell", "Position", &stored, sizeof stored);
    EXPECT_TRUE(RestoreFramePosition(frame_));
    pmtest::RunFor(20);
    SWP swp{};
    WinQueryWindowPos(frame_, &swp);
    return swp;
  };
  const SWP inside = placeAfterRestore({100, 80, 300, 200});
  EXPECT_EQ(inside.x, 100);
  EXPECT_EQ(inside.y, 80);

  struct Case {
    const char* what;
    StoredPosition stored;
    // True when the stored frame is larger than the screen, so its size has to shrink; otherwise
    // moving it is enough and the size must be kept.
    bool cut;
  };
  // Presentation Manager counts y upwards from the bottom of the screen, so the first case has its
  // top at sh - 100 + 200, which is 100 above the edge. The second reaches sw + 250 on the right.
  const Case cases[] = {
      {"top above the screen", {40, sh - 100, 300, 200}, false},
      {"right of the screen", {sw - 50, 20, 300, 200}, false},
      {"below and left of it", {-80, -60, 300, 200}, false},
      {"larger than the screen", {40, 88, sw + 100, sh + 50}, true},
  };
  for (const Case& c : cases) {
    const SWP swp = placeAfterRestore(c.stored);
    EXPECT_GE(swp.x, 0) << c.what;
    EXPECT_GE(swp.y, 0) << c.what;
    EXPECT_LE(swp.x + swp.cx, sw) << c.what;
    // Some room above the frame is left for the window manager's title bar.
    EXPECT_LT(swp.y + swp.cy + 16, sh) << c.what;
    if (c.cut) {
      EXPECT_LT(swp.cx, sw) << c.what;
      // The cut frame must still nearly fill the width, so shrinking it to some small default
      // would not pass.
      EXPECT_GT(swp.cx, sw - 20) << c.what;
      EXPECT_LT(swp.cy, sh) << c.what;
    } else {
      EXPECT_EQ(swp.cx, c.stored.cx) << c.what;
      EXPECT_EQ(swp.cy, c.stored.cy) << c.what;
    }
  }
}

TEST_F(ShutdownTest, FontsAndColoursAreStoredForTheNextStart) {
  static const char kFont[] = "14.Courier";
  // sizeof counts the closing zero, which belongs to the string value of this parameter.
  WinSetPresParam(ArticleView, PP_FONTNAMESIZE, sizeof kFont, kFont);
  Close();
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Tidewell", "Fonts&Colors", &size));
  EXPECT_GT(size, 0u);

  constexpr char kOtherFont[] = "10.Helvetica";
  // Another font is set after the close, so finding the first one again proves that it came from
  // the profile.
  WinSetPresParam(ArticleView, PP_FONTNAMESIZE, sizeof kOtherFont, kOtherFont);
  // The entry is restored through the client window, yet the font checked is that of the article
  // view inside it.
  WinRestoreWindowPos("Tidewell", "Fonts&Colors", client_);
  char font[64] = {};
  ULONG found = 0;
  WinQueryPresParam(ArticleView, PP_FONTNAMESIZE, 0, &found, sizeof font, font, 0);
  EXPECT_STREQ(font, kFont);
}

// Names of files the user "mends" (frees) while a box is open: posted
// before the close, the message is handled in the box's own loop.
std::vector<std::string> blockedNames;
// WM_USER and above is the range for an application's own messages, so this number does not
// collide with a system message.
constexpr ULONG kMendMessage = WM_USER + 1;

// A window procedure has no room for a test's own arguments, so the names come from the global
// list. Names that no longer exist are passed over.
MRESULT MendProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kMendMessage) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  for (const std::string& name : blockedNames) fs::remove_all(name);
  return 0;
}

// A save that fails at the end is shown in a box that names the files; Yes
// tries again, No lets the close go on. A directory standing where a file
// goes stands for a file that cannot be written (the suite runs as root).
TEST_F(ShutdownTest, AFailedSaveAtTheEndIsShownAndCanBeTriedAgain) {
  const std::string groupOnly = "Cannot save group.sub\n\nTry again? Choose No to go on without saving.";
  const std::string both =
      "Cannot save group.sub\nCannot save news.rc\n\nTry again? Choose No to go on without saving.";
  // One reply to one box. A delay keeps the box open long enough for the mending message to be
  // handled before Yes is given.
  struct Answer {
    ULONG result;
    int delayMs;  // -1: at once
  };
  const struct {
    const char* what;
    int saveOnExit;
    bool failedBefore;  // a save of group.sub failed while the program ran
    std::vector<std::string> blocked;
    std::vector<Answer> answers;
    bool mendWhileAsked;
    std::vector<std::string> texts;
    bool saved;
  } cases[] = {
      {"group.sub cannot be saved: No goes on", 1, false, {"group.sub"}, {{MBID_NO, -1}}, false, {groupOnly},
       false},
      {"Yes while neither can be saved asks again", 1, false, {"group.sub", "news.rc"},
       {{MBID_YES, -1}, {MBID_NO, -1}}, false, {both, both}, false},
      {"Yes once the fault is gone saves", 1, false, {"group.sub"}, {{MBID_YES, 200}}, true, {groupOnly}, true},
      {"without saving on exit, a save that failed before is tried again", 0, true, {"group.sub"},
       {{MBID_YES, 200}}, true, {groupOnly}, true},
      {"without saving on exit and no failed save, nothing is asked", 0, false, {"group.sub"}, {}, false, {},
       false},
  };
  WinRegisterClass(WinInitialize(0), "ShutdownMend", MendProc, 0, 0);
  // The window has no visible style; it exists to receive the mending message.
  const HWND mend = WinCreateWindow(HWND_DESKTOP, "ShutdownMend", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                                    1, nullptr, nullptr);
  ASSERT_NE(mend, NULLHANDLE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    subscribedCount = 0;
    const int group = AppendSubscribedGroup("alt.kept", 40);
    ASSERT_GE(group, 0);
    AddReadMark(group, 45);
    for (const std::string& name : c.blocked) fs::create_directory(name);
    if (c.failedBefore) {
      // This save has to fail, so it runs after the directory is in place. The failure is what
      // makes the close try again even with SaveOnExit at 0.
      ASSERT_FALSE(WriteGroupFile());
    }
    // A working file serves as the sign that the close was carried through, also after No.
    std::ofstream("article.txt") << "x\r\n";
    SaveOnExit = c.saveOnExit;
    pmtest::ClearShown();
    // The answers are queued before Close, because Close does not return until its boxes have been
    // answered.
    for (const Answer& a : c.answers) {
      if (a.delayMs < 0)
        pmtest::ExpectMessageBox("Not Saved", a.result);
      else
        pmtest::ExpectMessageBox("Not Saved", a.result, a.delayMs);
    }
    blockedNames = c.blocked;
    // Sending the message would free the names before the first attempt to save, and no box would
    // appear.
    if (c.mendWhileAsked) WinPostMsg(mend, kMendMessage, 0, 0);

    Close();

    std::vector<std::string> texts;
    for (const auto& box : pmtest::ShownMessageBoxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.texts);
    // Zero means no prepared answer is left over, so as many boxes came as were expected.
    EXPECT_EQ(pmtest::ClearExpectations(), 0);
    EXPECT_FALSE(fs::exists("article.txt")) << "the close went on";
    // Testing for a regular file tells a saved group.sub from the directory that still blocks the
    // name.
    EXPECT_EQ(fs::is_regular_file("group.sub"), c.saved);
    if (c.saved) {
      subscribedCount = 0;
      ASSERT_TRUE(ReadGroupFile());
      const int back = FindSubscribedGroup("alt.kept");
      ASSERT_GE(back, 0);
      EXPECT_TRUE(IsArticleRead(back, 45));
    }
    pmtest::RunFor(10);
    // Either name may now be a file or a directory, and both must be gone before the next case
    // creates its own.
    for (const std::string& name : {std::string("group.sub"), std::string("news.rc")}) fs::remove_all(name);
  }
  WinDestroyWindow(mend);
  // The flag and the table are shared by the whole test program, so they are put back for the
  // tests that follow.
  SaveOnExit = 0;
  ClearSubscribedTable();
}

// The program's own start-up, with a user list and a cancelled login: the
// close that follows works where the program started.
TEST_F(ShutdownTest, CloseAfterAFailedLoginWorksInTheStartDirectory) {
  // The fixture's window goes first, since this test creates one that runs the program's own
  // creation code.
  WinDestroyWindow(frame_);
  std::ofstream("user.lst") << "alice\r\nsecret\r\nnowhere\r\n";
  for (const char* name : kWorkingFiles) std::ofstream(name) << "x\r\n";
  // The dialog and the box are announced before the window is created, because the start-up opens
  // them without the test getting a turn in between.
  pmtest::ExpectDialog({DLG_LOGIN, {}, DID_LOGIN_CANCEL});
  pmtest::ExpectMessageBox("Login Failed", MBID_OK);
  MainWindowCreateOverride = nullptr;
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER;
  // The new handles replace the fixture's, so its helpers and its TearDown work on this window.
  frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, twtest::kTestClass, "TideWell", 0,
                              NULLHANDLE, 100, &client_);
  PlaceMainFrame(frame_);
  // The close follows from the failed login and not from a call here, so the test waits until a
  // working file is gone before it checks the rest.
  ASSERT_TRUE(pmtest::RunUntil([] { return !fs::exists("article.txt"); }));
  EXPECT_EQ(fs::current_path(), fs::path(twtest::Sandbox().startDir()));
  for (const char* name : kWorkingFiles) EXPECT_FALSE(fs::exists(name)) << name;
  // No request to save was made, so the close must not create these files.
  EXPECT_FALSE(fs::exists("group.sub"));
  EXPECT_FALSE(fs::exists("news.rc"));
  StoredPosition pos{};
  EXPECT_TRUE(StoredPlace(pos));
  const auto boxes = pmtest::ShownMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Incorrect Password or Username.");
}

}  // namespace
