// The user profile file, and fonts and colours stored with it.
#include "platform/pm/control.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory.
std::string MakeTempDir(const char* stem) {
  // mkdtemp writes the generated name over the six X characters, so it needs a modifiable string.
  // On failure the result is empty, which callers test for.
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// The size goes in as the room in the buffer and comes back as the bytes copied, so values with
// zero bytes survive, up to 256 bytes. A missing entry and an empty value both give an empty
// string; pass found to tell them apart.
std::string Query(PCSZ app, PCSZ key, bool* found = nullptr) {
  char buf[256];
  ULONG size = sizeof buf;
  const BOOL ok = PrfQueryProfileData(HINI_USERPROFILE, app, key, buf, &size);
  if (found) *found = ok;
  return ok ? std::string(buf, size) : std::string();
}

MRESULT PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PmProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("tw_profile");
    ASSERT_FALSE(dir_.empty());
    UseDir(dir_);
  }
  void TearDown() override {
    // With an error code, a failed removal is ignored instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The profile is looked up under this variable, so changing it between calls switches to another
  // file. The tests use that to force a fresh read.
  static void UseDir(const std::string& dir) { setenv("XDG_CONFIG_HOME", dir.c_str(), 1); }
  std::string dir_;
};

TEST_F(PmProfile, EntriesSurviveInTheFileAndAreReplacedWhole) {
  const LONG position[4] = {10, -20, 640, 480};
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tidewell", "Position", position, sizeof position));
  // The length is explicit because the second byte is zero. Tab, newline and backslash are
  // included since the file separates fields by tabs, entries by lines, and escapes with
  // backslashes.
  const std::string binary("a\0b\tc\nd\\e", 9);
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tidewell", "Fonts&Colors", binary.data(), 9));
  // The key holds a literal backslash followed by x41. It must come back as those characters and
  // not be unescaped to "keyA".
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Odd\tApp\n", "key\\x41", "v", 1));
  EXPECT_TRUE(fs::exists(dir_ + "/tidewell/profile"));

  // Read back from the file itself: another directory first, then this one again.
  const std::string other = MakeTempDir("tw_profile_other");
  ASSERT_FALSE(other.empty());
  UseDir(other);
  // Starts as true so that the check below proves the query really reported the entry missing.
  bool found = true;
  Query("Tidewell", "Position", &found);
  EXPECT_FALSE(found);
  UseDir(dir_);
  fs::remove_all(other);

  std::string back = Query("Tidewell", "Position");
  ASSERT_EQ(back.size(), sizeof position);
  EXPECT_EQ(std::memcmp(back.data(), position, sizeof position), 0);
  EXPECT_EQ(Query("Tidewell", "Fonts&Colors"), binary);
  EXPECT_EQ(Query("Odd\tApp\n", "key\\x41"), "v");
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Tidewell", "Position", &size));
  EXPECT_EQ(size, sizeof position);

  // A short buffer gets what fits; a new value replaces the old one whole.
  char two[2];
  size = sizeof two;
  // Two of the nine stored bytes fit. The call still succeeds, and size reports the bytes copied,
  // not the full length.
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Tidewell", "Fonts&Colors", two, &size));
  EXPECT_EQ(size, 2u);
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tidewell", "Fonts&Colors", "x", 1));
  EXPECT_EQ(Query("Tidewell", "Fonts&Colors"), "x");
  // A null value deletes the entry instead of storing an empty one.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tidewell", "Fonts&Colors", nullptr, 0));
  Query("Tidewell", "Fonts&Colors", &found);
  EXPECT_FALSE(found);

  // Only the profile itself is left, no temporaries.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_ + "/tidewell")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(PmProfile, DamagedLinesAreSkipped) {
  fs::create_directories(dir_ + "/tidewell");
  {
    std::ofstream out(dir_ + "/tidewell/profile", std::ios::binary);
    // Values are hex pairs, so 0a000000 is the four bytes 0a 00 00 00. The lines after it break
    // one rule each: g is no hex digit, the tabs are missing, and the escape \x4 is one digit
    // short. The good entry must survive them.
    out << "# TideWell user profile\n"
        << "Tidewell\tPosition\t0a000000\n"
        << "Tidewell\tBroken\t0g\n"
        << "no tabs at all\n"
        << "Tidewell\tBadEscape\\x4\t00\n";
  }
  const std::string other = MakeTempDir("tw_profile_other");
  ASSERT_FALSE(other.empty());
  UseDir(other);  // forget what was read before
  Query("x", "y");
  UseDir(dir_);
  fs::remove_all(other);
  EXPECT_EQ(Query("Tidewell", "Position"), std::string("\x0a\0\0\0", 4));
  bool found = true;
  Query("Tidewell", "Broken", &found);
  EXPECT_FALSE(found);
}

