// Reading the offline message file: the header file of a group, the count of
// its entries and one article for the view.
#include "offline/offline_article.h"
#include "offline/offline_count.h"
#include "offline/offline_header.h"

#include "articles/reference_threads.h"
#include "data/article_references.h"

#include <gtest/gtest.h>

#include "offline_fixture.h"
#include "platform/os/services.h"
#include "support/app_sandbox.h"

namespace {

using offlinetest::Entry;
using twtest::ReadTextFile;
using twtest::WriteTextFile;

// The paths of one test's files in a temporary directory. dir stands first because the members
// after it are initialized from it, in the order of their declaration. A test that writes nothing
// to off runs the case of a missing offline file.
struct OfflineFiles {
  DataTempDir dir;
  std::string off = dir.file("tidewell.off");
  std::string header = dir.file("header.txt");
  std::string head = dir.file("head.txt");
  std::string article = dir.file("article.txt");

  // Ignores the result of WriteOfflineHeaderFile, which is false for a group without entries, and
  // returns the text of the header file, so that empty lists can be compared like full ones.
  std::string headerFor(const char* group) {
    WriteOfflineHeaderFile(off.c_str(), group, header.c_str());
    return ReadTextFile(header.c_str());
  }
  // Anything but OfflineExtract::Found comes out as false, be it a missing file, a missing entry
  // or a bad number.
  bool extract(const char* group, const char* number) {
    return ExtractOfflineArticleTo(off.c_str(), group, number, head.c_str(), article.c_str()) ==
           OfflineExtract::Found;
  }
};

// A header file as the XHDR download writes it.
std::string HeaderFile(const std::vector<std::string>& subjects,
                       const std::vector<std::string>& froms,
                       const std::vector<std::string>& lines) {
  // Three blocks, each opened by a 221 line and closed by a line with a single dot. The same
  // position in the three vectors stands for the same article; nothing here checks that their
  // lengths agree.
  std::string out = "221 subject fields follow\r\n";
  for (const std::string& s : subjects) out += s + "\r\n";
  out += ".\r\n221 from fields follow\r\n";
  for (const std::string& s : froms) out += s + "\r\n";
  out += ".\r\n221 lines fields follow\r\n";
  for (const std::string& s : lines) out += s + "\r\n";
  return out + ".\r\n";
}

// A list without entries still has its three 221 lines and three end lines, so it is not an empty
// file.
const std::string kEmptyHeaderFile = HeaderFile({}, {}, {});

TEST(OfflineHeaderFile, ListsOnlyTheGroupsOwnEntriesByWholeName) {
  OfflineFiles f;
  // Marked 3 before 1: listed in the order of their numbers, as XHDR does.
  WriteTextFile(f.off.c_str(), Entry("comp.os", 3) + Entry("comp.os.os2", 2) +
                                   Entry("comp.os", 1) + Entry("comp", 4));
  EXPECT_EQ(f.headerFor("comp.os"),
            HeaderFile({"1 subject 1 of comp.os", "3 subject 3 of comp.os"},
                       {"1 author1@example.invalid", "3 author3@example.invalid"},
                       {"1 1", "3 1"}));
  EXPECT_EQ(f.headerFor("comp.os.os2"),
            HeaderFile({"2 subject 2 of comp.os.os2"}, {"2 author2@example.invalid"}, {"2 1"}));
  EXPECT_EQ(f.headerFor("comp.o"), kEmptyHeaderFile);
  EXPECT_EQ(CountOfflineTagLines(f.off.c_str(), "comp.os"), 2);
  EXPECT_EQ(CountOfflineTagLines(f.off.c_str(), "comp.os.os2"), 1);
  // Zero, not -1: the file is there but has no entry of this group, "comp.o" being only the
  // beginning of stored names.
  EXPECT_EQ(CountOfflineTagLines(f.off.c_str(), "comp.o"), 0);
}

TEST(OfflineHeaderFile, FindsTheHeadersOfAnEntryInAnyOrderAndOnlyInItsHeader) {
  // Expected rows start with 7, the entry's number. In the first case "Lines: 5" stands in the
  // body and is no header, so the three body lines are counted and the row is "7 3". In the last,
  // ".." and "...." count as two lines and neither ends the entry.
  const struct {
    const char* name;
    std::vector<std::string> header, body;
    const char *subject, *from, *lines;
  } cases[] = {
      {"Subject before From, no Lines header: the body's lines are counted",
       {"Subject: the subject", "Message-ID: <x@y>", "From: someone@example.invalid"},
       {"Lines: 5", "From: not the author", "third"},
       "7 the subject", "7 someone@example.invalid", "7 3"},
      {"names in any letter case; the first of a repeated header",
       {"SUBJECT: loud", "from: quiet@example.invalid", "LiNeS: 12", "Subject: second"},
       {"body"},
       "7 loud", "7 quiet@example.invalid", "7 12"},
      {"a folded subject is unfolded",
       {"From: a@example.invalid", "Subject: first part", "\tsecond part", "Lines: 2"},
       {"one", "two"},
       "7 first part\tsecond part", "7 a@example.invalid", "7 2"},
      {"a header not there is empty; names that merely begin alike are others",
       {"From-Address: other", "Subjects: other", "Lines: 1"},
       {"x"},
       "7 ", "7 ", "7 1"},
      {"a body line that is a stuffed dot is a line of the body",
       {"From: a@example.invalid", "Subject: dots"},
       {"..", "...."},
       "7 dots", "7 a@example.invalid", "7 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineFiles f;
    // Entry 8 follows so that a search running past entry 7 would show: without a From header the
    // row must stay "7 " and not take author8.
    WriteTextFile(f.off.c_str(), Entry("tw.a", 7, c.header, c.body) + Entry("tw.a", 8));
    EXPECT_EQ(f.headerFor("tw.a"),
              HeaderFile({c.subject, "8 subject 8 of tw.a"}, {c.from, "8 author8@example.invalid"},
                         {c.lines, "8 1"}));
  }
}

TEST(OfflineHeaderFile, AnEntryCutShortKeepsWhatItHasAndDoesNotShiftTheOthers) {
  OfflineFiles f;
  // A line inside an entry that looks like a tag line is body text.
  WriteTextFile(f.off.c_str(),
                Entry("tw.a", 1, {"From: a@example.invalid", "Subject: one"},
                      {"Tidewell-newsgroup: tw.a", "220 99 <quoted@example.invalid>"}) +
                    Entry("tw.a", 2) +
                    "Tidewell-newsgroup: tw.a\r\n220 3 <3@example.invalid>\r\n"
                    "From: cut@example.invalid\r\nSubj");
  // Entry 3 stops in the middle of its Subject header: its From line counts, its subject is empty
  // and its line count is 0. The row "3 " is still written, so each block keeps one row per entry.
  EXPECT_EQ(f.headerFor("tw.a"),
            HeaderFile({"1 one", "2 subject 2 of tw.a", "3 "},
                       {"1 a@example.invalid", "2 author2@example.invalid", "3 cut@example.invalid"},
                       {"1 2", "2 1", "3 0"}));
  // The text holds four tag lines for tw.a, but the one quoted in the body of entry 1 is not
  // counted.
  EXPECT_EQ(CountOfflineTagLines(f.off.c_str(), "tw.a"), 3);
}

TEST(OfflineHeaderFile, WithoutTheFileOrAnEntryOfTheGroupTheListIsEmpty) {
  OfflineFiles f;
  EXPECT_EQ(f.headerFor("tw.a"), kEmptyHeaderFile);
  // A missing file gives -1, which keeps it apart from a file without entries of the group, where
  // the count is 0.
  EXPECT_EQ(CountOfflineTagLines(f.off.c_str(), "tw.a"), -1);
  WriteTextFile(f.off.c_str(), Entry("tw.b", 1));
  EXPECT_EQ(f.headerFor("tw.a"), kEmptyHeaderFile);
}

TEST(OfflineHeaderFile, ArticlesComeInTheOrderOfTheirNumbersAndTheNewestAreKept) {
  OfflineFiles f;
  // 25002 entries: the newest first, then 1 to 25001.
  std::string file = Entry("tw.big", 25003, {"Subject: s"}, {});
  // 25002 entries against a limit of 25000 lose the two lowest numbers, 1 and 2. Since 25003 comes
  // first in the file, dropping by position instead of by number would lose it. There is no 25002,
  // so the rows go from 25001 to 25003.
  for (long n = 1; n <= 25001; ++n) file += Entry("tw.big", n, {"Subject: s"}, {});
  WriteTextFile(f.off.c_str(), file);
  EXPECT_TRUE(WriteOfflineHeaderFile(f.off.c_str(), "tw.big", f.header.c_str()));
  const std::string header = ReadTextFile(f.header.c_str());
  const std::string subjects = header.substr(0, header.find(".\r\n"));
  EXPECT_EQ(subjects.rfind("221 subject fields follow\r\n3 s\r\n4 s\r\n", 0), 0u);
  EXPECT_NE(subjects.find("\r\n25001 s\r\n25003 s\r\n"), std::string::npos);
  // The leading line end ties the match to the start of a row; without it "1 s" would also be
  // found in "11 s".
  EXPECT_EQ(subjects.find("\r\n1 s\r\n"), std::string::npos);
  EXPECT_EQ(subjects.find("\r\n2 s\r\n"), std::string::npos);
  // One line end for the 221 line and one for each row; the block's end line was cut off by the
  // substr above.
  EXPECT_EQ(std::count(subjects.begin(), subjects.end(), '\n'), 1 + 25000);

  EXPECT_FALSE(WriteOfflineHeaderFile(f.off.c_str(), "tw.none", f.header.c_str()));
}

TEST(OfflineHeaderFile, GivesTheThreadsOrderTheReferencesOfTheEntries) {
  OfflineFiles f;
  // 5 and 6 answer 4, which was not downloaded; 7 answers 6, its
  // References folded over two lines.
  WriteTextFile(f.off.c_str(),
                Entry("tw.t", 7,
                      {"From: c@example.invalid", "Subject: Re: Tides", "Message-ID: <7@x>",
                       "References: <4@x>", "\t<6@x>", "Date: Mon, 02 Jan 2006 12:00:00 +0000"}) +
                    Entry("tw.t", 5,
                          {"From: a@example.invalid", "Subject: Re: Tides", "message-id: <5@x>",
                           "References: <4@x>", "Date: Mon, 02 Jan 2006 10:00:00 +0000"}) +
                    Entry("tw.t", 6,
                          {"From: b@example.invalid", "Subject: Re: Tides", "Message-ID: <6@x>",
                           "REFERENCES: <4@x>", "Date: Mon, 02 Jan 2006 11:00:00 +0000"}));
  ArticleReferences fields;
  fields.add("99", "<stale@x>");  // left from the group read before
  WriteOfflineHeaderFile(f.off.c_str(), "tw.t", f.header.c_str(), &fields);
  // Three entries and not four: the call clears what the object held before.
  EXPECT_EQ(fields.size(), 3u);
  ArticleThreadFields seven;
  ASSERT_TRUE(fields.findFields(7, seven));
  // Unfolding drops the line end and keeps the tab that began the second line.
  EXPECT_EQ(seven.references, "<4@x>\t<6@x>");
  EXPECT_EQ(seven.messageId, "<7@x>");
  EXPECT_EQ(seven.date, "Mon, 02 Jan 2006 12:00:00 +0000");

  // As online: 6 joins 5 by subject (their parent is not here), and 7
  // hangs under 6, one level deeper.
  const std::string sort = f.dir.file("sort.txt");
  ReferenceThreadSortFiles(f.header.c_str(), sort.c_str(), fields, 0);
  const std::string sorted = ReadTextFile(sort.c_str());
  // Only the last block is compared, from its heading to the end of the file. Its rows are article
  // number and depth: "7 2" is article 7, two levels down.
  const std::size_t depths = sorted.find("221 re fields follow\n");
  ASSERT_NE(depths, std::string::npos) << sorted;
  EXPECT_EQ(sorted.substr(depths), "221 re fields follow\n5 0\n6 1\n7 2\n.\n");
}

// ---------------------------------------------------------------- extraction

TEST(OfflineArticle, TheGroupAndTheNumberChooseTheEntry) {
  OfflineFiles f;
  // The neighbours are near misses for comp.os 100: the first entry has the same number in a group
  // whose name goes on, the last has the right group and a number that begins with 100.
  WriteTextFile(f.off.c_str(),
                Entry("comp.os.os2", 100, {"Subject: os2"}, {"in comp.os.os2"}) +
                    Entry("comp.os", 100, {"From: b@example.invalid", "Subject: os"},
                          {"in comp.os", "..", "....", "last"}) +
                    Entry("comp.os", 1000, {"Subject: other"}, {"not this"}));
  ASSERT_TRUE(f.extract("comp.os", "100"));
  // The head is the 220 line and the headers, without the tag line before them and the empty line
  // after them.
  EXPECT_EQ(ReadTextFile(f.head.c_str()),
            "220 100 <100.comp.os@example.invalid>\r\nFrom: b@example.invalid\r\nSubject: os\r\n");
  // The body as the server meant it: a stored ".." is the line ".", and
  // "...." is "..."; the copy goes on to the entry's end line.
  EXPECT_EQ(ReadTextFile(f.article.c_str()), "in comp.os\r\n.\r\n...\r\nlast\r\n");

  ASSERT_TRUE(f.extract("comp.os.os2", "100"));
  EXPECT_EQ(ReadTextFile(f.article.c_str()), "in comp.os.os2\r\n");
}

TEST(OfflineArticle, AnArticleNotThereLeavesTheArticleFileEmptyAndTheHeadAlone) {
  const struct {
    const char* name;
    bool writeFile;
    const char *group, *number;
  } cases[] = {
      {"no offline file", false, "tw.a", "1"},
      {"another number", true, "tw.a", "2"},
      {"a group whose name begins alike", true, "tw", "1"},
      {"a number text that is no number", true, "tw.a", "1x"},
      {"no number text", true, "tw.a", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineFiles f;
    if (c.writeFile) WriteTextFile(f.off.c_str(), Entry("tw.a", 1) + Entry("tw.b", 2));
    // Both files start with text, so one left alone can be told from one that was emptied. After a
    // miss the head still shows the earlier article, so a caller has to go by the result.
    WriteTextFile(f.head.c_str(), "earlier head\r\n");
    WriteTextFile(f.article.c_str(), "earlier article\r\n");
    EXPECT_FALSE(f.extract(c.group, c.number));
    EXPECT_EQ(ReadTextFile(f.article.c_str()), "");
    EXPECT_EQ(ReadTextFile(f.head.c_str()), "earlier head\r\n");
  }
}

TEST(OfflineArticle, AnEntryCutShortGivesWhatThereIs) {
  // A cut entry still counts as found. Its last line gets no line end added, and a stuffed dot is
  // still undone: "..sec" gives ".sec". In the last case the dot line ends the entry inside its
  // header, so the article is empty and entry 6 is not read into it.
  const struct {
    const char* name;
    std::string tail;
    const char *head, *article;
  } cases[] = {
      {"cut in the body", "Subject: s\r\n\r\nfirst\r\n..sec",
       "220 5 <5@x>\r\nSubject: s\r\n", "first\r\n.sec"},
      {"cut in the header", "Subject: s\r\nFrom: a", "220 5 <5@x>\r\nSubject: s\r\nFrom: a", ""},
      {"ended before its empty line", "Subject: s\r\n.\r\n" + Entry("tw.a", 6),
       "220 5 <5@x>\r\nSubject: s\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineFiles f;
    WriteTextFile(f.off.c_str(), "Tidewell-newsgroup: tw.a\r\n220 5 <5@x>\r\n" + c.tail);
    ASSERT_TRUE(f.extract("tw.a", "5"));
    EXPECT_EQ(ReadTextFile(f.head.c_str()), c.head);
    EXPECT_EQ(ReadTextFile(f.article.c_str()), c.article);
  }
}

TEST(OfflineArticle, TheWorkersCallWritesTheFilesOfTheCurrentDirectoryAndSoundsTheTone) {
  AppSandbox sandbox;
  ostest::SetSilentBeeps(true);
  ostest::ClearBeeps();
  WriteTextFile("tidewell.off", Entry("tw.a", 1));
  extractOfflineArticle("tw.a", "2");
  // A miss makes no sound; the extraction that succeeds below sounds one tone of 100 Hz for 100
  // ms.
  EXPECT_TRUE(ostest::Beeps().empty());
  extractOfflineArticle("tw.a", "1");
  EXPECT_EQ(ReadTextFile("article.txt"), "body\r\n");
  ASSERT_EQ(ostest::Beeps().size(), 1u);
  EXPECT_EQ(ostest::Beeps()[0].frequencyHz, 100u);
  EXPECT_EQ(ostest::Beeps()[0].ms, 100u);
  ostest::SetSilentBeeps(false);
}

}  // namespace
