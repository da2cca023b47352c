// NNTP reply codes and the tests the workers apply to a reply line.
//
// A reply is judged either by its first characters or by its leading number,
// never by both. The character tests look only at the start of the line, so
// "2xx" tests accept every 2xx code and anything that merely begins with the
// digit; the numeric tests parse the number the way the C library does
// (leading blanks and a sign allowed, 0 when there is no number).
#pragma once
#include <cstring>

namespace nntp {

// A reply line with its CR LF; a longer line arrives in pieces of 999 bytes.
constexpr int kReplyLineBytes = 1000;

enum ReplyCode : int {
  kReplyCapabilityList = 101,
  kReplyReadyPostingAllowed = 200,
  kReplyReadyNoPosting = 201,
  kReplyGroupSelected = 211,
  kReplyListFollows = 215,
  kReplyHeadFollows = 221,
  kReplyBodyFollows = 222,
  kReplyArticleExists = 223,
  kReplyOverviewFollows = 224,
  kReplyArticlePosted = 240,
  kReplyAuthAccepted = 281,
  kReplySendArticle = 340,
  kReplyPasswordRequired = 381,
  kReplyContinueWithTls = 382,
  kReplyNoSuchGroup = 411,
  kReplyNoGroupSelected = 412,
  kReplyNoArticleSelected = 420,
  kReplyNoSuchArticleNumber = 423,
  kReplyNoSuchArticleId = 430,
  kReplyPostingNotAllowed = 440,
  kReplyPostingFailed = 441,
  kReplyAuthRequired = 480,
  kReplyAuthRejected = 481,
  kReplyAuthOutOfSequence = 482,
  kReplyUnknownCommand = 500,
  kReplySyntaxError = 501,
  kReplyAccessDenied = 502,
  kReplyNotSupported = 503,
};

inline bool ReplyStartsWith(const char* line, const char* prefix) {
  return line && std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// The leading decimal number of a reply, 0 when there is none. Digits beyond
// what a reply code can hold are ignored rather than overflowing.
int ReplyNumber(const char* line);

// Greeting "200": the server is ready and posting is allowed. Only this
// greeting counts as a full connection for the Connected flag.
inline bool IsPostingGreeting(const char* line) { return ReplyStartsWith(line, "200"); }
// Any greeting beginning with "2": the server is ready.
inline bool IsReadyGreeting(const char* line) { return ReplyStartsWith(line, "2"); }
// Group reply beginning with "2": the group was selected.
inline bool IsGroupSelected(const char* line) { return ReplyStartsWith(line, "2"); }
// XHDR and HEAD replies beginning with "22": data lines follow.
inline bool IsDataFollowing(const char* line) { return ReplyStartsWith(line, "22"); }
// STAT reply beginning with "2": the article exists.
inline bool IsArticleFound(const char* line) { return ReplyStartsWith(line, "2"); }
// POST reply beginning with "340": send the article. Only 340 asks for it;
// after another 34x the text would go to a server that did not ask for it,
// which reads its lines as commands.
inline bool IsSendArticle(const char* line) { return ReplyStartsWith(line, "340"); }
// Reply after a posted article beginning with "4": the post failed.
inline bool IsPostFailed(const char* line) { return ReplyStartsWith(line, "4"); }

// AUTHINFO PASS reply: codes 500 to 509 (number / 10 == 50) refuse the login.
// 481 says the name or password was wrong, so it refuses the login too; the
// other codes (281, 381, 482 included) let the worker go on.
inline bool IsLoginRefusedCode(int code) {
  return code / 10 == 50 || code == kReplyAuthRejected;
}
inline bool IsLoginRefused(const char* line) { return IsLoginRefusedCode(ReplyNumber(line)); }

// The numbers of a group reply: code, estimated count, lowest, highest.
struct GroupReply {
  int code = 0;
  long count = 0;
  long low = 0;
  long high = 0;
};
// Parses as many of the four numbers as the line holds, in order; returns
// how many were found. Fields not found stay 0.
int ParseGroupReply(const char* line, GroupReply& out);

// Article numbers are 1 to 2^31 - 1.
constexpr long kHighestArticleNumber = 2147483647L;

// Whether a parsed group reply (ParseGroupReply found `found` numbers) is a
// whole "211 count low high" whose numbers may be used: none negative, none
// past the highest article number, and low no more than one past high
// unless the group is empty. Anything else may neither change read marks nor
// bound a range of articles.
bool IsGroupRange(const GroupReply& reply, int found);

// The line that ends a multi-line reply: a lone "." before the line end.
inline bool IsTerminatorLine(const char* line) {
  return line && line[0] == '.' &&
         (line[1] == '\0' || std::strcmp(line + 1, "\r\n") == 0 || std::strcmp(line + 1, "\n") == 0);
}

}  // namespace nntp
