// tidewell.vwr of any bytes: after one rewrite the browser and its
// parameters read back and rewrite to the same bytes.
#include "data/settings.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("tidewell.vwr");
  fuzz::Write(in, data, size);
  Settings record;
  fuzz::Check(ReadViewersFile(record, in.c_str()), "the file reads");
  fuzz::CheckRewriteIsStable(
      [&record](const char* f) {
        record = Settings{};
        return ReadViewersFile(record, f);
      },
      [&record](const char* f) { return WriteViewersFile(record, f); });
  return 0;
}
