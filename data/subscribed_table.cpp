#include "data/subscribed_table.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/text_lines.h"
#include "platform/os/textfile.h"

SubscribedGroup SubscribedTable[kMaxSubscribedGroups];
LONG subscribedCount = 0;

namespace {

// What group.sub held beyond the table: the marks of each record past its
// kMaxReadMarks, and the groups past kMaxSubscribedGroups as their lines
// were read. They are written back as they came, so a rewrite drops nothing
// the reader could not take. Marks carried go with the record's own: a
// record whose marks were all cleared (readMarkCount 0) carries none.
std::vector<LONG> carriedMarks[kMaxSubscribedGroups];
std::string carriedGroups;
// The last rewrite of group.sub failed; the program's end tries again.
std::atomic<bool> groupFileBehind{false};

bool InUse(int index) { return index >= 0 && index < subscribedCount; }

bool HasMark(const SubscribedGroup& g, LONG article) {
  for (LONG i = 0; i < g.readMarkCount; ++i)
    if (g.readMarks[i] == article) return true;
  return false;
}

bool HasCarriedMark(int index, LONG article) {
  if (SubscribedTable[index].readMarkCount == 0) return false;
  for (LONG m : carriedMarks[index])
    if (m == article) return true;
  return false;
}

// Makes room in a full mark table without changing which articles count as
// read: zeros and marks below startArticle say nothing, and a mark on
// startArticle itself lets startArticle move past it.
void CompactMarks(SubscribedGroup& g) {
  while (g.startArticle > 0 && HasMark(g, g.startArticle)) ++g.startArticle;
  LONG kept = 0;
  for (LONG i = 0; i < g.readMarkCount; ++i) {
    const LONG m = g.readMarks[i];
    if (m != 0 && m >= g.startArticle) g.readMarks[kept++] = m;
  }
  g.readMarkCount = kept;
}

bool StoreMark(SubscribedGroup& g, LONG article) {
  if (g.readMarkCount >= kMaxReadMarks) CompactMarks(g);
  if (g.readMarkCount >= kMaxReadMarks) return false;
  g.readMarks[g.readMarkCount++] = article;
  return true;
}

bool IsDotLine(const char* line) { return line[0] == '.'; }

// Reads the rest of one group, after its name line, into `g`; the marks that
// do not fit go to `carried`.
void ReadGroupBody(TextFile& in, SubscribedGroup& g, std::vector<LONG>& carried) {
  char line[kGroupFileLineBytes];
  g.readMarkCount = 0;
  g.startArticle = 0;
  carried.clear();
  if (!ReadWholeLine(in, line, sizeof line)) return;
  int number = 0;
  if (LeadingNumber(line, number)) g.startArticle = number;
  while (ReadWholeLine(in, line, sizeof line) && !IsDotLine(line)) {
    if (!LeadingNumber(line, number) || number == 0) continue;  // counts for nothing
    if (!StoreMark(g, number) && number >= g.startArticle) carried.push_back(number);
  }
}

// The groups after a full table, up to the file's final "." line, as text.
std::string ReadRemainingGroups(TextFile& in) {
  std::string text;
  char line[kGroupFileLineBytes];
  while (ReadWholeLine(in, line, sizeof line) && !IsDotLine(line)) {
    text.append(line).push_back('\n');
    while (ReadWholeLine(in, line, sizeof line)) {
      text.append(line).push_back('\n');
      if (IsDotLine(line)) break;
    }
  }
  return text;
}

void CopyRecord(SubscribedGroup& to, const SubscribedGroup& from) {
  std::memcpy(to.name, from.name, sizeof to.name);
  to.startArticle = from.startArticle;
  to.readMarkCount = from.readMarkCount;
  std::memcpy(to.readMarks, from.readMarks,
              static_cast<std::size_t>(from.readMarkCount) * sizeof from.readMarks[0]);
}

}  // namespace

std::recursive_mutex& SubscribedTableMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

int FindSubscribedGroup(const char* name) {
  if (!name || name[0] == '\0') return -1;
  SubscribedTableGuard guard;
  for (int i = 0; i < subscribedCount; ++i)
    if (std::strcmp(SubscribedTable[i].name, name) == 0) return i;
  return -1;
}

int AppendSubscribedGroup(const char* name, LONG startArticle) {
  if (!name || name[0] == '\0' || std::strlen(name) >= kGroupNameBytes) return -1;
  SubscribedTableGuard guard;
  if (subscribedCount >= kMaxSubscribedGroups) return -1;
  SubscribedGroup& g = SubscribedTable[subscribedCount];
  CopyText(g.name, sizeof g.name, name);
  g.readMarkCount = 0;
  g.startArticle = startArticle;
  carriedMarks[subscribedCount].clear();
  return subscribedCount++;
}

void UnsubscribeGroup(int index) {
  SubscribedTableGuard guard;
  if (InUse(index)) SubscribedTable[index].name[0] = '\0';
}

