// group.sub of any bytes: the tables' limits hold, and after one rewrite the
// file reads back to the same table and rewrites to the same bytes.
#include "data/subscribed_table.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("group.sub"), once = fuzz::Path("once.sub"),
                    twice = fuzz::Path("twice.sub");
  fuzz::Write(in, data, size);
  fuzz::Check(ReadGroupFile(in.c_str()), "the file reads");
  fuzz::Check(subscribedCount >= 0 && subscribedCount <= kMaxSubscribedGroups, "group count in range");
  for (int i = 0; i < subscribedCount; ++i)
    fuzz::Check(SubscribedTable[i].readMarkCount >= 0 && SubscribedTable[i].readMarkCount <= kMaxReadMarks,
                "mark count in range");
  fuzz::Check(WriteGroupFile(once.c_str()), "the table writes");
  fuzz::Check(ReadGroupFile(once.c_str()), "the rewrite reads");
  fuzz::Check(WriteGroupFile(twice.c_str()), "the table writes again");
  fuzz::Check(fuzz::Read(once) == fuzz::Read(twice), "a rewrite reads back to the same file");
  return 0;
}