TEST_F(PmProfile, FontsAndColoursOfAWindowTreeRoundTrip) {
  pmtest::EnsureApplication();
  WinRegisterClass(WinInitialize(0), "PmPlain", PlainProc, 0, 0);
  // Both trees are built alike but with new handles, so stored settings can find their window only
  // by its place in the tree. The repeated id 153 makes the id alone insufficient.
  auto build = [] {
    const HWND top = WinCreateWindow(HWND_DESKTOP, "PmPlain", "", 0, 0, 0, 200, 100, 0, HWND_TOP,
                                     1, nullptr, nullptr);
    for (ULONG id : {155u, 153u, 153u})
      WinCreateWindow(top, "PmPlain", "", WS_VISIBLE, 0, 0, 50, 50, top, HWND_TOP, id, nullptr, nullptr);
    return top;
  };
  const HWND first = build();
  const char font[] = "11.System VIO";
  // The second of the two windows with id 153 gets the font.
  const HWND second153 = WinQueryWindow(first, QW_TOP);
  // The size counts the terminator: 13 characters and a zero byte make 14, and the query after the
  // restore must return the same number.
  ASSERT_TRUE(WinSetPresParam(second153, PP_FONTNAMESIZE, sizeof font, font));
  const LONG yellow = CLR_YELLOW;
  ASSERT_TRUE(WinSetPresParam(first, PP_BACKGROUNDCOLORINDEX, sizeof yellow, &yellow));
  ASSERT_TRUE(WinStoreWindowPos("Tidewell", "Fonts&Colors", first));
  WinDestroyWindow(first);

  const HWND again = build();
  ASSERT_TRUE(WinRestoreWindowPos("Tidewell", "Fonts&Colors", again));
  const HWND target = WinQueryWindow(again, QW_TOP);
  char back[64] = {};
  ULONG foundId = 0;
  EXPECT_EQ(WinQueryPresParam(target, PP_FONTNAMESIZE, 0, &foundId, sizeof back, back, 0), sizeof font);
  EXPECT_EQ(foundId, PP_FONTNAMESIZE);
  EXPECT_STREQ(back, font);
  // The next window down is the first one with id 153. It never got a font, so a result of 0 shows
  // that the restore didn't mix up the two.
  EXPECT_EQ(WinQueryPresParam(WinQueryWindow(target, QW_NEXT), PP_FONTNAMESIZE, 0, nullptr,
                              sizeof back, back, 0), 0u);
  const QFont shown = PmWindow(target)->widget->font();
  EXPECT_EQ(shown.pointSize(), 11);
  // The part before the dot is the point size and the rest the face name, which is shown here in
  // the system's fixed-width font.
  EXPECT_EQ(shown.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  LONG color = 0;
  EXPECT_EQ(WinQueryPresParam(again, PP_BACKGROUNDCOLORINDEX, 0, nullptr, sizeof color, &color, 0),
            sizeof color);
  EXPECT_EQ(color, CLR_YELLOW);
  // The mask drops the alpha byte, leaving red and green full and blue zero, which is yellow.
  EXPECT_EQ(PmWindow(again)->widget->palette().color(QPalette::Window).rgb() & 0xffffff, 0xffff00u);
  WinDestroyWindow(again);
  EXPECT_FALSE(WinRestoreWindowPos("Tidewell", "Missing", again));
}

}  // namespace
