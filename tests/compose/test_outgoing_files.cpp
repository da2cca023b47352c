// The entries a send writes: post.txt and mail.txt letter for letter, the
// dots stuffed, the queue kept whole when it cannot be written.
#include "compose/outgoing_files.h"
#include "compose_temp_dir.h"
#include "support/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace {

using twtest::ReadTextFile;

// The body has a dot in each position that matters: alone on a line, in front of text, inside a
// line and doubled at the start. Its last line has no line end, so the writers must add one.
OutgoingMessage Sample() {
  OutgoingMessage m;
  m.organization = "Example Org";
  m.emailAddress = "ann@example.org";
  m.realName = "Ann Example";
  m.newsgroups = "tw.test.post, tw.test.other";
  m.subject = "Hello";
  m.emailTo = "bob@example.org";
  m.body = "line one\r\n.\r\n.x\r\nmiddle . dot\r\n..two";
  return m;
}

// A dot at the start of a line is doubled: "." becomes "..", ".x" becomes "..x" and "..two"
// becomes "...two", while the dot inside a line stays single. Unstuffed, the lone dot would end
// the text at the server.
const char kStuffedBody[] = "line one\r\n..\r\n..x\r\nmiddle . dot\r\n...two";

TEST(OutgoingFiles, PostEntryLetterForLetter) {
  OutgoingMessage m = Sample();
  EXPECT_EQ(PostEntryText(m),
            std::string("Organization: Example Org\r\n"
                        "From: ann@example.org (Ann Example)\r\n"
                        "Newsgroups: tw.test.post,tw.test.other\r\n"
                        "Subject: Hello\r\n"
                        "Distribution: world\r\n"
                        "X-Newsreader: TideWell For Linux V0.99b35 - Final\r\n"
                        "\r\n"
                        "\r\n") +
                kStuffedBody + "\r\n.\r\n");
  m.local = true;
  m.references = "<a@x> <b@x>";
  m.organization.clear();
  const std::string local = PostEntryText(m);
  // rfind with position 0 matches at the very start alone, so From must be the first header once
  // the organization is empty.
  EXPECT_EQ(local.rfind("From: ", 0), 0u) << "no empty Organization header";
  EXPECT_NE(local.find("\r\nDistribution: local\r\n"), std::string::npos);
  EXPECT_NE(local.find("Final\r\nReferences: <a@x> <b@x>\r\n\r\n\r\n"), std::string::npos);
}

TEST(OutgoingFiles, MailLetterForLetter) {
  OutgoingMessage m = Sample();
  m.inReplyTo = "<c@x>";
  EXPECT_EQ(MailText(m), std::string("From: ann@example.org (Ann Example)\r\n"
                                     "To: bob@example.org\r\n"
                                     "Subject: Hello\r\n"
                                     "In-Reply-To: <c@x>\r\n"
                                     "X-Newsreader: TideWell For Linux V0.99b35 - Final\r\n"
                                     "\r\n"
                                     "\r\n") +
                             kStuffedBody + "\r\n.\r\n");
}

TEST(OutgoingFiles, ALineBreakInAFieldStaysInsideItsHeader) {
  OutgoingMessage m = Sample();
  // The CR and the LF each become a blank, which gives the two blanks in the expected line. Kept
  // as a line break, the rest of the subject would become a header of its own.
  m.subject = "Hi\r\nNewsgroups: alt.evil";
  EXPECT_NE(PostEntryText(m).find("Subject: Hi  Newsgroups: alt.evil\r\n"), std::string::npos);
}

TEST(OutgoingFiles, EntriesAreAddedBehindTheQueueAndMailIsReplaced) {
  ComposeTempDir dir;
  OutgoingMessage first = Sample(), second = Sample();
  second.subject = "Second";
  ASSERT_TRUE(AppendPostEntry(first, "post.txt"));
  ASSERT_TRUE(AppendPostEntry(second, "post.txt"));
  // ReadTextFile gives the lines back as they were before storing, so the raw bytes are looked at
  // separately: 25 characters of the first header and CR CR LF make the 28 compared below.
  EXPECT_EQ(ReadTextFile("post.txt"), PostEntryText(first) + PostEntryText(second));
  // On disk each line carries the CR of its text before the stored CR LF.
  EXPECT_EQ(dir.bytes("post.txt").substr(0, 28), "Organization: Example Org\r\r\n");

  ASSERT_TRUE(WriteMailFile(first, "mail.txt"));
  // The second write must leave nothing of the first, unlike the queue above, where both entries
  // remain in order.
  ASSERT_TRUE(WriteMailFile(second, "mail.txt"));
  EXPECT_EQ(ReadTextFile("mail.txt"), MailText(second));
}

TEST(OutgoingFiles, FilesThatCannotBeWrittenAreReportedAndLeftAlone) {
  ComposeTempDir dir;
  // A directory in place of each file makes the write fail, and it must survive the attempt.
  std::filesystem::create_directory(dir.file("post.txt"));
  std::filesystem::create_directory(dir.file("mail.txt"));
  EXPECT_FALSE(AppendPostEntry(Sample(), "post.txt"));
  EXPECT_FALSE(WriteMailFile(Sample(), "mail.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("post.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("mail.txt")));
  // The two directories are the only entries allowed, so a count of 2 also rules out a
  // half-written helper file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary left";
}

}  // namespace
