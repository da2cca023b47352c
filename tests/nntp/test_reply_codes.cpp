// The reply tests judge only the start of a line (digit prefixes) or its
// leading number; each row is a line a server may send and what it means.
#include "nntp/reply_codes.h"

#include <gtest/gtest.h>

using namespace nntp;

namespace {

struct Row {
  const char* line;
  bool expected;
};

// Uses EXPECT, so one wrong row doesn't hide the rest. The message names the test and the line, as
// the source position is the same for all rows.
void Check(bool (*test)(const char*), const char* name, std::initializer_list<Row> rows) {
  for (const Row& r : rows) EXPECT_EQ(test(r.line), r.expected) << name << " on \"" << r.line << "\"";
}

}  // namespace

TEST(ReplyTests, PrefixTestsLookOnlyAtTheLeadingCharacters) {
  // All three digits must stand at the very start: "20" is too short, and a blank before the 200
  // spoils the match.
  Check(IsPostingGreeting, "posting greeting",
        {{"200 news.example ready\r\n", true}, {"201 no posting\r\n", false},
         {"20", false}, {"", false}, {"400 go away\r\n", false}, {" 200 x\r\n", false}});
  // The first digit alone decides, so even a bare "2" counts as ready.
  Check(IsReadyGreeting, "ready greeting",
        {{"200 ready\r\n", true}, {"201 no posting\r\n", true}, {"2", true},
         {"400 service unavailable\r\n", false}, {"502 access denied\r\n", false}, {"", false}});
  Check(IsGroupSelected, "group reply",
        {{"211 3 1 3 tw.test\r\n", true}, {"411 no such group\r\n", false},
         {"480 authentication required\r\n", false}, {"", false}});
  // Both 221 and 222 announce data, but a lone "2" is too short to tell.
  Check(IsDataFollowing, "xhdr/head reply",
        {{"221 subject fields follow\r\n", true}, {"222 body\r\n", true},
         {"211 group\r\n", false}, {"2", false}, {"423 no such article\r\n", false}});
  Check(IsArticleFound, "stat reply",
        {{"223 5 <id@x> status\r\n", true}, {"423 no such article\r\n", false},
         {"430 no such id\r\n", false}});
  // The full code counts here: 341 and the shortened "34" are no leave to send the article.
  Check(IsSendArticle, "post reply",
        {{"340 send article\r\n", true}, {"440 posting not allowed\r\n", false},
         {"341 not the go-ahead\r\n", false}, {"34", false}, {"3", false}, {"", false}});
  // An empty line is not taken for a refused post; only the 441 is.
  Check(IsPostFailed, "reply after a post",
        {{"441 posting failed\r\n", true}, {"240 article posted\r\n", false},
         {"", false}});
}

TEST(ReplyTests, LoginIsRefusedBy500To509AndBy481Only) {
  // This test reads the whole leading number instead of a prefix. That is why "5021" is not a 502,
  // why leading blanks do no harm, and why -502 lies outside the range.
  Check(IsLoginRefused, "authinfo pass reply",
        {{"500 what?\r\n", true}, {"502 access denied\r\n", true},
         {"503 not supported\r\n", true}, {"509 x\r\n", true},
         {"481 authentication failed\r\n", true},
         {"281 welcome\r\n", false}, {"381 more\r\n", false}, {"482 out of sequence\r\n", false},
         {"510 x\r\n", false}, {"499 x\r\n", false}, {"5021 x\r\n", false},
         {"  502 leading blanks\r\n", true}, {"-502\r\n", false},
         {"", false}, {"no number\r\n", false}});
}

TEST(ReplyTests, GroupReplyNumbersAreParsedInOrderAsFarAsTheyGo) {
  // The result is how many numbers were read, 0 to 4, and the fields after them stay 0: "211 5"
  // gives 2 and {211, 5, 0, 0}. A number too large for a long becomes LONG_MAX and still counts as
  // found.
  const struct {
    const char* line;
    int found;
    GroupReply want;
  } cases[] = {
      {"211 1234 3000 4233 comp.os.os2\r\n", 4, {211, 1234, 3000, 4233}},
      {"211 0 0 0 tw.empty\r\n", 4, {211, 0, 0, 0}},
      {"211 5\r\n", 2, {211, 5, 0, 0}},
      {"411 no such group\r\n", 1, {411, 0, 0, 0}},
      {"480 authentication required\r\n", 1, {480, 0, 0, 0}},
      {"garbage\r\n", 0, {0, 0, 0, 0}},
      {"", 0, {0, 0, 0, 0}},
      {"211 2 4000000000 4294967295 big\r\n", 4, {211, 2, 4000000000L, 4294967295L}},
      {"211 1 1 999999999999999999999999 huge\r\n", 4, {211, 1, 1, LONG_MAX}},
  };
  for (const auto& c : cases) {
    // A new reply for each row, so no number from an earlier line can pass for one of this line.
    GroupReply got;
    EXPECT_EQ(ParseGroupReply(c.line, got), c.found) << c.line;
    EXPECT_EQ(got.code, c.want.code) << c.line;
    EXPECT_EQ(got.count, c.want.count) << c.line;
    EXPECT_EQ(got.low, c.want.low) << c.line;
    EXPECT_EQ(got.high, c.want.high) << c.line;
  }
}

TEST(ReplyTests, OnlyAWholeGroupReplyWithArticleNumbersIsARange) {
  // A range needs the code 211, all four numbers, none of them negative, and a high number of at
  // most 2147483647. An empty group may have its high one below its low, as in 4234 and 4233, but
  // 900 and 100 are refused.
  const struct {
    const char* line;
    bool range;
  } cases[] = {
      {"211 1234 3000 4233 comp.os.os2\r\n", true},
      {"211 0 0 0 tw.empty\r\n", true},
      {"211 0 4234 4233 tw.expired\r\n", true},
      {"211 1 2147483647 2147483647 tw.last\r\n", true},
      {"211 6 101\r\n", false},
      {"211 5 1 -9223372036854775808\r\n", false},
      {"211 5 -3 10\r\n", false},
      {"211 2 1 2147483648\r\n", false},
      {"211 5 900 100\r\n", false},
      {"411 1 2 3\r\n", false},
  };
  for (const auto& c : cases) {
    GroupReply got;
    // The count goes along with the reply, because a number that is missing and a 0 that was sent
    // both leave 0 in the field.
    const int found = ParseGroupReply(c.line, got);
    EXPECT_EQ(IsGroupRange(got, found), c.range) << c.line;
  }
}

TEST(ReplyTests, OnlyALoneDotEndsAMultiLineReply) {
  // NNTP doubles a dot that starts a line of text, so ".." is data and not the end. The line end
  // may be CR LF, a bare LF or absent, but a blank after the dot makes it an ordinary line.
  Check(IsTerminatorLine, "terminator",
        {{".\r\n", true}, {".\n", true}, {".", true},
         {"..\r\n", false}, {"..stuffed\r\n", false}, {". \r\n", false},
         {".x\r\n", false}, {"", false}, {"3 .\r\n", false}});
}
