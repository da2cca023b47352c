// The settings notebook opened from the main window: what its pages show,
// what No and Yes leave in the three files, the signature's lines, the cut
// parameters and the files that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/main_window_fixture.h"
#include "data/settings.h"
#include "data/text_lines.h"
#include "resources/command_ids.h"
#include "resources/resource_ids.h"
#include "resources/settings_ids.h"
#include "support/modal_dialog.h"
#include "support/program_files.h"

namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<ULONG, std::string>>;

// Binary mode keeps the CRs. A missing file reads as "", so a test that expects an empty file must
// check separately that it exists.
std::string ReadBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const char* name, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the program reads it.
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// The 16 lines of a news.rc, the ones named replaced.
std::string NewsRc(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<std::string> all = {"news.example", "mail.example", "ann@example.org", "Ann Example",
                                  "Example Org",  "12",           "3",               "0",
                                  "",             "0",            "",                "0",
                                  "0",            "0",            "",                ""};
  // Lines count from 1, so {7, "2"} replaces all[6], the "3" above. A number outside 1 to 16 would
  // write outside the vector.
  for (const auto& [line, text] : lines) all[static_cast<std::size_t>(line - 1)] = text;
  std::string text;
  for (const auto& l : all) text += l + "\n";
  return text;
}

// The names are relative, so the files are those of the working directory.
constexpr const char* kFiles[] = {"news.rc", "tidewell.sig", "tidewell.vwr"};

class SettingsNotebookTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The settings are a global that other tests share. They are saved after the base class has
    // set up and put back before it tears down.
    saved_ = settings;
    settings = Settings{};
    RemoveFiles();
  }
  void TearDown() override {
    RemoveFiles();
    settings = saved_;
    MainWindowTest::TearDown();
  }
  static void RemoveFiles() {
    // remove_all, as one test puts a directory in a file's place.
    for (const char* f : kFiles) fs::remove_all(f);
  }

  // The three files as a user who set things up before has them.
  void ExistingSettings() {
    twtest::WriteTextFile("news.rc", NewsRc({}));
    WriteBytes("tidewell.sig", "Ann\r\n");
    twtest::WriteTextFile("tidewell.vwr", "firefox\n-new-tab\n.\n");
    // Loading makes the settings in memory agree with the files, so a later change in either can
    // be seen.
    ASSERT_TRUE(LoadSettings());
    ASSERT_TRUE(ReadViewersFile());
  }

  // Opens the notebook from the Options menu; each page dialog gets its
  // fields, then the notebook is closed and the question answered.
  void Run(const std::vector<std::pair<ULONG, Fields>>& pages, ULONG answer) {
    // Everything is queued before the command is sent, because the command returns only after the
    // notebook has closed. The 0 leaves a page open once its fields are filled; the notebook's own
    // entry does the closing.
    for (const auto& [id, fields] : pages) pmtest::ExpectDialog({id, fields, 0});
    pmtest::ExpectDialog({DLG_SETTINGS, {}, SC_CLOSE});
    pmtest::ExpectMessageBox("Save Settings?", answer);
    Command(CMD_SETTINGS);
    // Catches a dialog or question that was expected but never came.
    EXPECT_EQ(pmtest::ClearExpectations(), 0);
  }

  // Opens the notebook and runs `inspect` on the page `pageId` while it is
  // open; then closes it with No.
  void Inspect(ULONG pageId, const std::function<void(HWND)>& inspect) {
    pmtest::ExpectMessageBox("Save Settings?", MBID_NO);
    // The watcher runs beside the command, which does not return while the notebook is open.
    std::thread watcher = twtest::WatchModalDialog(
        DLG_SETTINGS, [&](HWND dlg) { inspect(WinWindowFromID(dlg, pageId)); }, SC_CLOSE);
    Command(CMD_SETTINGS);
    // The callback holds references to inspect and to the test's local variables, so the thread
    // must be finished before this returns and the results are read.
    watcher.join();
  }

  static std::string ItemText(HWND page, ULONG id) {
    // Starts zeroed, so an item that yields no text reads as "". Longer text would be cut to fit,
    // which is well above what the tests use.
    char text[1000] = {};
    WinQueryDlgItemText(page, id, sizeof text, text);
    return text;
  }

  Settings saved_;
};

