// What the compose window opens with: the reply's subject, the "wrote:" line,
// the quote in pieces, the empty lines and the signature; the follow-up's
// References from head.txt.
#include "compose/compose_content.h"
#include "compose_temp_dir.h"
#include "support/program_files.h"

#include <gtest/gtest.h>

namespace {

using twtest::WriteTextFile;

// The quote is made in pieces of at most 255 characters, each with its own ">", so the line of 300
// becomes 255 and 45. An empty line is quoted as a bare ">", and the signature's plain line ends
// become CR LF.
TEST(ComposeContent, ReplyQuotesTheArticleUnderTheWroteLineAndEndsWithTheSignature) {
  ComposeTempDir dir;
  // article.txt keeps the server's CR before each line end.
  WriteTextFile("article.txt", "Hello world\r\n\r\n" + std::string(300, 'x') + "\r\n.dot\r\n");
  WriteTextFile("tidewell.sig", "-- \nAnn Example\n");
  const std::string body =
      InitialBody(ComposeReply, "ann@example.org (Ann)", "article.txt", "tidewell.sig");
  EXPECT_EQ(body,
            "ann@example.org (Ann) wrote:\r\n"
            "\r\n"
            ">Hello world\r\n"
            ">\r\n"
            ">" + std::string(255, 'x') + "\r\n"
            ">" + std::string(45, 'x') + "\r\n"
            ">.dot\r\n"
            "\r\n"
            "\r\n"
            "-- \r\n"
            "Ann Example\r\n");
}

TEST(ComposeContent, NewMessageIsTwoEmptyLinesAndTheSignature) {
  ComposeTempDir dir;
  WriteTextFile("article.txt", "not quoted\r\n");
  // No signature file exists yet at this call, so the two empty lines stand alone. The article.txt
  // written above must not show up in a new message.
  EXPECT_EQ(InitialBody(ComposeNew, "", "article.txt", "tidewell.sig"), "\r\n\r\n");
  WriteTextFile("tidewell.sig", "Bye\n");
  EXPECT_EQ(InitialBody(ComposeNew, "", "article.txt", "tidewell.sig"), "\r\n\r\nBye\r\n");
}

// The line end after exactly 255 characters must not count as another piece, which would put a
// bare ">" between the two quoted lines.
TEST(ComposeContent, ALineFillingAPieceExactlyIsQuotedOnce) {
  ComposeTempDir dir;
  WriteTextFile("article.txt", std::string(255, 'y') + "\nnext\n");
  EXPECT_EQ(InitialBody(ComposeReply, "A", "article.txt", "none.sig"),
            "A wrote:\r\n\r\n>" + std::string(255, 'y') + "\r\n>next\r\n\r\n\r\n");
}

// The colon makes the prefix, in either case and with or without a blank after it: "Re:Another
// topic" stays as it is, while "Reply policy" gets a prefix. Prefixes already there are not
// merged.
TEST(ComposeContent, ReplySubjectDropsTheBlankAndAddsOneReplyPrefix) {
  const std::pair<const char*, const char*> cases[] = {
      {" Hello", "Re: Hello"},
      {" Re: Hello", "Re: Hello"},
      {" RE: re: Hello", "RE: re: Hello"},
      {" Re:Another topic", "Re:Another topic"},
      {" Reply policy", "Re: Reply policy"},
      {"", "Re: "},
  };
  for (const auto& [stored, shown] : cases) {
    EXPECT_EQ(ReplySubject(stored), shown) << stored;
  }
}

TEST(ComposeContent, FollowUpReferencesComeFromTheRepliedArticlesHeader) {
  ComposeTempDir dir;
  WriteTextFile("head.txt",
                "221 12 <c@x> head\r\n"
                "From: ann@example.org\r\n"
                "References: <a@x>\r\n"
                "\t<b@x>\r\n"
                "Message-ID: <c@x>\r\n"
                ".\r\n");
  ReplyHeader header;
  // The number in the first line of head.txt, here 12, must match the article asked for.
  EXPECT_FALSE(ReadReplyHeader("head.txt", "13", header)) << "head.txt of another article";
  ASSERT_TRUE(ReadReplyHeader("head.txt", "12", header));
  EXPECT_EQ(header.messageId, "<c@x>");
  EXPECT_EQ(FollowUpReferences(header), "<a@x> <b@x> <c@x>");

  WriteTextFile("head.txt", "221 5 <only@x>\r\nMessage-ID: <only@x>\r\n.\r\n");
  // The same header object is filled again: references left from article 12 would show up before
  // <only@x>.
  ASSERT_TRUE(ReadReplyHeader("head.txt", "5", header));
  EXPECT_EQ(FollowUpReferences(header), "<only@x>");
}

TEST(ComposeContent, OverlongReferencesKeepTheFirstAndTheNewest) {
  ReplyHeader header;
  header.messageId = "<new@x>";
  // The 60 ids with their blanks come to 1970 characters, well over the limit of 900, so some in
  // the middle have to go.
  for (int i = 0; i < 60; ++i) header.references += "<" + std::to_string(i) + "-long-message-id@example.org> ";
  const std::string refs = FollowUpReferences(header);
  EXPECT_LE(refs.size(), 900u);
  // With a start position of 0, rfind can match only at the very beginning.
  EXPECT_EQ(refs.rfind("<0-long-message-id@example.org> ", 0), 0u);
  EXPECT_NE(refs.find("<59-long-message-id@example.org> <new@x>"), std::string::npos);
}

}  // namespace
