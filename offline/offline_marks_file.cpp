// Reading, appending and consuming the marks file, under one lock.
#include "offline/offline_marks_file.h"

#include "data/text_lines.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Held for the whole of each append, read and consume, so that no mark is appended between the
// reading of the old lines and their replacement, where it would be lost. It is not recursive: the
// functions that take it must not call one another.
std::mutex g_marksFileMutex;

bool IsNameCharacter(char c) {
  // Unsigned, so that bytes from 0x80 up count as name characters instead of comparing as
  // negative.
  const auto u = static_cast<unsigned char>(c);
  return u > ' ' && u != 0x7f;
}

// Digits only, within the range of article numbers.
bool ParseMarkNumber(const char* text, long& number) {
  const std::size_t n = std::strlen(text);
  // Ten digits always fit a long long, so strtoll cannot overflow; the range is checked before the
  // cast because long may be only 32 bits wide.
  if (n == 0 || n > 10) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > kMaxArticleNumber) return false;
  number = static_cast<long>(value);
  return true;
}

}  // namespace

// Splits at the first blank: "comp.lang.c 42" gives that group and 42, while a second blank lands
// in the number text and fails the line. On failure `mark` is left unchanged.
bool ParseOfflineMark(const char* line, OfflineMark& mark) {
  const char* blank = std::strchr(line, ' ');
  if (!blank || blank == line) return false;
  for (const char* p = line; p < blank; ++p)
    if (!IsNameCharacter(*p)) return false;
  long number = 0;
  if (!ParseMarkNumber(blank + 1, number)) return false;
  mark.group.assign(line, static_cast<std::size_t>(blank - line));
  mark.number = number;
  return true;
}

bool AppendOfflineMarks(PCSZ group, const std::vector<long>& numbers, PCSZ fileName) {
  std::lock_guard<std::mutex> lock(g_marksFileMutex);
  TextFile marks(fileName, TextFile::Append);
  if (!marks) return false;
  for (long number : numbers) marks.printf("%s %ld\n", group, number);
  return marks.close();
}

bool ReadOfflineMarks(OfflineMarks& out, PCSZ fileName) {
  std::lock_guard<std::mutex> lock(g_marksFileMutex);
  out = OfflineMarks{};
  TextFile in(fileName, TextFile::Read);
  if (!in) return false;
  char line[kOfflineMarkLineBytes];
  bool cut = false;
  while (ReadWholeLine(in, line, sizeof line, &cut)) {
    // Rejected lines count too, so that this total, given to ConsumeOfflineMarks, skips exactly
    // the lines read here.
    ++out.linesRead;
    OfflineMark mark;
    // A cut line has lost the end of its number.
    if (!cut && ParseOfflineMark(line, mark)) out.marks.push_back(std::move(mark));
  }
  return true;
}

bool ConsumeOfflineMarks(long lines, PCSZ fileName) {
  std::lock_guard<std::mutex> lock(g_marksFileMutex);
  TextFile in(fileName, TextFile::Read);
  if (!in) return true;
  char line[kOfflineMarkLineBytes];
  long skipped = 0;
  while (skipped < lines && ReadWholeLine(in, line, sizeof line)) ++skipped;
  // Reads one line ahead to choose between deleting and rewriting. With 3 of 5 lines consumed, the
  // fourth is already in the buffer here, which is why the loop below writes before it reads.
  if (!ReadWholeLine(in, line, sizeof line)) {
    in.close();
    const APIRET rc = DosDelete(fileName);
    return rc == NO_ERROR || rc == ERROR_FILE_NOT_FOUND;
  }
  TextFileRewrite rest(fileName);
  if (!rest) return false;
  do rest.printf("%s\n", line);
  while (ReadWholeLine(in, line, sizeof line));
  return rest.commit();
}
