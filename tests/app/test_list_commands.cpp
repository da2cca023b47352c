// The commands that act on the lists around the article list: queuing for
// decoding and the decode-queue buttons, marking for offline download,
// unsubscribing and removing a kill pattern.
#include "main_window_fixture.h"

#include "app/read_state.h"
#include "articles/kill_file.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "resources/command_ids.h"
#include "uudecode/decode_queue.h"
#include "support/program_files.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using twtest::ReadTextFile;
using twtest::ListItems;

constexpr const char* kGroup = "tw.test.lists";

// Formats the line with the program's own function, so the expected text follows its columns. The
// marker is the first character: a blank for unread, '*' for read, '#' for marked offline. The
// decode queue shows the line without it, hence the substr(1) in the checks.
std::string Item(char marker, int n) {
  ArticleRecord r;
  r.number = std::to_string(n);
  r.subject = " part " + std::to_string(n);
  r.author = "poster";
  r.lines = "40";
  return FormatArticleLine(marker, r, SortAscending);
}

std::string GroupItem(LONG count, const char* name) {
  char text[kListItemBytes];
  FormatGroupLine(text, sizeof text, count, name);
  return text;
}

class ListCommandsTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    settings = Settings{};
    {
      // The block ends the guard before AppendSubscribedGroup below works on the same table.
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    for (HWND list : {ArticleListBox, SubscribedListBox, KillListBox}) WinSendMsg(list, LM_DELETEALL, 0, 0);
    ClearDecodeQueue();
    for (const char* f : {"group.sub", "tidewell.oft", kKillFileName}) DosDelete(f);
    // The table and the list box are filled separately, so a test that adds a group has to add it
    // to both, in the same order. The 5 in the list line is the unread count.
    AppendSubscribedGroup(kGroup, 0);
    Insert(SubscribedListBox, GroupItem(5, kGroup));
    SetCurrentGroup(kGroup);
    // A worker would take the entries; these tests look at the queue itself.
    DecodeBusy = 1;
  }

  void Insert(HWND list, const std::string& text) {
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
  }
  void Select(HWND list, LONG index) {
    WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
  }
  void ListArticles(std::initializer_list<int> numbers) {
    for (int n : numbers) Insert(ArticleListBox, Item(' ', n));
  }
  // Reads from entry 0 until CopyDecodeEntry reports none, so the result has the length of the
  // queue itself, whatever the list box shows.
  std::vector<std::string> QueuedNumbers() {
    std::vector<std::string> out;
    DecodeQueueEntry e;
    for (int k = 0; CopyDecodeEntry(k, e); ++k) out.push_back(std::string(e.group) + " " + e.number);
    return out;
  }
};

TEST_F(ListCommandsTest, QueuingMarksReadAndAddsEachArticleOnce) {
  ListArticles({7, 8, 9});
  Select(ArticleListBox, 0);
  Select(ArticleListBox, 2);
  Command(CMD_ADD_TO_DECODE_QUEUE);
  // The same article again, from the toolbar.
  Select(ArticleListBox, 2);
  // Article 9 is queued already, so this adds nothing. It is also read already, so the unread
  // count ends at 5 - 2 = 3 and not at 2.
  Command(CMD_TB_ADD_TO_DECODE);

  EXPECT_EQ(ListItems(DecodeQueueListBox), (std::vector<std::string>{Item(' ', 7).substr(1), Item(' ', 9).substr(1)}));
  EXPECT_EQ(QueuedNumbers(), (std::vector<std::string>{"tw.test.lists 7", "tw.test.lists 9"}));
  EXPECT_EQ(ListItems(ArticleListBox), (std::vector<std::string>{Item('*', 7), Item(' ', 8), Item('*', 9)}));
  EXPECT_EQ(NextSelectedItem(ArticleListBox, LIT_FIRST), LIT_NONE);
  EXPECT_EQ(Text(DecodeStatusLine), "Queuing article.");
  EXPECT_EQ(ListItems(SubscribedListBox).at(0), GroupItem(3, kGroup));
  // The lines are the group name, the 0 given to AppendSubscribedGroup, the two articles now read
  // and two closing dots.
  EXPECT_EQ(ReadTextFile("group.sub"), std::string(kGroup) + "\n0\n7\n9\n.\n.\n");
}

