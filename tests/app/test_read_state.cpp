// The read state as the user changes it in the main window: opening
// articles, Mark Read and Mark Unread, Mark All Read and Mark All Unread,
// with the group's unread count and group.sub following.
#include "main_window_fixture.h"

#include "app/read_state.h"
#include "shell/window_ids.h"
#include "articles/article_worker.h"
#include "articles/thread_sort.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "resources/command_ids.h"
#include "support/program_files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using twtest::ReadTextFile;
using twtest::WriteTextFile;
using twtest::ListItems;

constexpr const char* kGroup = "tw.test.reading";

// An article-list item of article `n` with `marker`.
std::string Item(char marker, int n, const char* subject = " Subject", const char* author = "someone") {
  // The text comes from FormatArticleLine, so expectations built with Item follow the program's
  // own item layout and need no spelled-out columns.
  ArticleRecord r;
  r.number = std::to_string(n);
  r.subject = subject;
  r.author = author;
  r.lines = "3";
  return FormatArticleLine(marker, r, SortAscending);
}

// A test sets up one group in the table and in both lists, drives the window with Command or
// OpenArticle, then compares the list items, the table record and group.sub, which have to agree.
// OpenGroup comes before the action because marks and count are looked up by the current group's
// name.
class ReadStateTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    Reset();
  }

  // Tables, lists and files as before any group was opened.
  void Reset() {
    // These are globals that outlive a test, so each test starts by putting them back. Reset also
    // runs between the cases of a loop.
    settings = Settings{};
    settings.sortMethod = SortAscending;
    {
      SubscribedTableGuard guard;
      // With no groups left, the one OpenGroup appends becomes entry 0, which Marks and
      // StartArticle read directly.
      subscribedCount = 0;
    }
    ReplaceArticleTable(nullptr, 0);
    for (HWND list : {ArticleListBox, SubscribedListBox, KillListBox})
      WinSendMsg(list, LM_DELETEALL, 0, 0);
    // The results are ignored because a file that does not exist is already in the wanted state.
    for (const char* f : {"group.sub", kHeaderFileName, kSortFileName}) DosDelete(f);
    // Offline without an offline file: opening an article fetches nothing.
    Connected = 0;
  }

  void TearDown() override {
    // The worker must end before the base class takes the windows down; the 20 ms that follow let
    // messages still queued be handled while their windows exist.
    pmtest::RunUntil([] { return !ArticleWorkerActive(); }, 30'000);
    pmtest::RunFor(20);
    settings = Settings{};
    twtest::MainWindowTest::TearDown();
  }

  // The open group, loaded: its record, its subscribed item with `count`.
  void OpenGroup(LONG startArticle, const std::vector<LONG>& marks, LONG count) {
    // The count is taken as given and is not worked out from the marks, so a test can start with a
    // number that does not match its articles.
    const int index = AppendSubscribedGroup(kGroup, startArticle);
    for (LONG m : marks) AddReadMark(index, m);
    char text[kListItemBytes];
    FormatGroupLine(text, sizeof text, count, kGroup);
    WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
    // Both the current group and the owner of the article table are set to this group. A test that
    // needs another current group calls SetCurrentGroup again afterwards.
    SetCurrentGroup(kGroup);
    SetArticleTableGroup(kGroup);
  }

  void ListArticles(const std::vector<std::string>& items) {
    for (const std::string& item : items)
      WinSendMsg(ArticleListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
  }

  // Adds to the selection and leaves items selected earlier as they are, so two calls select two
  // items.
  void Select(LONG index) {
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
  }
  // Walks the selected items, each search starting from the last hit, until a negative index says
  // there are no more.
  bool Selected(LONG index) {
    for (LONG i = NextSelectedItem(ArticleListBox, LIT_FIRST); i >= 0; i = NextSelectedItem(ArticleListBox, i))
      if (i == index) return true;
    return false;
  }

  // LIT_NONE first clears the selection, so the article at the index is the only one selected when
  // Enter is reported. The notification is sent, not posted, so its handler has returned before
  // the caller checks anything.
  void OpenArticle(LONG index) {
    WinSendMsg(ArticleListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), 0);
    Select(index);
    WinSendMsg(client_, WM_CONTROL, MPFROM2SHORT(WID_ARTICLE_LIST, LN_ENTER), 0);
  }

  // atol stops at the blanks after the number, so "3    tw.test.reading" gives 3.
  LONG Count() { return std::atol(ListItems(SubscribedListBox).at(0).c_str()); }

  // Slots holding 0 are left out, so a comparison sees just the article numbers, in table order.
  std::vector<LONG> Marks() {
    SubscribedTableGuard guard;
    const SubscribedGroup& g = SubscribedTable[0];
    std::vector<LONG> marks;
    for (LONG i = 0; i < g.readMarkCount; ++i)
      if (g.readMarks[i] != 0) marks.push_back(g.readMarks[i]);
    return marks;
  }
  LONG StartArticle() {
    SubscribedTableGuard guard;
    return SubscribedTable[0].startArticle;
  }
  // One character per item in list order: " * " means three items with the second one read. An
  // empty item shows as "?".
  std::string Markers() {
    std::string m;
    for (const std::string& item : ListItems(ArticleListBox)) m += item.empty() ? '?' : item[0];
    return m;
  }
};

