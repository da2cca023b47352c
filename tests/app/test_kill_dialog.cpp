// The kill list through the main window: loaded at start-up, the Add To
// KillFile dialog with the current author, its refusals and the rewrite.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/kill_dialog.h"
#include "articles/kill_file.h"
#include "data/article_table.h"
#include "main_window_fixture.h"
#include "platform/os/services.h"
#include "resources/article_dialog_ids.h"
#include "resources/command_ids.h"
#include "resources/compose_ids.h"
#include "resources/resource_ids.h"

namespace {

using Patterns = std::vector<std::string>;

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

class KillDialogTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    std::remove(kKillFileName);
    SetCurrentArticle("");
    ReplaceArticleTable(nullptr, 0);
  }
  void TearDown() override {
    std::remove(kKillFileName);
    MainWindowTest::TearDown();
  }

  Patterns KillItems() {
    Patterns items;
    const LONG n = LONGFROMMR(WinSendMsg(KillListBox, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG k = 0; k < n; ++k) {
      char text[300] = {};
      WinSendMsg(KillListBox, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(k), sizeof text),
                 MPFROMP(text));
      items.emplace_back(text);
    }
    return items;
  }

  // The table holds one article, which is the current one.
  void CurrentArticleBy(const char* author) {
    ArticleRecord records[1];
    records[0].number = "4711";
    records[0].subject = " Hello";
    records[0].author = author;
    records[0].lines = "12";
    ReplaceArticleTable(records, 1);
    SetCurrentArticle("4711");
  }

  // Opens the dialog from the menu command; it answers with `fields` and
  // presses `press`.
  void AddThroughDialog(std::vector<std::pair<ULONG, std::string>> fields, ULONG press) {
    pmtest::ExpectDialog({DLG_ADD_KILL_PATTERN, std::move(fields), press});
    Command(CMD_AUTHOR_TO_KILLFILE);
  }
};

// Start-up puts the file's last pattern on top; an added one goes above it,
// and the file follows the list.
TEST_F(KillDialogTest, AddedPatternGoesOnTopOfTheLoadedListAndIntoTheFile) {
  WriteFile(kKillFileName, "first\r\nsecond\r\n.\r\n");
  LoadKillFile();
  EXPECT_EQ(KillItems(), (Patterns{"second", "first"}));
  AddThroughDialog({{DID_KILL_PATTERN, "Spammer"}}, DID_KILL_ADD);
  EXPECT_EQ(KillItems(), (Patterns{"Spammer", "second", "first"}));
  EXPECT_EQ(ReadFile(kKillFileName), "Spammer\r\nsecond\r\nfirst\r\n.\r\n");
}

// The same text again changes nothing but the file is still written; in
// other letter case it is a new pattern.
TEST_F(KillDialogTest, DuplicateRefusedExactlyButTheFileIsRewritten) {
  AddThroughDialog({{DID_KILL_PATTERN, "Spammer"}}, DID_KILL_ADD);
  std::remove(kKillFileName);
  AddThroughDialog({{DID_KILL_PATTERN, "Spammer"}}, DID_KILL_ADD);
  EXPECT_EQ(KillItems(), (Patterns{"Spammer"}));
  EXPECT_EQ(ReadFile(kKillFileName), "Spammer\r\n.\r\n");
  AddThroughDialog({{DID_KILL_PATTERN, "SPAMMER"}}, DID_KILL_ADD);
  EXPECT_EQ(KillItems(), (Patterns{"SPAMMER", "Spammer"}));
}

TEST_F(KillDialogTest, CancelChangesNothing) {
  AddThroughDialog({{DID_KILL_PATTERN, "Spammer"}}, DID_KILL_CANCEL);
  EXPECT_TRUE(KillItems().empty());
  EXPECT_FALSE(OsFileExists(kKillFileName));
}

TEST_F(KillDialogTest, OffersTheCurrentAuthor) {
  CurrentArticleBy("Ann Author <ann@example.com>");
  AddThroughDialog({}, DID_KILL_ADD);
  EXPECT_EQ(KillItems(), (Patterns{"Ann Author <ann@example.com>"}));
}

