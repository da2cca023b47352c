// Parsing the numbers at the start of a reply line.
#include "nntp/reply_codes.h"

#include "data/text_lines.h"

#include <climits>
#include <initializer_list>

namespace nntp {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one decimal number at p like scanf's %ld: blanks, an optional sign,
// digits. Saturates instead of overflowing. False when no digit follows.
bool NextNumber(const char*& p, long& value) {
  const char* s = p;
  while (IsWordBreak(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (!IsDigit(*s)) return false;
  long v = 0;
  for (; IsDigit(*s); ++s) {
    int d = *s - '0';
    v = v > (LONG_MAX - d) / 10 ? LONG_MAX : v * 10 + d;
  }
  value = negative ? -v : v;
  p = s;
  return true;
}

int ClampToInt(long v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace

int ReplyNumber(const char* line) {
  long v = 0;
  if (!line || !NextNumber(line, v)) return 0;
  return ClampToInt(v);
}

int ParseGroupReply(const char* line, GroupReply& out) {
  out = GroupReply{};
  if (!line) return 0;
  long v = 0;
  if (!NextNumber(line, v)) return 0;
  out.code = ClampToInt(v);
  long* rest[] = {&out.count, &out.low, &out.high};
  int found = 1;
  for (long* field : rest) {
    if (!NextNumber(line, *field)) break;
    ++found;
  }
  return found;
}

bool IsGroupRange(const GroupReply& reply, int found) {
  if (found != 4 || reply.code != kReplyGroupSelected) return false;
  for (long n : {reply.count, reply.low, reply.high})
    if (n < 0 || n > kHighestArticleNumber) return false;
  return reply.low <= reply.high + 1 || reply.count == 0;
}

}  // namespace nntp