TEST_F(ReadStateTest, OpeningAnArticleTwiceMarksItOnce) {
  OpenGroup(100, {}, 3);
  ListArticles({Item(' ', 101), Item(' ', 102), Item(' ', 103)});

  // Index 1 is article 102, so one mark is added and the count goes from 3 to 2.
  OpenArticle(1);
  EXPECT_EQ(Text(StatusLine), "Retrieving Article");
  EXPECT_EQ(Markers(), " * ");
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Marks(), (std::vector<LONG>{102}));
  char number[kCurrentArticleBytes];
  CopyCurrentArticle(number, sizeof number);
  EXPECT_STREQ(number, "102");
  const std::string written = ReadTextFile("group.sub");
  // The file holds the group name, the start article and one line per mark, closed by two lines
  // with a dot.
  EXPECT_EQ(written, std::string(kGroup) + "\n100\n102\n.\n.\n");
  // The list keeps its selection.
  EXPECT_TRUE(Selected(1));

  // The item already carries "*", so the second opening must leave the count, the marks and the
  // file alone.
  OpenArticle(1);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Marks(), (std::vector<LONG>{102}));
  EXPECT_EQ(ReadTextFile("group.sub"), written);
}

TEST_F(ReadStateTest, TheUnreadCountNeverGoesBelowZero) {
  // The count says 1 although two articles are unread. The first opening takes it to 0; the second
  // would make it -1 without the floor, yet its mark is still stored.
  OpenGroup(0, {}, 1);
  ListArticles({Item(' ', 5), Item(' ', 6)});
  OpenArticle(0);
  EXPECT_EQ(Count(), 0);
  OpenArticle(1);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(ListItems(SubscribedListBox).at(0), "0    " + std::string(kGroup) + " ");
  EXPECT_EQ(Marks(), (std::vector<LONG>{5, 6}));
}

TEST_F(ReadStateTest, MarkReadTakesEverySelectedItemAndCutsLongOnes) {
  OpenGroup(0, {}, 5);
  // The 300-character subject pushes the item past the 179 characters that are kept once the item
  // is rewritten.
  const std::string longSubject = " " + std::string(300, 's');
  ListArticles({Item(' ', 1), Item(' ', 2, longSubject.c_str()), Item(' ', 3), Item(' ', 4)});
  Select(1);
  Select(3);

  Command(CMD_MARK_READ);

  EXPECT_EQ(Markers(), " * *");
  // The marker replaces the leading blank and the cut comes after it, so the item starts with "*"
  // and loses its tail.
  EXPECT_EQ(ListItems(ArticleListBox)[1], ("*" + Item(' ', 2, longSubject.c_str()).substr(1)).substr(0, 179));
  EXPECT_EQ(NextSelectedItem(ArticleListBox, LIT_FIRST), LIT_NONE);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(ReadTextFile("group.sub"), std::string(kGroup) + "\n0\n2\n4\n.\n.\n");
}

