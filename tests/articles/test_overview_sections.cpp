// An overview reply turned into the header file's three sections: fields in
// the standard and in other orders, empty fields, lines with fewer fields
// than the format, full fields, lines longer than one read, a reply cut off,
// and the References kept beside the sections.
#include "articles/overview_sections.h"
#include "support/app_sandbox.h"
#include "support/program_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An empty reply still gives the three headings, in the order subject, from, lines, each closed by
// a lone dot.
const std::string kEmptySections =
    "221 subject fields follow\r\n.\r\n221 from fields follow\r\n.\r\n221 lines fields follow\r\n.\r\n";

// The header file written from `pieces` (each as one read gives it).
std::string Convert(const nntp::OverviewFormat& format, const std::vector<std::string>& pieces,
                    ArticleReferences* references = nullptr) {
  {
    // The inner block ends the lives of the sections and of the file they write to before the text
    // is read back below. The sections are declared after the file, so they go first.
    TextFile out("header.txt", TextFile::Write);
    OverviewSections sections(format, out, references);
    for (const std::string& p : pieces) sections.take(p);
    // A last line without a line end is complete only once the caller says that no more pieces
    // come, so finish must follow the last take.
    sections.finish();
  }
  return twtest::ReadTextFile("header.txt");
}

// Each string stands for one line of the server's format list. Its place in the list decides the
// field: the first names the field right after the article number, which the list itself leaves
// out.
nntp::OverviewFormat Format(const std::vector<const char*>& lines) {
  nntp::OverviewFormatReader reader;
  for (const char* line : lines) reader.add(line);
  return reader.format();
}

class OverviewSectionsTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so the sandbox is in place before the test
  // body writes its header.txt and goes away after it.
  AppSandbox sandbox_;
};

}  // namespace

// Fields count from 0, the article number, so the default format has the line count in field 7.
// The empty References of article 3000 still takes its place between two tabs: skipping it would
// make the Xref text field 7 instead of the 4.
TEST_F(OverviewSectionsTest, EachLineGivesOneLineInEverySection) {
  const std::vector<std::string> reply = {
      "3000\tHello\tAlice <a@example.com>\tMon, 02 Jan 2006\t<a@x>\t\t302\t4\tXref: h g:3000\r\n",
      "3001\tRe: Hello\tbob@example.net (Bob)\tMon, 02 Jan 2006\t<b@x>\t<a@x>\t324\t12\r\n",
  };
  EXPECT_EQ(Convert(nntp::DefaultOverviewFormat(), reply),
            "221 subject fields follow\r\n3000 Hello\r\n3001 Re: Hello\r\n.\r\n"
            "221 from fields follow\r\n3000 Alice <a@example.com>\r\n3001 bob@example.net (Bob)\r\n.\r\n"
            "221 lines fields follow\r\n3000 4\r\n3001 12\r\n.\r\n");
  EXPECT_EQ(Convert(nntp::DefaultOverviewFormat(), {}), kEmptySections);
}

