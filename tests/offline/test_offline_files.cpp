// The marks file and the writing of a new offline message file.
#include "offline/offline_file.h"
#include "offline/offline_marks_file.h"

#include <gtest/gtest.h>

#include "offline_fixture.h"

namespace {

using offlinetest::Entry;
using twtest::ReadTextFile;
using twtest::WriteTextFile;

// Checks the two files behind an offline pass. Marks are text lines of a group and a number: they
// are appended, read together with a count of lines, and later removed by that count. Message
// entries go through OfflineFileWriter, which leaves the old file untouched until commit and, in
// keep mode, starts from a copy of the old entries.
TEST(OfflineMarks, OnlyAGroupNameAndADecimalNumberMakeAMark) {
  // The number must fit a signed 32-bit value: 2147483647 passes and 2147483648 does not. Leading
  // zeros are accepted, so 007 gives 7, but signs, a second space and a stray CR are refused.
  const struct {
    const char* line;
    bool valid;
    const char* group = "";
    long number = 0;
  } cases[] = {
      {"comp.os.os2 123", true, "comp.os.os2", 123},
      {"tw.a 0", true, "tw.a", 0},
      {"tw.a 2147483647", true, "tw.a", 2147483647L},
      {"tw.a 007", true, "tw.a", 7},
      {"tw.a", false, "", 0},
      {" 12", false, "", 0},
      {"tw.a ", false, "", 0},
      {"tw.a 12x", false, "", 0},
      {"tw.a 1 2", false, "", 0},
      {"tw.a  12", false, "", 0},
      {"tw.a -5", false, "", 0},
      {"tw.a +5", false, "", 0},
      {"tw.a 2147483648", false, "", 0},
      {"tw.a 99999999999", false, "", 0},
      {"tw\ta 12", false, "", 0},
      {"tw.a\r 12", false, "", 0},
      {"tw.a 12\r", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    OfflineMark mark;
    ASSERT_EQ(ParseOfflineMark(c.line, mark), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(mark.group, c.group);
    EXPECT_EQ(mark.number, c.number);
  }
}

TEST(OfflineMarks, APassConsumesTheLinesItReadAndKeepsThoseAddedSince) {
  DataTempDir dir;
  const std::string marks = dir.file("tidewell.oft");
  OfflineMarks read;
  EXPECT_FALSE(ReadOfflineMarks(read, marks.c_str()));

  ASSERT_TRUE(AppendOfflineMarks("tw.a", {5, 6}, marks.c_str()));
  {
    TextFile more(marks.c_str(), TextFile::Append);
    // Neither line makes a mark, yet both must count as read. The long one must count once,
    // however it is buffered, or the later consume would remove too many lines.
    more.puts(("a bad line\n" + std::string(1500, 'x') + " 1\n").c_str());
  }
  ASSERT_TRUE(ReadOfflineMarks(read, marks.c_str()));
  // Two marks and two refused lines make 4, while only the marks 5 and 6 are returned.
  EXPECT_EQ(read.linesRead, 4);
  ASSERT_EQ(read.marks.size(), 2u);
  EXPECT_EQ(read.marks[1].group, "tw.a");
  EXPECT_EQ(read.marks[1].number, 6);

  ASSERT_TRUE(AppendOfflineMarks("tw.b", {7}, marks.c_str()));
  // Removing the first 4 lines leaves the mark for tw.b, which was added after the read.
  ASSERT_TRUE(ConsumeOfflineMarks(read.linesRead, marks.c_str()));
  EXPECT_EQ(ReadTextFile(marks.c_str()), "tw.b 7\n");
  ASSERT_TRUE(ConsumeOfflineMarks(1, marks.c_str()));
  // With its last line consumed, the file reads as it did before it existed: there is nothing to
  // do.
  EXPECT_FALSE(ReadOfflineMarks(read, marks.c_str()));
}

TEST(OfflineFileWriter, ReplacesTheOldFileOnlyOnCommit) {
  DataTempDir dir;
  const std::string off = dir.file("tidewell.off");
  WriteTextFile(off.c_str(), Entry("tw.a", 1));
  {
    OfflineFileWriter writer(off.c_str(), false);
    ASSERT_TRUE(writer.isOpen());
    // Without keep mode the old entries are not taken over, so article 1 is unknown although the
    // old file holds it.
    EXPECT_FALSE(writer.has("tw.a", 1));
    writer.beginEntry("tw.b", 2);
    writer.file().puts("220 2 <2@x>\r\n");
    // Dropped without commit: the old file stays whole.
  }
  EXPECT_EQ(ReadTextFile(off.c_str()), Entry("tw.a", 1));
  OfflineFileWriter writer(off.c_str(), false);
  writer.beginEntry("tw.b", 2);
  writer.file().puts("220 2 <2@x>\r\n\r\nbody\r\n.\r\n");
  // Even a complete entry stays out of the old file until commit.
  EXPECT_EQ(ReadTextFile(off.c_str()), Entry("tw.a", 1));
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(ReadTextFile(off.c_str()), "Tidewell-newsgroup: tw.b\r\n220 2 <2@x>\r\n\r\nbody\r\n.\r\n");
}

TEST(OfflineFileWriter, KeepModeCopiesTheOldEntriesAndKnowsTheirArticles) {
  DataTempDir dir;
  const std::string off = dir.file("tidewell.off");
  // The last entry lost its connection in the middle of a line.
  const std::string cut = "Tidewell-newsgroup: tw.b\r\n220 9 <9@x>\r\nSubject: s\r\n\r\nhal";
  WriteTextFile(off.c_str(), Entry("comp.os", 1) + Entry("comp.os.os2", 2) + cut);
  OfflineFileWriter writer(off.c_str(), true);
  EXPECT_TRUE(writer.has("comp.os", 1));
  EXPECT_TRUE(writer.has("comp.os.os2", 2));
  EXPECT_TRUE(writer.has("tw.b", 9));
  // Group and number must match as a pair: number 2 belongs to comp.os.os2, and a group name that
  // is only the beginning of another must not match it.
  EXPECT_FALSE(writer.has("comp.os", 2));
  EXPECT_FALSE(writer.has("comp", 1));
  writer.beginEntry("tw.c", 3);
  // An article counts as present once its entry is begun, before any of its text is written.
  EXPECT_TRUE(writer.has("tw.c", 3));
  writer.file().puts("220 3 <3@x>\r\n\r\n.\r\n");
  ASSERT_TRUE(writer.commit());
  // The cut entry keeps its partial line "hal" and gains a line end and the closing dot, so the
  // next tag line starts a new entry instead of running into the old body.
  EXPECT_EQ(ReadTextFile(off.c_str()), Entry("comp.os", 1) + Entry("comp.os.os2", 2) + cut +
                                           "\r\n.\r\nTidewell-newsgroup: tw.c\r\n220 3 <3@x>\r\n\r\n.\r\n");
}

}  // namespace