// group.sub standing as a directory cannot be replaced, even by root: the
// marks stay in the table and the status line says the file was not saved.
TEST_F(ReadStateTest, AFailedSaveOfTheMarksIsSaid) {
  OpenGroup(0, {}, 2);
  ListArticles({Item(' ', 1), Item(' ', 2)});
  ASSERT_TRUE(std::filesystem::create_directory("group.sub"));
  Select(1);
  Command(CMD_MARK_READ);
  EXPECT_EQ(Text(StatusLine), "Cannot save group.sub");
  // The mark is kept in memory although the file could not be written.
  EXPECT_EQ(Marks(), (std::vector<LONG>{2}));
  // Reset deletes with DosDelete, which does not remove directories, so the directory has to go
  // here or later tests could not write group.sub.
  std::filesystem::remove("group.sub");
}

// A full mark table takes no more: the article stays unread, and says so.
TEST_F(ReadStateTest, AMarkThatFindsNoRoomLeavesTheArticleUnread) {
  std::vector<LONG> marks;
  // The marks are 1000, 1002, 1004 and so on: distinct, not adjacent and above the start article
  // 500, so they fill the table one slot each. All are even, so 99999 cannot be among them.
  for (LONG m = 0; m < kMaxReadMarks; ++m) marks.push_back(1000 + 2 * m);
  OpenGroup(500, marks, 2);
  ListArticles({Item(' ', 99999)});
  Select(0);
  Command(CMD_MARK_READ);
  EXPECT_EQ(Markers(), " ");
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Text(StatusLine), "Too many read marks in this group; the article stays unread.");
}

TEST_F(ReadStateTest, MarkUnreadTakesOnlyReadItemsAndBringsStartArticleDown) {
  OpenGroup(100, {102}, 1);
  // Article 95 lies below the start article 100 and so is read without having a mark, while 102 is
  // read through its mark. The "#" item must stay as it is.
  ListArticles({Item(' ', 101), Item('*', 102), Item('#', 103), Item('*', 95)});
  for (LONG i = 0; i < 4; ++i) Select(i);

  Command(CMD_MARK_UNREAD);

  EXPECT_EQ(Markers(), "  # ");
  // Items without "*" keep their selection; the others lose it.
  EXPECT_TRUE(Selected(0));
  EXPECT_FALSE(Selected(1));
  EXPECT_TRUE(Selected(2));
  EXPECT_FALSE(Selected(3));
  EXPECT_EQ(Marks(), std::vector<LONG>{});
  // Removing a mark cannot make 95 unread, so the start article comes down from 100 to 95. The two
  // items that change raise the count from 1 to 3.
  EXPECT_EQ(StartArticle(), 95);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(ReadTextFile("group.sub"), std::string(kGroup) + "\n95\n.\n.\n");
}

TEST_F(ReadStateTest, MarkAllReadKeepsTheSevenUnmarkedAndCatchesUpToTheHighest) {
  std::vector<ArticleRecord> table;
  for (int n = 11; n <= 20; ++n) {
    ArticleRecord r;
    r.number = std::to_string(n);
    r.subject = " Subject";
    r.author = "someone";
    r.lines = "3";
    table.push_back(r);
  }
  // The table is filled before OpenGroup, which then names this group as the table's owner.
  ReplaceArticleTable(table.data(), table.size());
  OpenGroup(0, {13, 15, 20}, 7);
  for (int n = 11; n <= 20; ++n) ListArticles({Item(n == 13 || n == 15 || n == 20 ? '*' : ' ', n)});

  Command(CMD_MARK_ALL_READ);

  std::vector<std::string> expected;
  // Articles 13, 15 and 20 were read before and drop out; the seven that were unread stay, now
  // with "*".
  for (int n : {11, 12, 14, 16, 17, 18, 19}) expected.push_back(Item('*', n));
  EXPECT_EQ(ListItems(ArticleListBox), expected);
  EXPECT_EQ(Count(), 0);
  // The marks go, so the group catches up past its highest article, 20,
  // which was read already and must not come back unread at the next load.
  EXPECT_EQ(StartArticle(), 21);
  EXPECT_EQ(Marks(), std::vector<LONG>{});
  EXPECT_EQ(ReadTextFile("group.sub"), std::string(kGroup) + "\n21\n.\n.\n");
}

