// news.rc of any bytes: after one rewrite the settings read back and rewrite
// to the same bytes.
#include "data/settings.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("news.rc");
  fuzz::Write(in, data, size);
  Settings record;
  LoadSettings(record, in.c_str());
  // Read back into a fresh record, so no field survives from the input's.
  fuzz::CheckRewriteIsStable(
      [&record](const char* f) {
        record = Settings{};
        return LoadSettings(record, f);
      },
      [&record](const char* f) { return SaveSettings(record, f); });
  return 0;
}
