// The offline message file of any bytes: every line read fits the reader's
// buffer, a rewrite that keeps the entries keeps every tag line, and after
// one such rewrite the file rewrites to the same bytes.
#include <cstring>

#include "fuzz/fuzz_file.h"
#include "offline/offline_count.h"
#include "offline/offline_file.h"

namespace {

bool KeepEntries(const char* from, const char* to) {
  // The writer copies the entries of the file it replaces: give it a copy.
  const std::string bytes = fuzz::Read(from);
  fuzz::Write(to, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  OfflineFileWriter out(to, true);
  return out.isOpen() && out.commit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("tidewell.off");
  fuzz::Write(in, data, size);
  {
    OfflineFileReader reader(in.c_str());
    fuzz::Check(reader.isOpen(), "the file opens");
    while (reader.next())
      fuzz::Check(std::strlen(reader.line) < sizeof reader.line, "a line fits the buffer");
  }
  const int tags = CountOfflineTagLines(in.c_str(), nullptr);
  const std::string once = fuzz::Path("once.off"), twice = fuzz::Path("twice.off");
  fuzz::Check(KeepEntries(in.c_str(), once.c_str()), "the entries are kept");
  fuzz::Check(CountOfflineTagLines(once.c_str(), nullptr) == tags, "a rewrite keeps every entry");
  fuzz::Check(KeepEntries(once.c_str(), twice.c_str()), "the entries are kept again");
  fuzz::Check(fuzz::Read(once) == fuzz::Read(twice), "a rewrite reads back to the same file");
  return 0;
}
