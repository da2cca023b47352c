// A server's status line of any bytes: the numbers parse without overflow,
// and a line taken as a group range holds only article numbers.
#include <string>

#include "fuzz/fuzz_file.h"
#include "nntp/reply_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  nntp::ReplyNumber(line.c_str());
  nntp::IsTerminatorLine(line.c_str());
  nntp::GroupReply reply;
  const int found = nntp::ParseGroupReply(line.c_str(), reply);
  fuzz::Check(found >= 0 && found <= 4, "at most four numbers");
  if (nntp::IsGroupRange(reply, found)) {
    fuzz::Check(found == 4 && reply.code == nntp::kReplyGroupSelected, "a whole 211 reply");
    for (long n : {reply.count, reply.low, reply.high})
      fuzz::Check(n >= 0 && n <= nntp::kHighestArticleNumber, "article numbers");
  }
  return 0;
}