// Reply makes the first selected article the current one, so the author
// offered next is that article's, not the one shown before.
TEST_F(KillDialogTest, AfterReplyTheSelectedArticlesAuthorIsOffered) {
  ArticleRecord records[2];
  records[0].number = "4711";
  records[0].author = "Ann Author <ann@example.com>";
  records[1].number = "4712";
  records[1].author = "Bob Builder <bob@example.net>";
  ReplaceArticleTable(records, 2);
  SetCurrentArticle("4711");
  for (const char* item : {" 4711    12             Hello (Ann Author <ann@example.com>)",
                           " 4712    3              Re: Hello (Bob Builder <bob@example.net>)"})
    WinSendMsg(ArticleListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  // The compose window is closed at once: with its body emptied there is
  // nothing to lose, so Cancel asks nothing.
  pmtest::ExpectDialog({DLG_COMPOSE, {{DID_COMPOSE_BODY, ""}}, DID_CANCEL});

  Command(CMD_REPLY);
  pmtest::ClearExpectations();
  char current[kCurrentArticleBytes] = {};
  CopyCurrentArticle(current, sizeof current);
  EXPECT_STREQ(current, "4712");
  AddThroughDialog({}, DID_KILL_ADD);

  EXPECT_EQ(KillItems(), (Patterns{"Bob Builder <bob@example.net>"}));
  WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
}

// No current article, one the table does not hold, or an author beginning
// with "." (the way an offline header shows a missing one): the field starts
// empty.
TEST_F(KillDialogTest, EntryStartsEmptyWithoutAUsableAuthor) {
  struct Case {
    const char* author;
    const char* current;
  } cases[] = {{"Ann", ""}, {"Ann", "4712"}, {".unknown", "4711"}};
  for (const Case& c : cases) {
    CurrentArticleBy(c.author);
    SetCurrentArticle(c.current);
    const HWND dlg = WinLoadDlg(HWND_DESKTOP, MainWindow, AddKillPatternDlgProc, NULLHANDLE,
                                DLG_ADD_KILL_PATTERN, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    char text[300] = {};
    WinQueryDlgItemText(dlg, DID_KILL_PATTERN, sizeof text, text);
    EXPECT_STREQ(text, "") << c.author << " / " << c.current;
    WinDestroyWindow(dlg);
  }
}

// An empty pattern would hide every article and "." would end the file: the
// dialog says so and stays open; the list and the file stay as they were.
TEST_F(KillDialogTest, EmptyAndDotPatternsAreRefusedWithAMessage) {
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, MainWindow, AddKillPatternDlgProc, NULLHANDLE,
                              DLG_ADD_KILL_PATTERN, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  for (const char* refused : {"", "."}) {
    pmtest::ClearShown();
    pmtest::ExpectMessageBox("", MBID_OK);
    WinSetDlgItemText(dlg, DID_KILL_PATTERN, refused);
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(DID_KILL_ADD)), 0);
    EXPECT_EQ(pmtest::ShownMessageBoxes().size(), 1u) << "'" << refused << "'";
    EXPECT_TRUE(WinIsWindowVisible(dlg));
  }
  EXPECT_TRUE(KillItems().empty());
  EXPECT_FALSE(OsFileExists(kKillFileName));
  WinSetDlgItemText(dlg, DID_KILL_PATTERN, ".sig");
  WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(DID_KILL_ADD)), 0);
  EXPECT_EQ(KillItems(), (Patterns{".sig"}));
  WinDestroyWindow(dlg);
}

// A pattern beginning with "." survives the file and a new start.
TEST_F(KillDialogTest, DotPrefixedPatternSurvivesARestart) {
  AddThroughDialog({{DID_KILL_PATTERN, ".sig"}}, DID_KILL_ADD);
  AddThroughDialog({{DID_KILL_PATTERN, "Bob"}}, DID_KILL_ADD);
  WinSendMsg(KillListBox, LM_DELETEALL, 0, 0);
  LoadKillFile();
  // Loading turns the order round again.
  EXPECT_EQ(KillItems(), (Patterns{".sig", "Bob"}));
}

TEST_F(KillDialogTest, EntryTakesAtMostTheLimitAndAPatternKeeps255) {
  const std::string longText(300, 'k');
  AddThroughDialog({{DID_KILL_PATTERN, longText}}, DID_KILL_ADD);
  ASSERT_EQ(KillItems().size(), 1u);
  EXPECT_EQ(KillItems()[0], std::string(255, 'k'));
}

}  // namespace
