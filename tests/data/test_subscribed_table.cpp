// The subscribed groups: group.sub written and read back, the whole-name
// lookup, the list item text, and the limits of the tables.
#include "data/subscribed_table.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "data_temp_dir.h"

namespace {

// One subscribed group as a test describes it. The cases use it both as input to FillTable, where
// an empty name asks for an emptied slot, and as the record expected after a reading.
struct GroupSpec {
  std::string name;
  LONG start;
  std::vector<LONG> marks;
};

// Builds the table in memory without going through a file. Marks are stored directly in readMarks
// and not through AddReadMark, so a test can plant zeros and marks below the start. Nothing checks
// the count here: a group may have at most kMaxReadMarks marks. A failed ASSERT ends only this
// helper, not the test that called it.
void FillTable(const std::vector<GroupSpec>& groups) {
  subscribedCount = 0;
  for (const GroupSpec& g : groups) {
    // An emptied slot is made the way unsubscribing makes it.
    const int index = AppendSubscribedGroup(g.name.empty() ? "x" : g.name.c_str(), g.start);
    ASSERT_GE(index, 0);
    // The slot stays in the table with its name emptied, so index is still valid for the marks
    // added below.
    if (g.name.empty()) UnsubscribeGroup(index);
    SubscribedGroup& record = SubscribedTable[index];
    for (LONG m : g.marks) record.readMarks[record.readMarkCount++] = m;
  }
}

// Copies the marks in stored order, so comparisons with the result also check the order.
std::vector<LONG> Marks(int index) {
  const SubscribedGroup& g = SubscribedTable[index];
  return std::vector<LONG>(g.readMarks, g.readMarks + g.readMarkCount);
}

// In the first case the start is 120: 118 lies below it and 0 is no mark, so both are dropped.
// 121, 125 and 120 are written in stored order, not sorted. One dot line closes each group and a
// last one closes the file.
TEST(GroupFile, WritesNamesStartsAndMarksAboveTheStart) {
  const struct {
    const char* name;
    std::vector<GroupSpec> groups;
    std::string file;
  } cases[] = {
      {"marks below the start and zeros are left out, a mark on the start is kept",
       {{"comp.os.os2.apps", 120, {118, 0, 121, 125, 120}}},
       CrLf({"comp.os.os2.apps", "120", "121", "125", "120", ".", "."})},
      {"no groups", {}, CrLf({"."})},
      {"an unsubscribed slot is skipped",
       {{"a.one", 0, {5}}, {"", 7, {9}}, {"a.three", -4, {}}},
       CrLf({"a.one", "0", "5", ".", "a.three", "-4", ".", "."})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataTempDir dir;
    FillTable(c.groups);
    ASSERT_TRUE(WriteGroupFile(dir.file("group.sub").c_str()));
    EXPECT_EQ(dir.read("group.sub"), c.file);
  }
}

TEST(GroupFile, ReadsRecordByRecord) {
  // Both names exceed the 119 characters a record keeps. The longer one checks that the rest of an
  // overlong line is discarded: if it were taken as the next line, the start would be lost and the
  // 6 would be read as a mark.
  const std::string longName(150, 'n');
  const std::string veryLongName(300, 'v');
  const struct {
    const char* name;
    std::string file;
    std::vector<GroupSpec> expected;
  } cases[] = {
      {"two groups", CrLf({"a.one", "120", "121", "125", ".", "a.two", "0", ".", "."}),
       {{"a.one", 120, {121, 125}}, {"a.two", 0, {}}}},
      {"only the dot line", CrLf({"."}), {}},
      {"empty file", "", {}},
      {"no final dot", CrLf({"a.one", "5", "7"}), {{"a.one", 5, {7}}}},
      {"no start line", CrLf({"a.one"}), {{"a.one", 0, {}}}},
      {"line feeds alone", "a.one\n3\n4\n.\n.\n", {{"a.one", 3, {4}}}},
      {"lines without a number add no mark", CrLf({"a.one", "x", "abc", "0", "9", ".", "."}),
       {{"a.one", 0, {9}}}},
      {"a long name is cut to 119 characters",
       CrLf({longName.c_str(), "1", ".", "."}), {{longName.substr(0, 119), 1, {}}}},
      {"a name line longer than a line buffer does not spill into the start",
       CrLf({veryLongName.c_str(), "6", "8", ".", "."}),
       {{veryLongName.substr(0, 119), 6, {8}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataTempDir dir;
    dir.write("group.sub", c.file);
    // A leftover record shows that a reading replaces the table and does not add to it. In the
    // empty file case the count must drop from 1 to 0.
    FillTable({{"stale.group", 1, {2}}});
    // An empty or unfinished file still counts as a successful reading.
    ASSERT_TRUE(ReadGroupFile(dir.file("group.sub").c_str()));
    // This must stop the test on a mismatch, because the loop uses subscribedCount to index
    // c.expected.
    ASSERT_EQ(subscribedCount, static_cast<LONG>(c.expected.size()));
    for (int i = 0; i < subscribedCount; ++i) {
      EXPECT_EQ(std::string(SubscribedTable[i].name), c.expected[i].name);
      EXPECT_EQ(SubscribedTable[i].startArticle, c.expected[i].start);
      EXPECT_EQ(Marks(i), c.expected[i].marks);
    }
  }
}

// A failed reading keeps the groups already in memory, unlike ReadUserList, which empties its
// table.
TEST(GroupFile, MissingFileLeavesTheTable) {
  DataTempDir dir;
  FillTable({{"a.one", 1, {2}}});
  EXPECT_FALSE(ReadGroupFile(dir.file("group.sub").c_str()));
  EXPECT_EQ(subscribedCount, 1);
}

// Unsubscribing only empties the slot, so the count stays 3 and the other groups keep their
// indexes. Writing skips the slot, and the next reading closes the gap: a.three moves from index 2
// to 1. An index held across a reading may therefore point to another group.
TEST(GroupFile, UnsubscribedGroupIsGoneAfterTheNextReading) {
  DataTempDir dir;
  FillTable({{"a.one", 0, {}}, {"a.two", 10, {11}}, {"a.three", 0, {}}});
  UnsubscribeGroup(FindSubscribedGroup("a.two"));
  EXPECT_EQ(subscribedCount, 3);
  EXPECT_EQ(FindSubscribedGroup("a.two"), -1);
  ASSERT_TRUE(WriteGroupFile(dir.file("group.sub").c_str()));
  ASSERT_TRUE(ReadGroupFile(dir.file("group.sub").c_str()));
  EXPECT_EQ(subscribedCount, 2);
  EXPECT_EQ(FindSubscribedGroup("a.three"), 1);
}

TEST(GroupFile, WrittenTableReadsBackTheSame) {
  DataTempDir dir;
  FillTable({{"comp.os.os2", 4200, {4201, 4210}}, {"alt.test", 0, {1, 2, 3}}});
  ASSERT_TRUE(WriteGroupFile(dir.file("group.sub").c_str()));
  // With the count at zero, the two groups found below can only have been counted by the reading.
  subscribedCount = 0;
  ASSERT_TRUE(ReadGroupFile(dir.file("group.sub").c_str()));
  ASSERT_EQ(subscribedCount, 2);
  EXPECT_EQ(SubscribedTable[0].startArticle, 4200);
  EXPECT_EQ(Marks(0), (std::vector<LONG>{4201, 4210}));
  EXPECT_EQ(Marks(1), (std::vector<LONG>{1, 2, 3}));
}

// One name is the beginning of the other, and both orders are tried. A lookup comparing only the
// beginning would return index 0 for "comp.os.os2" when the longer name comes first, where 1 is
// right.
TEST(GroupLookup, FindsTheWholeNameOnly) {
  for (bool longerFirst : {true, false}) {
    SCOPED_TRACE(longerFirst ? "longer name first" : "shorter name first");
    if (longerFirst)
      FillTable({{"comp.os.os2.apps", 0, {}}, {"comp.os.os2", 0, {}}});
    else
      FillTable({{"comp.os.os2", 0, {}}, {"comp.os.os2.apps", 0, {}}});
    const int shorter = longerFirst ? 1 : 0;
    EXPECT_EQ(FindSubscribedGroup("comp.os.os2"), shorter);
    EXPECT_EQ(FindSubscribedGroup("comp.os.os2.apps"), 1 - shorter);
    EXPECT_EQ(FindSubscribedGroup("comp.os"), -1);
    EXPECT_EQ(FindSubscribedGroup("COMP.OS.OS2"), -1);
    EXPECT_EQ(FindSubscribedGroup(""), -1);
  }
  // An emptied slot matches nothing, not even an empty name, and nothing
  // past the records in use is looked at.
  FillTable({{"a.one", 0, {}}});
  UnsubscribeGroup(0);
  EXPECT_EQ(FindSubscribedGroup(""), -1);
  // The name is put into slot 1 while the count is still 1, so a search running past the count
  // would find it.
  std::snprintf(SubscribedTable[1].name, kGroupNameBytes, "a.beyond");
  EXPECT_EQ(FindSubscribedGroup("a.beyond"), -1);
}

// The count is left-aligned in four columns and followed by a blank: 12 becomes two digits and
// three blanks. Longer counts push the name to the right, so it cannot be taken from a fixed
// column. A negative count shows as 0, and a trailing blank is not part of the name.
TEST(GroupItem, FormatsAndYieldsTheName) {
  const struct {
    LONG count;
    const char* name;
    bool trailing;
    const char* item;
  } cases[] = {
      {12, "comp.os.os2.apps", true, "12   comp.os.os2.apps "},
      {12, "comp.os.os2.apps", false, "12   comp.os.os2.apps"},
      {0, "a.b", true, "0    a.b "},
      {-3, "a.b", false, "0    a.b"},
      {12345, "3com.products", true, "12345 3com.products "},
      {30000, "tw.test.big", false, "30000 tw.test.big"},
      {123456, "big.group", true, "123456 big.group "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    char item[180];
    FormatSubscribedItem(item, sizeof item, c.count, c.name, c.trailing);
    EXPECT_STREQ(item, c.item);
    char name[kGroupNameBytes];
    GroupNameFromItem(item, name, sizeof name);
    EXPECT_STREQ(name, c.name);
  }
  // The old text proves that an item without a name empties the buffer and does not leave it as it
  // was.
  char name[kGroupNameBytes] = "stale";
  GroupNameFromItem("12", name, sizeof name);
  EXPECT_STREQ(name, "");
}

TEST(GroupTableLimits, TheTableRefusesThe2001stGroup) {
  subscribedCount = 0;
  for (int i = 0; i < kMaxSubscribedGroups; ++i)
    ASSERT_EQ(AppendSubscribedGroup(("g." + std::to_string(i)).c_str()), i);
  EXPECT_EQ(AppendSubscribedGroup("one.too.many"), -1);
  EXPECT_EQ(subscribedCount, kMaxSubscribedGroups);
  EXPECT_STREQ(SubscribedTable[kMaxSubscribedGroups - 1].name, "g.1999");
  EXPECT_EQ(AppendSubscribedGroup(std::string(kGroupNameBytes, 'x').c_str()), -1);

  DataTempDir dir;
  ASSERT_TRUE(WriteGroupFile(dir.file("group.sub").c_str()));
  std::string more = dir.read("group.sub");
  // Cuts off the dot, CR and LF that end the file but keeps the last group's own dot line, so
  // g.extra follows as a well-formed 2001st group.
  more.resize(more.size() - 3);  // the final dot line
  dir.write("group.sub", more + CrLf({"g.extra", "0", ".", "."}));
  ASSERT_TRUE(ReadGroupFile(dir.file("group.sub").c_str()));
  EXPECT_EQ(subscribedCount, kMaxSubscribedGroups);
}

// A file the reader cannot take whole - damaged bytes, more than the tables
// hold - is read as far as it goes, and the next rewrite keeps what it skipped.
TEST(GroupFile, ARewriteKeepsWhatTheReaderSkipped) {
  using namespace std::string_literals;
  // Each group gets its own mark, such as 2001 for g.2000, so a lost or misplaced group changes
  // the rewritten bytes.
  std::string manyGroups, manyMarks = "big.marks\r\n100\r\n";
  for (int i = 0; i < kMaxSubscribedGroups + 2; ++i)
    manyGroups += "g." + std::to_string(i) + "\r\n0\r\n" + std::to_string(i + 1) + "\r\n.\r\n";
  // Three marks more than the table holds. Steps of two from 200, with the start at 100, leave no
  // run that could fold into the start.
  for (int m = 0; m < kMaxReadMarks + 3; ++m) manyMarks += std::to_string(200 + 2 * m) + "\r\n";
  manyMarks += ".\r\n.\r\n";
  // The s suffix keeps the NUL bytes in the literal, which would otherwise end at the first one.
  // The reader drops them, so the name becomes "a.bc", and lines ending in CR alone are written
  // back with CR LF.
  const struct {
    const char* what;
    std::string file;
    std::string rewritten;  // empty: the file itself
    int groups;
  } cases[] = {
      {"groups past the table's end", manyGroups + ".\r\n", "", kMaxSubscribedGroups},
      {"marks past the mark table's end", manyMarks, "", 1},
      {"a NUL inside a name and a mark",
       "a.b\0c\r\n5\r\n7\0\r\n.\r\nnext.group\r\n9\r\n.\r\n.\r\n"s,
       "a.bc\r\n5\r\n7\r\n.\r\nnext.group\r\n9\r\n.\r\n.\r\n", 2},
      {"lines ending in CR alone", "a.one\r1\r2\r.\ra.two\r3\r.\r.\r",
       "a.one\r\n1\r\n2\r\n.\r\na.two\r\n3\r\n.\r\n.\r\n", 2},
  };
  // The cases share one directory, so each also shows that nothing carried over from the previous
  // file reaches the next rewrite.
  DataTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("group.sub", c.file);
    ASSERT_TRUE(ReadGroupFile(dir.file("group.sub").c_str()));
    EXPECT_EQ(subscribedCount, c.groups);
    ASSERT_TRUE(WriteGroupFile(dir.file("group.sub").c_str()));
    EXPECT_EQ(dir.read("group.sub"), c.rewritten.empty() ? c.file : c.rewritten);
  }
  // The marks past the table count as read until the article is unmarked.
  dir.write("group.sub", manyMarks);
  ASSERT_TRUE(ReadGroupFile(dir.file("group.sub").c_str()));
  // The last of the three surplus marks. It lies above the start and outside readMarks, so it
  // counts as read only through what the reader carried along.
  const LONG last = 200 + 2 * (kMaxReadMarks + 2);
  EXPECT_TRUE(IsArticleRead(0, last));
  EXPECT_TRUE(GroupFileCarriesMore());
  RemoveReadMark(0, last);
  EXPECT_FALSE(IsArticleRead(0, last));
  ASSERT_TRUE(WriteGroupFile(dir.file("group.sub").c_str()));
  // The line ends around the number keep it from matching inside a longer one.
  EXPECT_EQ(dir.read("group.sub").find("\r\n" + std::to_string(last) + "\r\n"), std::string::npos);
}

// A full mark table makes room only where no read state changes; otherwise
// the new mark is refused and every earlier one kept.
TEST(GroupTableLimits, FullMarkTableKeepsEveryMark) {
  std::vector<LONG> marks;
  for (LONG m = 0; m < kMaxReadMarks; ++m) marks.push_back(1000 + 2 * m);  // gaps between
  FillTable({{"a.full", 500, marks}});
  EXPECT_FALSE(AddReadMark(0, 99999));
  EXPECT_EQ(Marks(0), marks);
  EXPECT_EQ(SubscribedTable[0].startArticle, 500);
  // True means the article counts as read afterwards, not that a mark was stored.
  EXPECT_TRUE(AddReadMark(0, 1000));  // already read: nothing to store
  EXPECT_TRUE(AddReadMark(0, 499));   // below the start

  // Zeros and marks below the start carry nothing and make room.
  marks[10] = 0;
  // Together with the zero this frees two slots, so 99999 and 99998 fit and 99997 is refused.
  marks[20] = 7;
  FillTable({{"a.full", 500, marks}});
  EXPECT_TRUE(AddReadMark(0, 99999));
  EXPECT_TRUE(AddReadMark(0, 99998));
  EXPECT_FALSE(AddReadMark(0, 99997));
  EXPECT_EQ(SubscribedTable[0].readMarkCount, kMaxReadMarks);
  // The last number equals 1000 + 2 * (kMaxReadMarks - 1), the last of the original marks.
  for (LONG m : {99999, 99998, 1000, 1002 + 2 * (kMaxReadMarks - 2)})
    EXPECT_TRUE(IsArticleRead(0, m)) << m;

  // Marks from the start up fold into the start.
  marks.clear();
  // The first three marks are 500, 501 and 502, and the next is 1006. Folding moves the start from
  // 500 to 503 and frees three slots, while 503 itself stays unread.
  for (LONG m = 0; m < kMaxReadMarks; ++m) marks.push_back(m < 3 ? 500 + m : 1000 + 2 * m);
  FillTable({{"a.run", 500, marks}});
  std::vector<bool> before;
  // A snapshot on both sides of the start, with article a at position a - 400. The new mark 99999
  // lies outside it, so no entry may change.
  for (LONG a = 400; a < 12000; ++a) before.push_back(IsArticleRead(0, a));
  EXPECT_TRUE(AddReadMark(0, 99999));
  EXPECT_EQ(SubscribedTable[0].startArticle, 503);
  for (LONG a = 400; a < 12000; ++a) EXPECT_EQ(IsArticleRead(0, a), before[a - 400]) << a;
}

TEST(GroupTableLimits, MarksAndUnmarksArticles) {
  FillTable({{"a.one", 100, {}}});
  EXPECT_FALSE(IsArticleRead(0, 150));
  EXPECT_TRUE(AddReadMark(0, 150));
  // A repeated mark succeeds but is stored once.
  EXPECT_TRUE(AddReadMark(0, 150));
  EXPECT_EQ(Marks(0), (std::vector<LONG>{150}));
  EXPECT_TRUE(IsArticleRead(0, 150));
  EXPECT_TRUE(IsArticleRead(0, 99));
  RemoveReadMark(0, 150);
  EXPECT_FALSE(IsArticleRead(0, 150));
  EXPECT_FALSE(AddReadMark(1, 150));  // no such record
}

// A reading is one step under the table's lock, whether or not the caller
// holds it already: callers that hold it (as the workers do) and callers that
// do not never wait on each other in opposite orders.
TEST(GroupFile, ReadersWithAndWithoutTheTableLockDoNotDeadlock) {
  DataTempDir dir;
  dir.write("group.sub", CrLf({"a.one", "1", "2", ".", "a.two", "0", ".", "."}));
  const std::string file = dir.file("group.sub");
  constexpr int kReadings = 200;
  std::thread holding([&] {
    for (int i = 0; i < kReadings; ++i) {
      // ReadGroupFile takes the same lock again on this thread, so the lock must allow that.
      // Holding it across the check keeps the other thread from changing the count in between.
      SubscribedTableGuard guard;
      ReadGroupFile(file.c_str());
      EXPECT_EQ(subscribedCount, 2);
    }
  });
  std::thread plain([&] {
    // The count is not checked here, because this thread does not hold the lock between readings.
    for (int i = 0; i < kReadings; ++i) ReadGroupFile(file.c_str());
  });
  // A deadlock would show as a join that never returns. After both joins the table can be read
  // without the guard.
  holding.join();
  plain.join();
  EXPECT_EQ(subscribedCount, 2);
  EXPECT_EQ(Marks(0), (std::vector<LONG>{2}));
}

}  // namespace