bool IsArticleRead(int index, LONG article) {
  SubscribedTableGuard guard;
  if (!InUse(index)) return false;
  const SubscribedGroup& g = SubscribedTable[index];
  return article < g.startArticle ||
         (article != 0 && (HasMark(g, article) || HasCarriedMark(index, article)));
}

bool AddReadMark(int index, LONG article) {
  if (article == 0) return false;
  SubscribedTableGuard guard;
  if (!InUse(index)) return false;
  SubscribedGroup& g = SubscribedTable[index];
  if (article < g.startArticle || HasMark(g, article)) return true;
  return StoreMark(g, article);
}

void RemoveReadMark(int index, LONG article) {
  if (article == 0) return;
  SubscribedTableGuard guard;
  if (!InUse(index)) return;
  SubscribedGroup& g = SubscribedTable[index];
  for (LONG i = 0; i < g.readMarkCount; ++i)
    if (g.readMarks[i] == article) g.readMarks[i] = 0;
  std::erase(carriedMarks[index], article);
}

std::vector<LONG> CarriedReadMarks(int index) {
  SubscribedTableGuard guard;
  if (!InUse(index) || SubscribedTable[index].readMarkCount == 0) return {};
  return carriedMarks[index];
}

void ClearSubscribedTable() {
  SubscribedTableGuard guard;
  for (int i = 0; i < subscribedCount; ++i) carriedMarks[i].clear();
  carriedGroups.clear();
  subscribedCount = 0;
  groupFileBehind = false;
}

bool GroupFileBehind() { return groupFileBehind; }

bool GroupFileCarriesMore() {
  SubscribedTableGuard guard;
  if (!carriedGroups.empty()) return true;
  for (int i = 0; i < subscribedCount; ++i)
    if (!carriedMarks[i].empty()) return true;
  return false;
}

bool ReadGroupFile(const char* fileName) {
  SubscribedTableGuard guard;
  TextFile in(fileName, TextFile::Read);
  if (!in) return false;
  subscribedCount = 0;
  carriedGroups.clear();
  // Each group is gathered here and enters the table whole.
  auto staged = std::make_unique<SubscribedGroup>();
  std::vector<LONG> carried;
  char line[kGroupFileLineBytes];
  while (subscribedCount < kMaxSubscribedGroups && ReadWholeLine(in, line, sizeof line) &&
         !IsDotLine(line)) {
    CopyText(staged->name, sizeof staged->name, line);
    ReadGroupBody(in, *staged, carried);
    carriedMarks[subscribedCount] = std::move(carried);
    CopyRecord(SubscribedTable[subscribedCount++], *staged);
  }
  if (subscribedCount == kMaxSubscribedGroups) carriedGroups = ReadRemainingGroups(in);
  return true;
}

bool WriteGroupFile(const char* fileName) {
  SubscribedTableGuard guard;
  const bool theFile = std::strcmp(fileName, kGroupFileName) == 0;
  TextFileRewrite out(fileName);
  if (!out) {
    if (theFile) groupFileBehind = true;
    return false;
  }
  for (int i = 0; i < subscribedCount; ++i) {
    const SubscribedGroup& g = SubscribedTable[i];
    if (g.name[0] == '\0') continue;
    out.printf("%s\n", g.name);
    out.printf("%d\n", static_cast<int>(g.startArticle));
    // A mark below startArticle says nothing; one on it does.
    for (LONG m = 0; m < g.readMarkCount; ++m)
      if (g.readMarks[m] != 0 && g.readMarks[m] >= g.startArticle)
        out.printf("%d\n", static_cast<int>(g.readMarks[m]));
    if (g.readMarkCount > 0)
      for (LONG m : carriedMarks[i])
        if (m >= g.startArticle) out.printf("%d\n", static_cast<int>(m));
    out.puts(".\n");
  }
  out.puts(carriedGroups.c_str());
  out.puts(".\n");
  const bool written = out.commit();
  if (theFile) groupFileBehind = !written;
  return written;
}

void FormatSubscribedItem(char* out, std::size_t size, LONG count, const char* name,
                          bool trailingBlank) {
  if (size == 0) return;
  if (count < 0) count = 0;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(count));
  // A count that fills its field would run into the name: one blank parts them.
  const char* gap = std::strlen(digits) >= kGroupItemCountWidth ? " " : "";
  std::snprintf(out, size, "%-*s%s%s%s", kGroupItemCountWidth, digits, gap, name,
                trailingBlank ? " " : "");
}

void GroupNameFromItem(const char* item, char* name, std::size_t size) {
  if (size == 0) return;
  name[0] = '\0';
  // The count, then at least one blank, then the name up to the next blank.
  std::size_t start = 0;
  while (item[start] >= '0' && item[start] <= '9') ++start;
  if (item[start] != ' ') return;
  while (item[start] == ' ') ++start;
  std::size_t n = 0;
  while (item[start + n] != '\0' && item[start + n] != ' ') ++n;
  if (n > size - 1) n = size - 1;
  std::memcpy(name, item + start, n);
  name[n] = '\0';
}
