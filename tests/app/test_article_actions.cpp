// The current article's actions from the main window: Save with its File
// Exists question, Print through the spooler, the header view and Go To URL
// with a stand-in browser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "articles/article_worker.h"
#include "data/settings.h"
#include "data/text_lines.h"
#include "main_window_fixture.h"
#include "platform/os/services.h"
#include "resources/article_action_ids.h"
#include "resources/command_ids.h"
#include "resources/resource_ids.h"
#include "shell/flags.h"
#include "support/modal_dialog.h"
#include "support/program_files.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program on PATH that writes its arguments, each ended by a NUL, to
// `argsFile`, and runs `extra` after that.
void WriteStandIn(const std::string& path, const std::string& argsFile, const std::string& extra = "") {
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << argsFile
                      << ".part'\n" << extra << "mv '" << argsFile << ".part' '" << argsFile << "'\n";
  fs::permissions(path, fs::perms::owner_all);
}

Words ReadArgs(const std::string& argsFile) {
  Words words;
  const std::string bytes = ReadBytes(argsFile);
  std::size_t start = 0;
  for (std::size_t nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
    words.push_back(bytes.substr(start, nul - start));
  return words;
}

class ArticleActionsTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dir_ = fs::current_path() / "actions";
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const char* f : {kHeadFileName, kArticleFileName}) DosDelete(f);
    saved_ = settings;
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    settings = saved_;
    for (const char* f : {kHeadFileName, kArticleFileName}) DosDelete(f);
    fs::remove_all(dir_);
    MainWindowTest::TearDown();
  }

  // head.txt and article.txt as the article fetch leaves them: every line
  // from the server ends in CR LF.
  void FetchedArticle(const std::string& head, const std::string& body) {
    twtest::WriteTextFile(kHeadFileName, head);
    twtest::WriteTextFile(kArticleFileName, body);
  }

  // Saves to `name` through the file dialog, answering the File Exists
  // dialog with `exists` when it comes; the caption of the box shown after.
  std::string SaveTo(const std::string& name, ULONG exists = 0) {
    pmtest::ClearShown();
    pmtest::ExpectFileDialog(name);
    if (exists) pmtest::ExpectDialog({DLG_FILE_EXISTS, {}, exists});
    pmtest::ExpectMessageBox("", MBID_OK);
    Command(CMD_SAVE);
    const auto boxes = pmtest::ShownMessageBoxes();
    if (boxes.size() != 1) return "boxes: " + std::to_string(boxes.size());
    EXPECT_EQ(boxes[0].text, name);
    return boxes[0].caption;
  }

  bool FileExistsAsked() {
    for (ULONG id : pmtest::ShownDialogs())
      if (id == DLG_FILE_EXISTS) return true;
    return false;
  }

  std::string File(const char* name) const { return (dir_ / name).string(); }
  void UseOnlyBinOnPath() { ::setenv("PATH", (dir_ / "bin").c_str(), 1); }
  void PrependBinToPath() { ::setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_).c_str(), 1); }

  fs::path dir_;
  std::string oldPath_;
  Settings saved_;
};

// ---------------------------------------------------------------- Save

TEST_F(ArticleActionsTest, SaveWritesNewThenAppendsThenOverwritesBehindTheSeparator) {
  const std::string longLine(1200, 'x');
  FetchedArticle("Subject: Hello\r\nFrom: a@example.org\r\n", "first\r\nkept\rcut off\r\n" + longLine + "\r\n");
  const std::string name = File("message.txt");
  const std::string head = "Subject: Hello\nFrom: a@example.org\n";
  const std::string separator = "\n---------------------------------------------------------\n";

  // A new file: header, then body, no separator; a line cut at its CR, and
  // the long line in pieces of 999.
  const std::string newCopy = head + "first\nkept\n" + std::string(999, 'x') + "\n" + std::string(201, 'x') + "\n";
  EXPECT_EQ(SaveTo(name), "File Saved");
  EXPECT_FALSE(FileExistsAsked());
  EXPECT_EQ(twtest::ReadTextFile(name.c_str()), newCopy);

  // Appended to it: the separator and a copy whose lines hold up to 1499.
  const std::string existingCopy = separator + head + "first\nkept\n" + longLine + "\n";
  EXPECT_EQ(SaveTo(name, DID_FILE_EXISTS_APPEND), "File Saved");
  EXPECT_TRUE(FileExistsAsked());
  EXPECT_EQ(twtest::ReadTextFile(name.c_str()), newCopy + existingCopy);

  // Overwritten: the separator and one copy.
  EXPECT_EQ(SaveTo(name, DID_FILE_EXISTS_OVERWRITE), "File Saved");
  EXPECT_EQ(twtest::ReadTextFile(name.c_str()), existingCopy);

  // Cancel leaves it as it was.
  EXPECT_EQ(SaveTo(name, DID_FILE_EXISTS_CANCEL), "Error, File Not Saved");
  EXPECT_EQ(twtest::ReadTextFile(name.c_str()), existingCopy);
}