// A full queue takes no more: the article is refused with a text, and no
// waiting entry is overwritten by it.
TEST_F(ListCommandsTest, AFullQueueRefusesTheArticleAndKeepsEveryEntry) {
  // Fills the queue to its limit of 1000 without going through the article list. The call adds the
  // list box line too, which is why the last line can be checked below.
  for (int n = 1; n <= 1000; ++n)
    EnqueueDecodeEntry(("waiting " + std::to_string(n)).c_str(), std::to_string(n).c_str(), "tw.test.full");
  ListArticles({7});
  Select(ArticleListBox, 0);
  Command(CMD_ADD_TO_DECODE_QUEUE);
  EXPECT_EQ(Text(DecodeStatusLine), "Decode queue full.");
  const std::vector<std::string> queued = QueuedNumbers();
  ASSERT_EQ(queued.size(), 1000u);
  EXPECT_EQ(queued.front(), "tw.test.full 1");
  EXPECT_EQ(queued.back(), "tw.test.full 1000");
  const std::vector<std::string> lines = ListItems(DecodeQueueListBox);
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.back(), "waiting 1000");
}

TEST_F(ListCommandsTest, TheSameNumberFromTwoGroupsIsQueuedTwice) {
  ListArticles({7});
  Select(ArticleListBox, 0);
  Command(CMD_ADD_TO_DECODE_QUEUE);
  SetCurrentGroup("tw.test.other");
  WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
  // The first 20 characters keep the number, so the command still finds article 7, while the rest
  // of the line differs. Entries count as the same by group and number together, so the changed
  // group makes this a new one.
  Insert(ArticleListBox, Item(' ', 7).substr(0, 20) + " another subject");
  Select(ArticleListBox, 0);
  Command(CMD_ADD_TO_DECODE_QUEUE);
  EXPECT_EQ(QueuedNumbers(), (std::vector<std::string>{"tw.test.lists 7", "tw.test.other 7"}));
}

TEST_F(ListCommandsTest, RemoveLeavesTheEntryBeingWorkedOn) {
  ListArticles({1, 2, 3});
  for (LONG i = 0; i < 3; ++i) Select(ArticleListBox, i);
  Command(CMD_ADD_TO_DECODE_QUEUE);

  // With DecodeBusy at 1 the entry at index 0 is the one in work, and neither command takes it
  // out. The entry at index 1 goes, from the queue and the list box alike, so that a row number
  // means the same entry in both.
  for (ULONG command : {CMD_DECODE_DELETE_ITEM, CMD_REMOVE_FILE_BUTTON}) {
    Select(DecodeQueueListBox, 0);
    Command(command);
    EXPECT_EQ(QueuedNumbers().size(), 3u);
  }
  Select(DecodeQueueListBox, 1);
  Command(CMD_REMOVE_FILE_BUTTON);
  EXPECT_EQ(QueuedNumbers(), (std::vector<std::string>{"tw.test.lists 1", "tw.test.lists 3"}));
  EXPECT_EQ(ListItems(DecodeQueueListBox), (std::vector<std::string>{Item(' ', 1).substr(1), Item(' ', 3).substr(1)}));
  // With nothing selected nothing goes.
  WinSendMsg(DecodeQueueListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), 0);
  Command(CMD_DECODE_DELETE_ITEM);
  EXPECT_EQ(QueuedNumbers().size(), 2u);
  // A new entry still goes behind the others.
  WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
  ListArticles({4});
  Select(ArticleListBox, 0);
  Command(CMD_ADD_TO_DECODE_QUEUE);
  EXPECT_EQ(QueuedNumbers(),
            (std::vector<std::string>{"tw.test.lists 1", "tw.test.lists 3", "tw.test.lists 4"}));
}

TEST_F(ListCommandsTest, PauseTogglesAndAbortAsksTheWorkerToStop) {
  DecodeBusy = 1;  // a worker runs
  // The steps build on each other: the button pauses, and the other command resumes and pauses
  // again, so both toggle the same flag. Abort sets DecodeAbort for the worker and leaves the
  // pause as it is.
  const struct {
    ULONG command;
    int paused, abort;
    const char* status;
  } steps[] = {
      {CMD_PAUSE_BUTTON, 1, 0, "Paused."},
      {CMD_DECODE_PAUSE, 0, 0, ""},
      {CMD_DECODE_PAUSE, 1, 0, "Paused."},
      {CMD_ABORT_ALL_BUTTON, 1, 1, "Aborting UUDecode."},
  };
  for (const auto& s : steps) {
    Command(s.command);
    EXPECT_EQ(DecodePaused.load(), s.paused);
    EXPECT_EQ(DecodeAbort.load(), s.abort);
    EXPECT_EQ(Text(DecodeStatusLine), s.status);
  }
  // With none running nothing would act on the request: it is not left for
  // the next run, and the entries an ended run left behind go.
  DecodeBusy = 0;
  // Cleared by hand, as no worker took the request of the last step; the old 1 would otherwise
  // fail the check below.
  DecodeAbort = 0;
  ListArticles({5});
  Select(ArticleListBox, 0);
  DecodeBusy = 1;  // queued, but no worker is started by the command
  Command(CMD_ADD_TO_DECODE_QUEUE);
  DecodeBusy = 0;
  // Makes sure there is an entry, so that the empty list at the end is the work of the abort
  // command.
  ASSERT_FALSE(twtest::ListItems(DecodeQueueListBox).empty());
  Command(CMD_ABORT_ALL_BUTTON);
  EXPECT_EQ(DecodeAbort.load(), 0);
  EXPECT_EQ(Text(DecodeStatusLine), "");
  EXPECT_TRUE(twtest::ListItems(DecodeQueueListBox).empty());
}

