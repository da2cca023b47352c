// news.rc of any bytes: after one rewrite the settings read back and rewrite
// to the same bytes.
#include "data/settings.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("news.rc"), once = fuzz::Path("once.rc"),
                    twice = fuzz::Path("twice.rc");
  fuzz::Write(in, data, size);
  Settings record;
  LoadSettings(record, in.c_str());
  fuzz::Check(SaveSettings(record, once.c_str()), "the settings write");
  Settings again;
  fuzz::Check(LoadSettings(again, once.c_str()), "the rewrite reads");
  fuzz::Check(SaveSettings(again, twice.c_str()), "the settings write again");
  fuzz::Check(fuzz::Read(once) == fuzz::Read(twice), "a rewrite reads back to the same file");
  return 0;
}