TEST_F(ArticleActionsTest, SaveFailsWithoutAFetchedArticleOrAWritablePlace) {
  const std::string name = File("message.txt");
  EXPECT_EQ(SaveTo(name), "Error, File Not Saved");
  EXPECT_FALSE(fs::exists(name));

  // An existing file keeps its text when there is no article to add.
  twtest::WriteTextFile(name.c_str(), "mine\n");
  EXPECT_EQ(SaveTo(name, DID_FILE_EXISTS_APPEND), "Error, File Not Saved");
  EXPECT_EQ(twtest::ReadTextFile(name.c_str()), "mine\n");

  FetchedArticle("Subject: Hello\r\n", "body\r\n");
  EXPECT_EQ(SaveTo(File("no-such-dir/message.txt")), "Error, File Not Saved");
}

TEST_F(ArticleActionsTest, SaveOffersMessageTxtAndACancelledDialogDoesNothing) {
  FetchedArticle("Subject: Hello\r\n", "body\r\n");
  pmtest::ExpectFileDialog("");
  Command(CMD_TB_SAVE);
  EXPECT_TRUE(pmtest::ShownMessageBoxes().empty());
}

// ---------------------------------------------------------------- Print

// Printing runs beside the window: the spooler's answer is waited for here.
static bool WaitForPrints() {
  const bool ended = pmtest::RunUntil([] { return PrintsRunning == 0; }, 30'000);
  pmtest::RunFor(50);  // the status text posted at the end
  return ended;
}

TEST_F(ArticleActionsTest, PrintHandsTheBodyToTheSpoolerAndTellsWhenThereIsNone) {
  FetchedArticle("Subject: Hello\r\n", "body line\r\n");
  const std::string args = File("lp.args");
  WriteStandIn(File("bin/lp"), args, "cat \"$1\" > '" + File("lp.input") + "'\n");
  PrependBinToPath();
  WinSetWindowText(StatusLine, "");
  Command(CMD_PRINT);
  ASSERT_TRUE(WaitForPrints());
  EXPECT_EQ(ReadArgs(args), (Words{"article.txt"}));
  EXPECT_EQ(ReadBytes(File("lp.input")), ReadBytes(kArticleFileName));
  EXPECT_EQ(Text(StatusLine), "");

  fs::remove(File("bin/lp"));
  UseOnlyBinOnPath();
  Command(CMD_TB_PRINT);
  ASSERT_TRUE(WaitForPrints());
  EXPECT_EQ(Text(StatusLine), "Printing failed.");
}

// A spooler slow to answer holds neither the window nor, past its limit,
// the print: the window goes on while it waits, and one that never answers
// is given up on and said.
TEST_F(ArticleActionsTest, ASpoolerSlowToAnswerDoesNotHoldTheWindow) {
  FetchedArticle("Subject: Hello\r\n", "body line\r\n");
  const std::string release = File("release");
  // Waits (boundedly) until the test lets it go, then takes the file.
  WriteStandIn(File("bin/lp"), File("lp.args"),
               "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
               "cat \"$1\" > '" + File("lp.input") + "'\n");
  PrependBinToPath();
  WinSetWindowText(StatusLine, "");
  Command(CMD_PRINT);
  EXPECT_EQ(PrintsRunning.load(), 1) << "the command returned while the spooler waits";
  EXPECT_FALSE(fs::exists(File("lp.input")));
  std::ofstream(release) << "go\n";
  ASSERT_TRUE(WaitForPrints());
  EXPECT_EQ(ReadBytes(File("lp.input")), ReadBytes(kArticleFileName));
  EXPECT_EQ(Text(StatusLine), "");

  // One that never answers.
  PrintWaitMs = 300;
  fs::remove(File("bin/lp"));
  std::ofstream(File("bin/lp")) << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(File("bin/lp"), fs::perms::owner_all);
  Command(CMD_PRINT);
  ASSERT_TRUE(WaitForPrints());
  EXPECT_EQ(Text(StatusLine), "Printing failed.");
  PrintWaitMs = kPrintWaitMs;
}

// ---------------------------------------------------------------- View Header

TEST_F(ArticleActionsTest, HeaderViewShowsHeadTxtLineByLine) {
  const struct { const char* name; bool fetched; std::string shown; } cases[] = {
      // The field's text has its lines separated by CR LF.
      {"fetched", true, "Subject: Hello\r\nFrom: a@example.org\r\n"},
      {"nothing fetched", false, ""},
  };
  for (const auto& c : cases) {
    if (c.fetched) FetchedArticle("Subject: Hello\r\nFrom: a@example.org\r\n", "body\r\n");
    else DosDelete(kHeadFileName);
    std::string shown = "(not opened)";
    std::thread watcher = twtest::WatchModalDialog(
        DLG_HEADER_VIEW,
        [&](HWND dlg) {
          char text[1000] = {};
          WinQueryWindowText(WinWindowFromID(dlg, DID_HEADER_VIEW_TEXT), sizeof text, text);
          shown = text;
        },
        DID_CANCEL);
    Command(CMD_VIEW_HEADER);
    watcher.join();
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

// ---------------------------------------------------------------- Go To URL

TEST_F(ArticleActionsTest, GoToUrlGivesTheBrowserItsParametersAndTheSelectionWhole) {
  const std::string args = File("browser.args");
  WriteStandIn(File("bin/browser"), args);
  CopyText(settings.webBrowser, sizeof settings.webBrowser, File("bin/browser").c_str());
  const struct {
    const char* name;
    const char* viewText;
    LONG from, to;
    const char* parameters;
    Words argv;
  } cases[] = {
      {"parameters then address", "see abc here", 4, 7, "-x", {"-x", "abc"}},
      {"blanks and breaks around it trimmed", "x\n  http://a.example/p \n y", 1, 24, "",
       {"http://a.example/p"}},
      // Through a shell this would run touch and split the text at ";".
      {"shell text is one literal argument", "go;$(touch x)\nline two", 0, 22, "--new  -y",
       {"--new", "-y", "go;$(touch x)\r\nline two"}},
  };
  for (const auto& c : cases) {
    fs::remove(args);
    CopyText(settings.browserParameters, sizeof settings.browserParameters, c.parameters);
    WinSetWindowText(ArticleView, c.viewText);
    WinSendMsg(ArticleView, MLM_SETSEL, MPFROMLONG(c.from), MPFROMLONG(c.to));
    Command(CMD_GO_TO_URL);
    EXPECT_TRUE(pmtest::RunUntil([&] { return fs::exists(args); })) << c.name;
    EXPECT_EQ(ReadArgs(args), c.argv) << c.name;
  }
  EXPECT_FALSE(fs::exists("x"));
}

TEST_F(ArticleActionsTest, GoToUrlStartsNothingWithoutAUsableSelection) {
  const struct { const char* name; const char* viewText; LONG from, to; const char* status; } cases[] = {
      {"nothing selected", "see abc here", 4, 4, "Select a web address first."},
      {"only blanks selected", "see  \n here", 3, 7, "Select a web address first."},
      {"an option", "x -rf y", 2, 5, "A web address cannot begin with \"-\"."},
  };
  CopyText(settings.webBrowser, sizeof settings.webBrowser, "tidewell-browser-never-started");
  for (const auto& c : cases) {
    ostest::ClearStartedPrograms();
    WinSetWindowText(StatusLine, "");
    WinSetWindowText(ArticleView, c.viewText);
    WinSendMsg(ArticleView, MLM_SETSEL, MPFROMLONG(c.from), MPFROMLONG(c.to));
    Command(CMD_GO_TO_URL);
    EXPECT_EQ(Text(StatusLine), c.status) << c.name;
    EXPECT_TRUE(ostest::StartedPrograms().empty()) << c.name;
  }
}

}  // namespace