TEST_F(ReadStateTest, MarkAllUnreadRebuildsFromTheHeaderFilesWithKilledAuthorsBack) {
  // Three header replies in a row, each closed by a dot line; the article number ties a subject to
  // its author and line count.
  const std::string header =
      "221 subject fields follow\r\n1 Hello\r\n2 Re: Hello\r\n3 Other\r\n.\r\n"
      "221 from fields follow\r\n1 alice\r\n2 bob\r\n3 bob\r\n.\r\n"
      "221 lines fields follow\r\n1 10\r\n2 5\r\n3 7\r\n.\r\n";
  const struct {
    const char* what;
    int sortMethod;
    std::vector<std::string> items;
  } cases[] = {
      {"threaded, from sort.txt", SortThreaded,
       {" 1       10     Hello (alice)", " 2       5      -->Re: Hello (bob)",
        " 3       7      Other (bob)"}},
      {"descending, from header.txt", SortDescending,
       {" 3       7      Other (bob)", " 2       5      Re: Hello (bob)",
        " 1       10     Hello (alice)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset sets ascending order and deletes the files, so the case's sort method and header file
    // come after it.
    Reset();
    settings.sortMethod = c.sortMethod;
    WriteTextFile(kHeaderFileName, header);
    // ThreadSort works from header.txt, so that file is written first. The descending case runs
    // without sort.txt.
    if (c.sortMethod == SortThreaded) ThreadSort(NULLHANDLE);
    // Bob's articles were killed; alice's was read.
    OpenGroup(1, {1}, 2);
    ListArticles({"*1       10     Hello (alice)"});

    Command(CMD_MARK_ALL_UNREAD);

    EXPECT_EQ(ListItems(ArticleListBox), c.items);
    EXPECT_EQ(articleCount.load(), 3);
    EXPECT_EQ(Count(), 3);
    // With the start article at 0 and no marks, none of the three articles counts as read any
    // more.
    EXPECT_EQ(StartArticle(), 0);
    EXPECT_EQ(Marks(), std::vector<LONG>{});
    EXPECT_EQ(ReadTextFile("group.sub"), std::string(kGroup) + "\n0\n.\n.\n");
  }
}

TEST_F(ReadStateTest, TheListIsNotRebuiltWhileAGroupLoads) {
  OpenGroup(0, {}, 1);
  ListArticles({Item(' ', 1)});
  // The flag is set by hand in place of a real load, so no worker runs and both commands must
  // refuse at once.
  HeaderBusy = 1;
  for (ULONG command : {CMD_MARK_ALL_READ, CMD_MARK_ALL_UNREAD}) {
    Command(command);
    EXPECT_EQ(ListItems(ArticleListBox), (std::vector<std::string>{Item(' ', 1)}));
    EXPECT_EQ(Text(StatusLine), "Busy, Loading Other Group.");
    EXPECT_EQ(Count(), 1);
  }
  // Reset does not touch this flag; left at 1 it would make later tests meet the busy answer.
  HeaderBusy = 0;
}

TEST_F(ReadStateTest, MarkingWithoutASubscribedGroupChangesOnlyTheMarkers) {
  OpenGroup(0, {}, 2);
  // The table still holds kGroup, but the current group now has no entry there, so there is no
  // record to add marks to and no count to lower.
  SetCurrentGroup("tw.not.subscribed");
  ListArticles({Item(' ', 1), Item(' ', 2)});
  Select(0);
  Select(1);
  Command(CMD_MARK_READ);
  EXPECT_EQ(Markers(), "**");
  EXPECT_EQ(Marks(), std::vector<LONG>{});
  EXPECT_EQ(Count(), 2);
}

}  // namespace
