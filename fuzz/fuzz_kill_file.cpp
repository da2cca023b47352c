// tidewell.kil of any bytes: no pattern is longer than a read piece, the
// patterns written read back as written (a long one as its beginning, cut to
// the pattern length; none ends the file early), and after one rewrite the
// file reads back and rewrites to the same bytes.
#include "articles/kill_file.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("tidewell.kil");
  fuzz::Write(in, data, size);
  std::vector<std::string> read = ReadKillFile(in.c_str()), patterns;
  for (const std::string& p : read) {
    fuzz::Check(p.size() <= static_cast<std::size_t>(kKillFileLineChars), "a pattern fits a read piece");
    // One written as the end line is left out by the writer.
    if (KillPatternAsWritten(p) != ".") patterns.push_back(p);
  }
  const std::string once = fuzz::Path("once");
  fuzz::Check(WriteKillFile(once.c_str(), patterns), "the patterns write");
  const std::vector<std::string> back = ReadKillFile(once.c_str());
  fuzz::Check(back.size() == patterns.size(), "every written pattern reads back as one");
  for (std::size_t i = 0; i < back.size(); ++i) {
    fuzz::Check(back[i].size() <= kKillPatternChars, "a written pattern is cut to its length");
    fuzz::Check(patterns[i].compare(0, back[i].size(), back[i]) == 0, "a written pattern begins the one read");
    if (patterns[i].size() <= kKillPatternChars)
      fuzz::Check(back[i] == patterns[i], "a pattern that fits reads back whole");
  }
  fuzz::CheckRewriteIsStable(
      [&patterns](const char* f) {
        patterns = ReadKillFile(f);
        return true;
      },
      [&patterns](const char* f) { return WriteKillFile(f, patterns); });
  return 0;
}