// An article gets its line in all three sections even when a field is empty or absent, so the
// sections stay equally long. The blank after the number stays too, as in "9 " for a line holding
// nothing but the number. In the last case one of the two leading dots goes, which leaves ".10" as
// the number.
TEST_F(OverviewSectionsTest, EmptyAndMissingFieldsGiveTheNumberAndABlank) {
  const struct {
    const char* line;
    const char* sections;
  } cases[] = {
      {"7\t\tCarol\tdate\t<c@x>\t\t10\t3\r\n",
       "221 subject fields follow\r\n7 \r\n.\r\n221 from fields follow\r\n7 Carol\r\n.\r\n"
       "221 lines fields follow\r\n7 3\r\n.\r\n"},
      // Fewer fields than the format: the count (field 7) is not there.
      {"8\tShort\tDave\r\n",
       "221 subject fields follow\r\n8 Short\r\n.\r\n221 from fields follow\r\n8 Dave\r\n.\r\n"
       "221 lines fields follow\r\n8 \r\n.\r\n"},
      {"9\r\n",
       "221 subject fields follow\r\n9 \r\n.\r\n221 from fields follow\r\n9 \r\n.\r\n"
       "221 lines fields follow\r\n9 \r\n.\r\n"},
      // A line end without its carriage return, and a doubled leading dot.
      {"..10\tDots\tEve\td\tm\tr\t1\t2\n",
       "221 subject fields follow\r\n.10 Dots\r\n.\r\n221 from fields follow\r\n.10 Eve\r\n.\r\n"
       "221 lines fields follow\r\n.10 2\r\n.\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(nntp::DefaultOverviewFormat(), {c.line}), c.sections) << c.line;
}

// The first case lists From, Lines, Subject, so Hello is taken from field 3, yet the sections
// still come out as subject, from, lines. The format changes where a value is read, not the order
// of the output.
TEST_F(OverviewSectionsTest, TheFormatDecidesWhichFieldIsWhich) {
  const struct {
    std::vector<const char*> format;
    const char* line;
    const char* sections;
  } cases[] = {
      {{"From:", "Lines:", "Subject:"}, "5\tAlice\t4\tHello\r\n",
       "221 subject fields follow\r\n5 Hello\r\n.\r\n221 from fields follow\r\n5 Alice\r\n.\r\n"
       "221 lines fields follow\r\n5 4\r\n.\r\n"},
      {{"Subject:", "From:", "Date:", "Message-ID:", "References:", "Bytes:", "Lines:", "Xref:full"},
       "6\tHi\tBob\td\t<m@x>\t\t99\t17\tXref: h g:6\r\n",
       "221 subject fields follow\r\n6 Hi\r\n.\r\n221 from fields follow\r\n6 Bob\r\n.\r\n"
       "221 lines fields follow\r\n6 17\r\n.\r\n"},
      // A full field loses its header name.
      {{"Subject:", "From:", "Lines:full"}, "7\tHi\tBob\tLines: 23\r\n",
       "221 subject fields follow\r\n7 Hi\r\n.\r\n221 from fields follow\r\n7 Bob\r\n.\r\n"
       "221 lines fields follow\r\n7 23\r\n.\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(Format(c.format), {c.line}), c.sections) << c.line;
}

// Both cuts, at 999 and 1998, fall inside the subject, which runs from offset 3 to 2502, so two
// pieces in a row bring no line end. Article 12 ends within its from field: "Gi" and "na" join to
// Gina, and its missing count becomes an empty one.
TEST_F(OverviewSectionsTest, ALineInPiecesIsOneArticleAndACutReplyKeepsWhatArrived) {
  const std::string subject(2500, 's');
  const std::string line = "11\t" + subject + "\tFrank\td\tm\t\t1\t9\r\n";
  const std::string sections = "221 subject fields follow\r\n11 " + subject +
                               "\r\n12 Cut\r\n.\r\n221 from fields follow\r\n11 Frank\r\n12 Gina\r\n.\r\n"
                               "221 lines fields follow\r\n11 9\r\n12 \r\n.\r\n";
  EXPECT_EQ(Convert(nntp::DefaultOverviewFormat(),
                    {line.substr(0, 999), line.substr(999, 999), line.substr(1998), "12\tCut\tGi", "na"}),
            sections);
}

TEST_F(OverviewSectionsTest, ReferencesAreKeptByArticleNumber) {
  ArticleReferences references;
  Convert(nntp::DefaultOverviewFormat(),
          {"1\tHello\tA\td\t<1@x>\t\t1\t1\r\n", "2\tRe: Hello\tB\td\t<2@x>\t<1@x>\t1\t1\r\n",
           "3\tRe: Hello\tC\td\t<3@x>\t<1@x> <2@x>\t1\t1\r\n"},
          &references);
  // Every article is kept with its Message-ID and Date for the threads.
  EXPECT_EQ(references.size(), 3u);
  ArticleThreadFields fields;
  // An assertion that stops the test, since the checks below read what this call fills in.
  ASSERT_TRUE(references.findFields(3, fields));
  EXPECT_EQ(fields.messageId, "<3@x>");
  EXPECT_EQ(fields.date, "d");
  EXPECT_EQ(fields.references, "<1@x> <2@x>");
  // Article 1 is kept but has no references, and article 4 was not in the reply; find gives an
  // empty string for both, so its result alone does not tell them apart.
  EXPECT_EQ(references.find(1), "");
  EXPECT_EQ(references.find(2), "<1@x>");
  EXPECT_EQ(references.find(3), "<1@x> <2@x>");
  EXPECT_EQ(references.find(4), "");
}
