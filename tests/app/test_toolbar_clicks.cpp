// Toolbar buttons clicked with the mouse, as the user does: the click takes
// the focus from the list or the article view, and the button must still act
// as its menu item does.
#include "main_window_fixture.h"

#include "app/read_state.h"
#include "app/toolbar.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/services.h"
#include "resources/command_ids.h"
#include "support/program_files.h"

#include <string>
#include <vector>

namespace {

using twtest::ListItems;
using twtest::ReadTextFile;

constexpr const char* kGroup = "tw.test.toolbar";

// Starts each case from reset reading state, no group.sub on disk and an empty clipboard, so an
// expected file or text cannot be a leftover of an earlier case.
class ToolbarClickTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    twtest::ResetReadingState(SortAscending);
    DosDelete("group.sub");
    pmtest::ClearClipboard();
  }

  void TearDown() override {
    for (HWND list : {ArticleListBox, SubscribedListBox}) WinSendMsg(list, LM_DELETEALL, 0, 0);
    WinSetWindowText(ArticleView, "");
    settings = Settings{};
    twtest::MainWindowTest::TearDown();
  }

  // Looks the button up by its command, so the cases do not depend on toolbar order. A command
  // without a button fails here, but the ASSERT leaves only this helper and the calling test runs
  // on.
  void Click(ULONG command) {
    const int index = ToolbarIndexOf(command);
    ASSERT_GE(index, 0);
    pmtest::ClickButton1(Toolbar[index]);
    pmtest::RunFor(20);
  }
};

TEST_F(ToolbarClickTest, MarkUnreadActsAsTheMenuItemDoes) {
  const struct {
    const char* what;
    bool toolbar;
  } sources[] = {{"menu", false}, {"toolbar", true}};
  for (const auto& source : sources) {
    SCOPED_TRACE(source.what);
    {
      // Emptying the table drops the group the previous pass appended, so both passes start from
      // the same single group.
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    const int index = AppendSubscribedGroup(kGroup, 100);
    // The marks agree with the starred rows below: 101 and 103 are read, and 102 is the one unread
    // article that the group row counts.
    AddReadMark(index, 101);
    AddReadMark(index, 103);
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
    WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END),
               MPFROMP("1    tw.test.toolbar "));
    SetCurrentGroup(kGroup);
    WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
    for (const char* item : {"*101      3              One (a)", " 102      3              Two (b)",
                             "*103      3              Three (c)"})
      WinSendMsg(ArticleListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    for (LONG i : {0, 2})
      WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(i), MPFROMLONG(TRUE));

    // The button has its own command id, distinct from the menu item's, so the two passes take
    // separate routes to one expected result.
    if (source.toolbar)
      Click(CMD_TB_MARK_UNREAD);
    else
      ASSERT_TRUE(pmtest::ChooseMenuItem(frame_, CMD_MARK_UNREAD));
    pmtest::RunFor(20);

    EXPECT_EQ(ListItems(ArticleListBox),
              (std::vector<std::string>{" 101      3              One (a)", " 102      3              Two (b)",
                                        " 103      3              Three (c)"}));
    // One unread article plus the two just unmarked gives 3. With both marks gone, group.sub has
    // no number between the 100 and the first dot.
    EXPECT_EQ(ListItems(SubscribedListBox), std::vector<std::string>{"3    tw.test.toolbar "});
    EXPECT_EQ(ReadTextFile("group.sub"), "tw.test.toolbar\n100\n.\n.\n");
  }
}

TEST_F(ToolbarClickTest, CopyTakesOnlyTheSelectionOfTheArticleView) {
  // Offsets count a line end as one character and the end is exclusive: "one" is 5 to 8, the line
  // end is 8, and "line" fills 9 to 12, so 5 to 13 gives "one\nline".
  const struct {
    const char* what;
    LONG from, to;
    const char* copied;
  } cases[] = {
      {"a word selected", 5, 8, "one"},
      {"across a line end", 5, 13, "one\nline"},
      {"nothing selected", 9, 9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the text copied by the case before would still be there when nothing is
    // selected.
    pmtest::ClearClipboard();
    WinSetWindowText(ArticleView, "line one\r\nline two\r\nline three\r\n");
    WinSendMsg(ArticleView, MLM_SETSEL, MPFROMLONG(c.from), MPFROMLONG(c.to));

    Click(CMD_COPY_TO_CLIPBOARD);

    EXPECT_EQ(pmtest::ClipboardText(), c.copied);
  }
}

}  // namespace