TEST_F(SettingsNotebookTest, NoLeavesTheSettingsAndTheThreeFilesAsTheyWere) {
  ExistingSettings();
  std::string before[3];
  for (int i = 0; i < 3; ++i) before[i] = ReadBytes(kFiles[i]);
  // Boxes shown earlier would otherwise be counted below.
  pmtest::ClearShown();
  Run({{DLG_SETTINGS_NETWORK, {{DID_NETWORK_NEWS_SERVER, "other.example"}}},
       {DLG_SETTINGS_USER, {{DID_USER_SIGNATURE, "Bob"}}},
       {DLG_SETTINGS_PREFERENCES, {{DID_PREFERENCES_ASCENDING, "1"}}},
       {DLG_SETTINGS_VIEWERS, {{DID_VIEWERS_WEB_BROWSER, "lynx"}}}},
      MBID_NO);
  const auto boxes = pmtest::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Do you wish to save changes?");
  // The mask compares only the two flags of interest, leaving other style bits free.
  EXPECT_EQ(boxes[0].style & (MB_YESNO | MB_ICONQUESTION), MB_YESNO | MB_ICONQUESTION);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(kFiles[i]), before[i]) << kFiles[i];
  // Refusing must leave the settings in memory alone too, not just the files; each value here
  // differs from what was typed into its page.
  EXPECT_STREQ(settings.newsServer, "news.example");
  EXPECT_EQ(settings.sortMethod, SortThreaded);
  EXPECT_STREQ(settings.webBrowser, "firefox");
}

TEST_F(SettingsNotebookTest, YesWritesEveryPageIntoItsFile) {
  ExistingSettings();
  Run({{DLG_SETTINGS_NETWORK,
        {{DID_NETWORK_NEWS_SERVER, " news.other.example:1119 "},
         {DID_NETWORK_REAL_NAME, "Ann B. Example"},
         {DID_NETWORK_LOGIN_NAME, "ann"},
         {DID_NETWORK_PASSWORD, "s3cret"},
         {DID_NETWORK_USE_AUTHENTICATION, "1"}}},
       {DLG_SETTINGS_USER, {{DID_USER_SIGNATURE, "-- \nAnn"}}},
       {DLG_SETTINGS_PREFERENCES,
        {{DID_PREFERENCES_DESCENDING, "1"},
         {DID_PREFERENCES_DIRECTORY, "/home/ann/binaries"},
         {DID_PREFERENCES_BEEP, "1"},
         {DID_PREFERENCES_OVERWRITE_OFFLINE, "0"}}},
       {DLG_SETTINGS_VIEWERS, {{DID_VIEWERS_WEB_BROWSER, "lynx"}, {DID_VIEWERS_PARAMETERS, "-x"}}}},
      MBID_YES);
  // news.rc holds the Network page's fields, stored before it was written.
  EXPECT_EQ(twtest::ReadTextFile("news.rc"),
            NewsRc({{1, "news.other.example:1119"}, {4, "Ann B. Example"}, {7, "2"}, {9, "/home/ann/binaries"},
                    {10, "1"}, {12, "1"}, {14, "1"}, {15, "ann"}, {16, "s3cret"}}));
  struct stat st {};
  ASSERT_EQ(::stat("news.rc", &st), 0);
  // The file holds the password as plain text, so only its owner may read it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The typed LF becomes CR LF, the blank after the dashes survives, and no line end is added
  // after the last line.
  EXPECT_EQ(ReadBytes("tidewell.sig"), "-- \r\nAnn");
  // The file holds the browser, its parameters and a closing "." line.
  EXPECT_EQ(twtest::ReadTextFile("tidewell.vwr"), "lynx\n-x\n.\n");
  EXPECT_STREQ(settings.loginPassword, "s3cret");
  // The page's box says "overwrite" while the setting says "keep", so the unchecked box is stored
  // as 1.
  EXPECT_EQ(settings.keepOfflineFile, 1);
}

