// user.lst of any bytes: the table's limits hold, and after one rewrite the
// file reads back and rewrites to the same bytes (carried lines included).
#include <cstring>

#include "data/user_table.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("user.lst");
  fuzz::Write(in, data, size);
  fuzz::Check(ReadUserList(in.c_str()), "the file reads");
  fuzz::Check(userCount >= 0 && userCount <= kMaxUsers, "user count in range");
  for (int i = 0; i < userCount; ++i)
    fuzz::Check(std::strlen(UserTable[i].name) < kUserFieldBytes &&
                    std::strlen(UserTable[i].directory) < kUserFieldBytes,
                "fields fit");
  fuzz::CheckRewriteIsStable([](const char* f) { return ReadUserList(f); },
                             [](const char* f) { return WriteUserList(f); });
  return 0;
}
