#include "articles/kill_file.h"

#include <cstring>

#include "data/text_lines.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

namespace {

// Takes the line end (LF, and a CR before it) off a piece read by gets();
// false when the piece had none, that is when it was cut at the buffer's end
// or is the last piece of a file without a final line end.
bool StripLineEnd(char* piece) {
  const bool ended = EndsLine(piece);
  std::size_t n = std::strlen(piece);
  while (n > 0 && (piece[n - 1] == '\n' || piece[n - 1] == '\r')) piece[--n] = '\0';
  return ended;
}

}  // namespace

std::vector<std::string> ReadKillFile(const char* fileName) {
  std::vector<std::string> patterns;
  TextFile file(fileName, TextFile::Read);
  if (!file) return patterns;
  char piece[kKillFileLineChars + 1];
  bool cutShort = false;
  while (file.gets(piece, sizeof piece)) {
    const bool onlyLineEnd = piece[0] == '\n' || (piece[0] == '\r' && piece[1] == '\n');
    const bool ended = StripLineEnd(piece);
    // The line end of a line that filled the buffer exactly comes on its own;
    // it ends that line and is no empty pattern.
    if (cutShort && onlyLineEnd) {
      cutShort = false;
      continue;
    }
    cutShort = !ended;
    if (std::strcmp(piece, ".") == 0) break;
    patterns.emplace_back(piece);
  }
  return patterns;
}

std::string KillPatternAsWritten(const std::string& pattern) {
  // A cut that ends in CRs drops them: read back they would go with the
  // line end, and the pattern would change from one rewrite to the next.
  std::string cut = pattern.substr(0, kKillPatternChars);
  if (cut.size() < pattern.size())
    while (!cut.empty() && cut.back() == '\r') cut.pop_back();
  return cut;
}

bool WriteKillFile(const char* fileName, const std::vector<std::string>& patterns) {
  TextFileRewrite out(fileName);
  if (!out) return false;
  bool ok = true;
  for (const std::string& p : patterns) {
    const std::string line = KillPatternAsWritten(p);
    // Written as "." it would end the file there, and every pattern after it
    // would be lost at the next start.
    if (line == ".") continue;
    ok = ok && out.puts(line.c_str()) && out.puts("\n");
  }
  ok = ok && out.puts(".\n");
  return ok && out.commit();
}

void LoadKillList(HWND killList, const char* fileName) {
  for (const std::string& p : ReadKillFile(fileName))
    WinSendMsg(killList, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(p.c_str()));
}

bool SaveKillList(HWND killList, const char* fileName) {
  return WriteKillFile(fileName, QueryKillPatterns(killList));
}

bool KillListHolds(HWND killList, const char* pattern) {
  const LONG found = LONGFROMMR(WinSendMsg(killList, LM_SEARCHSTRING,
                                           MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(pattern)));
  return found >= 0;
}