TEST_F(SettingsNotebookTest, WithoutFilesYesCreatesAllThree) {
  // Only one field is typed, yet Yes has to write all three files and not just the one whose page
  // was touched.
  Run({{DLG_SETTINGS_NETWORK, {{DID_NETWORK_NEWS_SERVER, "news.example"}}}}, MBID_YES);
  for (const char* f : kFiles) EXPECT_TRUE(fs::is_regular_file(f)) << f;
  // The defaults: threads by references, the offline file overwritten, xdg-open.
  EXPECT_EQ(twtest::ReadTextFile("news.rc"),
            "news.example\n\n\n\n\n0\n4\n0\n\n0\n\n0\n0\n0\n\n\n");
  // An empty signature still gets its file; the loop above proves that, since ReadBytes gives ""
  // for a missing one too.
  EXPECT_EQ(ReadBytes("tidewell.sig"), "");
  EXPECT_EQ(twtest::ReadTextFile("tidewell.vwr"), "xdg-open\n\n.\n");
}

TEST_F(SettingsNotebookTest, SignatureLinesLoadOnceAndGoBackSeparatedByCrLf) {
  // All three line endings have to end up as the same text, one CR LF per line, both on the page
  // and in the saved file.
  const struct { const char* name; std::string file; } cases[] = {
      {"CR LF", "-- \r\nAnn Example\r\nann@example.org\r\n"},
      {"LF only", "-- \nAnn Example\nann@example.org\n"},
      {"CR CR LF", "-- \r\r\nAnn Example\r\r\nann@example.org\r\r\n"},
  };
  for (const auto& c : cases) {
    WriteBytes("tidewell.sig", c.file);
    std::string shown;
    // The settings are not loaded here, so the page's text comes from the file just written.
    Inspect(DLG_SETTINGS_USER, [&](HWND page) { shown = ItemText(page, DID_USER_SIGNATURE); });
    EXPECT_EQ(shown, "-- \r\nAnn Example\r\nann@example.org\r\n") << c.name;
    // No field is typed: the text is saved just as the page loaded it, which shows that a round
    // trip neither adds nor loses line ends.
    Run({}, MBID_YES);
    EXPECT_EQ(ReadBytes("tidewell.sig"), "-- \r\nAnn Example\r\nann@example.org\r\n") << c.name;
  }
}

TEST_F(SettingsNotebookTest, ParametersAreShownAndKeptUpTo99Characters) {
  // 150 characters are typed and the first 99 are expected in the settings, in the file and on the
  // page when it is opened again.
  const std::string longer(150, 'p');
  const struct { const char* name; std::string typed, kept; } cases[] = {
      {"one character", "x", "x"},
      {"longer than 99", longer, longer.substr(0, 99)},
  };
  for (const auto& c : cases) {
    Run({{DLG_SETTINGS_VIEWERS, {{DID_VIEWERS_PARAMETERS, c.typed}}}}, MBID_YES);
    EXPECT_EQ(settings.browserParameters, c.kept) << c.name;
    // The first and last line are unaffected by the cut, so the parameters still take up exactly
    // one line.
    EXPECT_EQ(twtest::ReadTextFile("tidewell.vwr"), "xdg-open\n" + c.kept + "\n.\n") << c.name;
    std::string shown;
    Inspect(DLG_SETTINGS_VIEWERS, [&](HWND page) { shown = ItemText(page, DID_VIEWERS_PARAMETERS); });
    EXPECT_EQ(shown, c.kept) << c.name;
  }
}