TEST_F(ListCommandsTest, OfflineMarksGoToTheMarksFileAndTheList) {
  ListArticles({21, 22, 23});
  Select(ArticleListBox, 0);
  Select(ArticleListBox, 2);
  Command(CMD_MARK_OFFLINE);
  EXPECT_EQ(ListItems(ArticleListBox), (std::vector<std::string>{Item('#', 21), Item(' ', 22), Item('#', 23)}));
  EXPECT_EQ(NextSelectedItem(ArticleListBox, LIT_FIRST), LIT_NONE);
  // The file grows; the whole list can be marked at once.
  Command(CMD_MARK_ALL_OFFLINE);
  // The second command appends three lines behind the first two, so 21 and 23 stand in the file
  // twice: earlier marks are neither replaced nor looked up.
  EXPECT_EQ(ReadTextFile("tidewell.oft"),
            "tw.test.lists 21\ntw.test.lists 23\n"
            "tw.test.lists 21\ntw.test.lists 22\ntw.test.lists 23\n");
  // Read state is not touched.
  EXPECT_EQ(ListItems(SubscribedListBox).at(0), GroupItem(5, kGroup));
}

TEST_F(ListCommandsTest, OfflineMarksShowEvenWhenTheMarksFileCannotBeWritten) {
  // A directory with the file's name makes the write fail.
  ASSERT_EQ(mkdir("tidewell.oft", 0700), 0);
  ListArticles({21});
  Select(ArticleListBox, 0);
  Command(CMD_MARK_OFFLINE);
  EXPECT_EQ(ListItems(ArticleListBox), (std::vector<std::string>{Item('#', 21)}));
  // SetUp clears old files with DosDelete, which does not remove directories, so a later test
  // could not write its marks. The checks above are EXPECT, so this line is reached even when they
  // fail.
  rmdir("tidewell.oft");
}

TEST_F(ListCommandsTest, UnsubscribingDropsTheGroupFromListTableAndFile) {
  AppendSubscribedGroup("tw.test.kept", 3);
  Insert(SubscribedListBox, GroupItem(1, "tw.test.kept"));
  // Row 0 is the group from SetUp. The other one keeps its list line, its table entry and its 3 in
  // group.sub.
  Select(SubscribedListBox, 0);
  Command(CMD_UNSUBSCRIBE);
  EXPECT_EQ(ListItems(SubscribedListBox), (std::vector<std::string>{GroupItem(1, "tw.test.kept")}));
  EXPECT_EQ(FindSubscribedGroup(kGroup), -1);
  EXPECT_EQ(ReadTextFile("group.sub"), "tw.test.kept\n3\n.\n.\n");
  // With nothing selected nothing happens.
  WinSendMsg(SubscribedListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), 0);
  Command(CMD_UNSUBSCRIBE);
  EXPECT_EQ(ListItems(SubscribedListBox).size(), 1u);
}

TEST_F(ListCommandsTest, RemovingAKillPatternRewritesTheKillFile) {
  for (const char* p : {"spammer", "Make money", "troll"}) Insert(KillListBox, p);
  Select(KillListBox, 1);
  // The patterns were put into the list box alone, so the file is written from there: the
  // remaining lines in their order, then a closing dot.
  Command(CMD_KILL_REMOVE);
  EXPECT_EQ(ListItems(KillListBox), (std::vector<std::string>{"spammer", "troll"}));
  EXPECT_EQ(ReadTextFile(kKillFileName), "spammer\ntroll\n.\n");
  // Nothing selected: the file is written again as it is.
  WinSendMsg(KillListBox, LM_SELECTITEM, MPFROMLONG(LIT_NONE), 0);
  // Deleted first, so that the file found afterwards must come from this command.
  DosDelete(kKillFileName);
  Command(CMD_KILL_REMOVE);
  EXPECT_EQ(ReadTextFile(kKillFileName), "spammer\ntroll\n.\n");
}

}  // namespace
