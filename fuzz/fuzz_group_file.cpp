// group.sub of any bytes: the tables' limits hold, and after one rewrite the
// file reads back to the same table and rewrites to the same bytes.
#include "data/subscribed_table.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("group.sub");
  fuzz::Write(in, data, size);
  fuzz::Check(ReadGroupFile(in.c_str()), "the file reads");
  fuzz::Check(subscribedCount >= 0 && subscribedCount <= kMaxSubscribedGroups, "group count in range");
  for (int i = 0; i < subscribedCount; ++i)
    fuzz::Check(SubscribedTable[i].readMarkCount >= 0 && SubscribedTable[i].readMarkCount <= kMaxReadMarks,
                "mark count in range");
  fuzz::CheckRewriteIsStable([](const char* f) { return ReadGroupFile(f); },
                             [](const char* f) { return WriteGroupFile(f); });
  return 0;
}