TEST_F(SettingsNotebookTest, PreferencesPageShowsTheSortOrderOfflineBoxAndDirectoryHint) {
  // Each case sets sort, keep and dir and expects the other three. The overwrite box is the
  // opposite of keep, and the hint shows only while the directory is empty.
  const struct { const char* name; int sort, keep; const char* dir; ULONG checked; ULONG overwrite; bool hint; } cases[] = {
      {"defaults", SortThreaded, 0, "", DID_PREFERENCES_THREADED, 1, true},
      {"ascending, keep the offline file", SortAscending, 1, "/srv/bin", DID_PREFERENCES_ASCENDING, 0, false},
      {"descending", SortDescending, 0, "x", DID_PREFERENCES_DESCENDING, 1, false},
      {"threads by references", SortThreads, 0, "x", DID_PREFERENCES_THREADS, 1, false},
  };
  for (const auto& c : cases) {
    settings.sortMethod = c.sort;
    settings.keepOfflineFile = c.keep;
    CopyText(settings.decodeDirectory, sizeof settings.decodeDirectory, c.dir);
    // The callback fills these through references. They are declared inside the loop, so no case
    // sees the results of the one before.
    ULONG checked = 0, overwrite = 0;
    bool hint = false;
    std::string dir, hintText, fourth;
    Inspect(DLG_SETTINGS_PREFERENCES, [&](HWND page) {
      for (ULONG id : {DID_PREFERENCES_ASCENDING, DID_PREFERENCES_DESCENDING, DID_PREFERENCES_THREADED,
                       DID_PREFERENCES_THREADS})
        if (WinQueryButtonCheckstate(page, id)) checked = id;
      fourth = ItemText(page, DID_PREFERENCES_THREADS);
      overwrite = WinQueryButtonCheckstate(page, DID_PREFERENCES_OVERWRITE_OFFLINE);
      dir = ItemText(page, DID_PREFERENCES_DIRECTORY);
      // The hint's text can be read while it is hidden, so its visibility is asked for separately.
      hint = WinIsWindowVisible(WinWindowFromID(page, DID_PREFERENCES_DIRECTORY_HINT));
      hintText = ItemText(page, DID_PREFERENCES_DIRECTORY_HINT);
    });
    EXPECT_EQ(checked, c.checked) << c.name;
    EXPECT_EQ(overwrite, c.overwrite) << c.name;
    EXPECT_EQ(dir, c.dir) << c.name;
    EXPECT_EQ(hint, c.hint) << c.name;
    EXPECT_EQ(hintText, "Empty: the folder \"decoded\" in your directory.") << c.name;
    EXPECT_EQ(fourth, "Threads") << c.name;
  }
}

TEST_F(SettingsNotebookTest, NetworkPageShowsTheFieldsAndTheAuthenticationBox) {
  ExistingSettings();
  // The password and the box are set in memory only, after the files were loaded, so the page is
  // seen to show the current settings and not the contents of news.rc.
  CopyText(settings.loginPassword, sizeof settings.loginPassword, "s3cret");
  settings.useAuthentication = 1;
  std::string server, password;
  ULONG useAuth = 0;
  Inspect(DLG_SETTINGS_NETWORK, [&](HWND page) {
    server = ItemText(page, DID_NETWORK_NEWS_SERVER);
    password = ItemText(page, DID_NETWORK_PASSWORD);
    useAuth = WinQueryButtonCheckstate(page, DID_NETWORK_USE_AUTHENTICATION);
  });
  EXPECT_EQ(server, "news.example");
  EXPECT_EQ(password, "s3cret");
  EXPECT_EQ(useAuth, 1u);
}

