// Reading and writing the offline message file.
#include "offline/offline_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The length of `text` without its line end (LF or CR LF).
std::size_t WithoutLineEnd(const char* text) {
  std::size_t n = std::strlen(text);
  if (n > 0 && text[n - 1] == '\n') --n;
  // Takes off one LF and then one CR at most, so "abc\r\n" gives 3 and a piece without a line end
  // keeps its full length.
  if (n > 0 && text[n - 1] == '\r') --n;
  return n;
}

}  // namespace

bool IsOfflineTagLine(const char* line, PCSZ group) {
  constexpr std::size_t prefixLength = sizeof kOfflineTagPrefix - 1;
  if (std::strncmp(line, kOfflineTagPrefix, prefixLength) != 0) return false;
  if (!group) return true;
  const char* name = line + prefixLength;
  const std::size_t n = WithoutLineEnd(name);
  return n == std::strlen(group) && std::strncmp(name, group, n) == 0;
}

bool IsOfflineEndLine(const char* line) {
  return line[0] == '.' && WithoutLineEnd(line) == 1;
}

long OfflineReplyNumber(const char* line) {
  const char* p = line;
  while (*p && *p != ' ') ++p;  // the reply code
  while (*p == ' ') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long number = std::strtol(p, &end, 10);
  if (errno == ERANGE) return -1;
  // The number must end at a blank or the line end: "220 1234 <id>" gives 1234, "220 12ab" gives
  // -1.
  if (*end != '\0' && *end != ' ' && *end != '\r' && *end != '\n') return -1;
  return number;
}

// ---------------------------------------------------------------- reader

bool OfflineFileReader::next() {
  // At the end of the file the entry and line flags keep the state of the last piece read;
  // copyEntries relies on this to notice an entry cut short.
  if (!file_.gets(line, sizeof line)) {
    line[0] = '\0';
    return false;
  }
  lineStart_ = pieces_.next(line);
  lineEnded_ = pieces_.atLineStart();
  entryStart_ = false;
  // Tags are looked for only between entries. The end line clears inEntry_ but stays in the
  // buffer, so after it inEntry() is false while atEntryEnd() is still true.
  if (!inEntry_)
    inEntry_ = entryStart_ = lineStart_ && lineEnded_ && IsOfflineTagLine(line, nullptr);
  else if (atEntryEnd())
    inEntry_ = false;
  return true;
}

bool OfflineFileReader::nextEntry(PCSZ group) {
  while (next()) {
    // The rest of a long body line is never a tag, nor is an unfinished one.
    if (entryStart_ && IsOfflineTagLine(line, group)) return true;
  }
  return false;
}

bool OfflineFileReader::atEmptyLine() const {
  return lineStart_ && lineEnded_ && WithoutLineEnd(line) == 0;
}

// ---------------------------------------------------------------- writer

OfflineFileWriter::OfflineFileWriter(PCSZ fileName, bool keepEntries) : out_(fileName) {
  if (out_ && keepEntries) copyEntries(fileName);
}

std::string OfflineFileWriter::Key(const std::string& group, long number) {
  // The line feed keeps name and number apart; a name taken from a tag line cannot contain one, as
  // it ends at the line end.
  return group + '\n' + std::to_string(number);
}

void OfflineFileWriter::copyEntries(PCSZ fileName) {
  OfflineFileReader in(fileName);
  if (!in.isOpen()) return;
  TextFile& out = out_.file();
  bool replyNext = false;
  std::string group;
  constexpr std::size_t prefixLength = sizeof kOfflineTagPrefix - 1;
  while (in.next()) {
    out.puts(in.line);
    // The line after a tag is taken as the reply. An entry whose reply has no number is still
    // copied, but has() will not find it.
    if (replyNext) {
      replyNext = false;
      const long number = OfflineReplyNumber(in.line);
      if (number >= 0) have_.insert(Key(group, number));
    } else if (in.atEntryStart()) {
      group.assign(in.line + prefixLength, WithoutLineEnd(in.line + prefixLength));
      replyNext = true;
    }
  }
  // Still inside an entry here means its "." line is absent; without one, the next tag line
  // written would be read as body text.
  if (!in.inEntry()) return;
  // The last line may itself be cut off before its line end.
  if (!in.atLineEnd()) out.puts("\r\n");
  out.puts(".\r\n");
}

bool OfflineFileWriter::has(PCSZ group, long number) const {
  return have_.count(Key(group, number)) != 0;
}

bool OfflineFileWriter::beginEntry(PCSZ group, long number) {
  // Recorded at once, so has() also answers for articles added during this pass, not just for
  // copied ones.
  have_.insert(Key(group, number));
  return out_.printf("%s%s\r\n", kOfflineTagPrefix, group) >= 0;
}
