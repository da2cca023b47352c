// news.rc and tidewell.vwr: what a file on disk turns into in the record,
// and what a save writes back.
#include "data/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "data_temp_dir.h"

namespace {

// Writes settings files byte by byte, loads them into a fresh record and checks the fields, then
// saves records and checks the bytes. A field is known only by the position of its line, so Lines
// joins one string per line and empty strings hold the places before the line under test. Because
// the records are fresh, a field that a file leaves unset shows its default. The viewers file gets
// the same treatment on a smaller scale.
std::string Lines(std::initializer_list<std::string> lines, const char* end = "\r\n") {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

// A complete file whose every field differs from its default.
std::string FullFile() {
  return Lines({"news.example.org", "mail.example.org", "me@example.org", "Ann Other",
                "Example Three Words", "1234", "2", "-7", "/home/ann/decoded", "1",
                "kept as it is", "42", "2147483647", "1", "ann", "s3cret"});
}

struct LoadCase {
  const char* name;
  std::string bytes;
  // Receives the record after loading; the trace in the loop names the case when a check fails.
  std::function<void(const Settings&)> check;
};

TEST(SettingsFile, LoadsFieldsByTheirKind) {
  // Must stay at least kSettingsTextBytes long, or the last case no longer cuts anything.
  const std::string overlong(1500, 'x');
  const LoadCase cases[] = {
      {"every field", FullFile(),
       [](const Settings& s) {
         EXPECT_STREQ(s.newsServer, "news.example.org");
         EXPECT_STREQ(s.mailServer, "mail.example.org");
         EXPECT_STREQ(s.emailAddress, "me@example.org");
         EXPECT_STREQ(s.realName, "Ann Other");
         EXPECT_STREQ(s.organization, "Example Three Words");
         EXPECT_EQ(s.groupCount, 1234);
         EXPECT_EQ(s.sortMethod, SortDescending);
         EXPECT_EQ(s.reservedNumber1, -7);
         EXPECT_STREQ(s.decodeDirectory, "/home/ann/decoded");
         EXPECT_EQ(s.beepOnDecode, 1);
         EXPECT_STREQ(s.reservedText, "kept as it is");
         EXPECT_EQ(s.keepOfflineFile, 42);
         EXPECT_EQ(s.reservedNumber3, 2147483647);
         EXPECT_EQ(s.useAuthentication, 1);
         EXPECT_STREQ(s.loginName, "ann");
         EXPECT_STREQ(s.loginPassword, "s3cret");
       }},
      {"word fields take the first word, line fields the whole line",
       Lines({"  news.example.org trailing", "", "", "  Ann  Other ", "", "", "", "",
              "downloads/my dir"}),
       [](const Settings& s) {
         EXPECT_STREQ(s.newsServer, "news.example.org");
         EXPECT_STREQ(s.realName, "  Ann  Other ");
         // The directory is a word field, so "downloads/my dir" ends at the blank, while the real
         // name above keeps all of its blanks.
         EXPECT_STREQ(s.decodeDirectory, "downloads/my");
       }},
      {"empty word lines keep the default and later lines stay in place",
       Lines({"", "mail.example.org", "   ", "", "", "", "", "", "", "", "", "", "", "1",
              "", "pw"}),
       [](const Settings& s) {
         EXPECT_STREQ(s.newsServer, "");
         EXPECT_STREQ(s.mailServer, "mail.example.org");
         EXPECT_STREQ(s.emailAddress, "");
         EXPECT_EQ(s.useAuthentication, 1);
         EXPECT_STREQ(s.loginName, "");
         EXPECT_STREQ(s.loginPassword, "pw");
       }},
      {"13 lines leave authentication off",
       Lines({"n", "m", "e", "r", "o", "5", "1", "0", "d", "0", "t", "0", "0"}),
       [](const Settings& s) {
         EXPECT_EQ(s.sortMethod, SortAscending);
         EXPECT_EQ(s.useAuthentication, 0);
         EXPECT_STREQ(s.loginName, "");
         EXPECT_STREQ(s.loginPassword, "");
       }},
      {"leading numbers; text keeps the default",
       Lines({"", "", "", "", "", " 12abc", "text", "+5", "", "x1"}),
       [](const Settings& s) {
         EXPECT_EQ(s.groupCount, 12);
         // A sort line without a number gives SortThreaded, although a fresh record starts with
         // SortThreads. Only a missing file leaves that default in place.
         EXPECT_EQ(s.sortMethod, SortThreaded);
         EXPECT_EQ(s.reservedNumber1, 5);
         EXPECT_EQ(s.beepOnDecode, 0);
       }},
      {"line 12 set to 1 keeps the offline file",
       Lines({"", "", "", "", "", "", "", "", "", "", "", "1"}),
       [](const Settings& s) { EXPECT_EQ(s.keepOfflineFile, 1); }},
      {"an older file with 0 on line 12 overwrites",
       Lines({"", "", "", "", "", "", "", "", "", "", "", "0"}),
       [](const Settings& s) { EXPECT_EQ(s.keepOfflineFile, 0); }},
      {"an older file of eleven lines overwrites",
       Lines({"", "", "", "", "", "", "", "", "", "", ""}),
       [](const Settings& s) { EXPECT_EQ(s.keepOfflineFile, 0); }},
      {"a number too big for 32 bits keeps the default",
       Lines({"", "", "", "", "", "99999999999"}),
       [](const Settings& s) { EXPECT_EQ(s.groupCount, 0); }},
      {"line feeds alone, and a CR of the line's own text",
       std::string("news\nmail\r\r\nme\n Real Name\r\r\n"),
       [](const Settings& s) {
         EXPECT_STREQ(s.newsServer, "news");
         EXPECT_STREQ(s.mailServer, "mail");
         // Both CRs before the line feed are dropped, in word fields and line fields alike, but
         // the leading blank of a line field stays.
         EXPECT_STREQ(s.realName, " Real Name");
       }},
      {"an over-long line is cut and does not spill into the next field",
       Lines({"news", "mail", "me", overlong, "Org"}),
       [](const Settings& s) {
         // One byte is kept for the ending zero. The rest of the long line is thrown away, so the
         // next read starts at "Org".
         EXPECT_EQ(std::strlen(s.realName), kSettingsTextBytes - 1);
         EXPECT_STREQ(s.organization, "Org");
       }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataTempDir dir;
    dir.write("news.rc", c.bytes);
    Settings s;
    ASSERT_TRUE(LoadSettings(s, dir.file("news.rc").c_str()));
    c.check(s);
  }
}

TEST(SettingsFile, SortMethodOutsideItsValuesBecomesThreaded) {
  // The file's values 1 to 4 mean ascending, descending, threaded and threads. Whatever else
  // stands there falls back to threaded.
  const struct { const char* line; int expected; } cases[] = {
      {"0", SortThreaded}, {"5", SortThreaded}, {"-1", SortThreaded}, {"", SortThreaded},
      {"Threaded", SortThreaded}, {"1", SortAscending}, {"2", SortDescending},
      {"3", SortThreaded}, {"4", SortThreads},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DataTempDir dir;
    dir.write("news.rc", Lines({"", "", "", "", "", "", c.line}));
    Settings s;
    ASSERT_TRUE(LoadSettings(s, dir.file("news.rc").c_str()));
    EXPECT_EQ(s.sortMethod, c.expected);
  }
}

TEST(SettingsFile, MissingFileKeepsDefaults) {
  DataTempDir dir;
  Settings s;
  EXPECT_FALSE(LoadSettings(s, dir.file("news.rc").c_str()));
  EXPECT_EQ(s.sortMethod, SortThreads);
  EXPECT_EQ(s.useAuthentication, 0);
  EXPECT_STREQ(s.webBrowser, kDefaultWebBrowser);
  EXPECT_STREQ(s.browserParameters, "");
}

TEST(SettingsFile, SaveWritesSixteenLinesOwnerOnlyAndReloadsTheSame) {
  DataTempDir dir;
  dir.write("old.rc", FullFile());
  Settings loaded;
  ASSERT_TRUE(LoadSettings(loaded, dir.file("old.rc").c_str()));
  // Saved under another name than the one loaded, so the bytes read below can come only from the
  // save.
  ASSERT_TRUE(SaveSettings(loaded, dir.file("news.rc").c_str()));
  // Reserved lines and every other line come back byte for byte.
  EXPECT_EQ(dir.read("news.rc"), FullFile());
  // The file holds the login password, so group and others get no access.
  EXPECT_EQ(dir.permissions("news.rc"), 0600u);

  Settings defaults;
  ASSERT_TRUE(SaveSettings(defaults, dir.file("news.rc").c_str()));
  EXPECT_EQ(dir.read("news.rc"),
            Lines({"", "", "", "", "", "0", "4", "0", "", "0", "", "0", "0", "0", "", ""}));
}

TEST(SettingsFile, SaveKeepsOwnerOnlyAccessOverAnOlderReadableFile) {
  DataTempDir dir;
  dir.write("news.rc", FullFile());
  ::chmod(dir.file("news.rc").c_str(), 0644);
  Settings s;
  ASSERT_TRUE(SaveSettings(s, dir.file("news.rc").c_str()));
  // A mode given when opening a file counts only if the file is created. The existing file has
  // 0644, so a save that relied on that mode alone would leave it readable by others.
  EXPECT_EQ(dir.permissions("news.rc"), 0600u);
}

TEST(SettingsFile, SaveThatCannotCreateTheFileFails) {
  DataTempDir dir;
  Settings s;
  // The directory "absent" does not exist, so the file cannot be created, and the save has to
  // report that.
  EXPECT_FALSE(SaveSettings(s, dir.file("absent/news.rc").c_str()));
}

TEST(ViewersFile, ReadsBrowserAndParameters) {
  const struct {
    const char* name;
    std::string bytes;
    const char* browser;
    const char* parameters;
  } cases[] = {
      {"both lines", Lines({"firefox --ignored", "--new-window -private", "."}), "firefox",
       "--new-window -private"},
      {"empty second line", Lines({"firefox", "", "."}), "firefox", ""},
      {"no second line", Lines({"firefox"}), "firefox", ""},
      {"empty first line keeps the browser", Lines({"", "-x", "."}), kDefaultWebBrowser, "-x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataTempDir dir;
    dir.write("tidewell.vwr", c.bytes);
    Settings s;
    // Filled beforehand, because in a fresh record the field is empty anyway and a load that
    // failed to clear it would go unnoticed.
    std::strcpy(s.browserParameters, "stale");
    ASSERT_TRUE(ReadViewersFile(s, dir.file("tidewell.vwr").c_str()));
    EXPECT_STREQ(s.webBrowser, c.browser);
    EXPECT_STREQ(s.browserParameters, c.parameters);
  }
}

TEST(ViewersFile, MissingFileChangesNothingAndWriteRoundTrips) {
  DataTempDir dir;
  Settings s;
  EXPECT_FALSE(ReadViewersFile(s, dir.file("tidewell.vwr").c_str()));
  EXPECT_STREQ(s.webBrowser, kDefaultWebBrowser);

  std::strcpy(s.webBrowser, "lynx");
  std::strcpy(s.browserParameters, "-accept_all_cookies -nopause");
  ASSERT_TRUE(WriteViewersFile(s, dir.file("tidewell.vwr").c_str()));
  // The writer adds a third line with a single dot after the two values.
  EXPECT_EQ(dir.read("tidewell.vwr"), Lines({"lynx", "-accept_all_cookies -nopause", "."}));
  // A new record makes sure that the values compared come from the file.
  Settings back;
  ASSERT_TRUE(ReadViewersFile(back, dir.file("tidewell.vwr").c_str()));
  EXPECT_STREQ(back.webBrowser, "lynx");
  EXPECT_STREQ(back.browserParameters, "-accept_all_cookies -nopause");
}

}  // namespace