TEST_F(SettingsNotebookTest, AFileThatCannotBeWrittenIsNamedAndTheNewValuesStay) {
  for (const char* blocked : kFiles) {
    // Also clears away the directory that blocked the previous name, so just one file is blocked
    // in each round.
    RemoveFiles();
    fs::create_directory(blocked);  // nothing can be renamed over a directory
    pmtest::ClearShown();
    // Queued ahead of Run, whose final check then covers this box as well.
    pmtest::ExpectMessageBox("Settings File Not Saved", MBID_OK);
    Run({{DLG_SETTINGS_NETWORK, {{DID_NETWORK_NEWS_SERVER, "typed.example"}}},
         {DLG_SETTINGS_VIEWERS, {{DID_VIEWERS_WEB_BROWSER, "lynx"}}}},
        MBID_YES);
    std::vector<std::string> texts;
    // The question about saving is among the shown boxes too, so only those with this caption are
    // collected.
    for (const auto& box : pmtest::ShownMessageBoxes())
      if (box.caption == "Settings File Not Saved") texts.push_back(box.text);
    // Comparing the whole list also proves that there is just one message and that it names the
    // blocked file alone.
    EXPECT_EQ(texts, std::vector<std::string>{std::string("Could not write ") + blocked +
                                              ". The new settings are used until TideWell ends."});
    // The failed write does not undo the change in memory, whichever of the files was blocked.
    EXPECT_STREQ(settings.newsServer, "typed.example");
    EXPECT_STREQ(settings.webBrowser, "lynx");
    // One failure must not stop the others from being written. Comparing pointers is enough, as
    // both names come from the same array.
    for (const char* other : kFiles)
      if (other != blocked) { EXPECT_TRUE(fs::is_regular_file(other)) << other; }
  }
}

// Every major tab is as wide as the widest tab text in the notebook's font
// and a margin, and higher than a line of that font.
TEST_F(SettingsNotebookTest, TabsAreSizedToTheWidestTextInTheNotebooksFont) {
  std::vector<SIZEL> tabs;
  LONG widest = 0, line = 0;
  pmtest::ExpectMessageBox("Save Settings?", MBID_NO);
  std::thread watcher = twtest::WatchModalDialog(
      DLG_SETTINGS,
      [&](HWND dlg) {
        // Measured while the notebook is open, since its window and its font are gone once it
        // closes.
        const HWND book = WinWindowFromID(dlg, DID_SETTINGS_NOTEBOOK);
        tabs = pmtest::NotebookTabSizes(book);
        const HPS hps = WinGetPS(book);
        // The texts are measured with their tilde, so the widths include that mark.
        for (const char* text : {"~Network", "~User", "~Preferences", "~Viewers"}) {
          POINTL box[TXTBOX_COUNT] = {};
          GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box);
          // The CONCAT point is where the next text would start, so its x is the full advance of
          // the string.
          widest = std::max(widest, box[TXTBOX_CONCAT].x);
        }
        FONTMETRICS metrics{};
        GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
        // The greatest height above the baseline plus the greatest depth below it, that is, the
        // height of a line.
        line = metrics.lMaxBaselineExt;
        // The presentation space was obtained with WinGetPS and has to be given back.
        WinReleasePS(hps);
      },
      SC_CLOSE);
  Command(CMD_SETTINGS);
  watcher.join();
  // Stops the test here if the count is wrong, because tabs[0] is read below.
  ASSERT_EQ(tabs.size(), 4u);
  for (const SIZEL& tab : tabs) {
    EXPECT_EQ(tab.cx, tabs[0].cx);  // "~User" as wide as "~Preferences"
    // The margins are lower limits, 10 in width and 12 in height, so a larger tab passes too.
    EXPECT_GE(tab.cx, widest + 10);
    EXPECT_GE(tab.cy, line + 12);
  }
}

TEST_F(SettingsNotebookTest, EscapeAsksTheSameQuestion) {
  pmtest::ExpectDialog({DLG_SETTINGS_NETWORK, {{DID_NETWORK_NEWS_SERVER, "typed.example"}}, 0});
  // Ends the notebook with DID_CANCEL where Run uses SC_CLOSE, and opens it through the other
  // command. Both ways must lead to the same question, and Yes must save.
  pmtest::ExpectDialog({DLG_SETTINGS, {}, DID_CANCEL});
  pmtest::ExpectMessageBox("Save Settings?", MBID_YES);
  Command(CMD_TB_SETTINGS);
  EXPECT_EQ(pmtest::ClearExpectations(), 0);
  // 14 is the length of the first line: 13 characters of server name and the LF.
  EXPECT_EQ(twtest::ReadTextFile("news.rc").substr(0, 14), "typed.example\n");
}

}  // namespace
