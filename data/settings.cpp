#include "data/settings.h"

#include <atomic>

#include "data/text_lines.h"
#include "platform/os/textfile.h"

Settings settings;

namespace {

// news.rc carries the NNTP password in clear, as "authinfo pass" needs it.
constexpr unsigned kOwnerOnly = 0600;
// A line of news.rc: the text of a field and its line end.
constexpr std::size_t kSettingsLineBytes = kSettingsTextBytes;

enum class Kind { Word, Line, Number };

struct FieldSlot {
  Kind kind;
  char* text;
  int* number;
};

// The record's fields in file order.
void FieldSlots(Settings& s, FieldSlot (&slots)[kSettingsFileLines]) {
  FieldSlot table[kSettingsFileLines] = {
      {Kind::Word, s.newsServer, nullptr},      {Kind::Word, s.mailServer, nullptr},
      {Kind::Word, s.emailAddress, nullptr},    {Kind::Line, s.realName, nullptr},
      {Kind::Line, s.organization, nullptr},    {Kind::Number, nullptr, &s.groupCount},
      {Kind::Number, nullptr, &s.sortMethod},   {Kind::Number, nullptr, &s.reservedNumber1},
      {Kind::Word, s.decodeDirectory, nullptr}, {Kind::Number, nullptr, &s.beepOnDecode},
      {Kind::Line, s.reservedText, nullptr},    {Kind::Number, nullptr, &s.keepOfflineFile},
      {Kind::Number, nullptr, &s.reservedNumber3}, {Kind::Number, nullptr, &s.useAuthentication},
      {Kind::Word, s.loginName, nullptr},       {Kind::Word, s.loginPassword, nullptr},
  };
  for (int i = 0; i < kSettingsFileLines; ++i) slots[i] = table[i];
}

void ReadField(const FieldSlot& slot, const char* line) {
  switch (slot.kind) {
    case Kind::Word: FirstWord(line, slot.text, kSettingsTextBytes); break;
    case Kind::Line: CopyText(slot.text, kSettingsTextBytes, line); break;
    case Kind::Number: {
      int value;
      if (LeadingNumber(line, value)) std::atomic_ref<int>(*slot.number).store(value);
      break;
    }
  }
}

// news.rc's line of the sort method.
constexpr int kSortMethodLine = 7;

bool IsSortMethod(int value) {
  return value >= SortAscending && value <= SortThreads;
}

}  // namespace

bool LoadSettings(Settings& record, const char* fileName) {
  TextFile in(fileName, TextFile::Read);
  if (!in) return false;
  FieldSlot slots[kSettingsFileLines];
  FieldSlots(record, slots);
  char line[kSettingsLineBytes];
  const int sortDefault = record.sortMethod;
  // A sort line that holds no number at all reads as Threaded, like any
  // number outside 1-4; only a file too short to have one keeps the default.
  record.sortMethod = 0;
  int read = 0;
  for (const FieldSlot& slot : slots) {
    if (!ReadWholeLine(in, line, sizeof line)) break;
    ReadField(slot, line);
    ++read;
  }
  if (read < kSortMethodLine) record.sortMethod = sortDefault;
  if (!IsSortMethod(record.sortMethod)) record.sortMethod = SortThreaded;
  return true;
}

bool SaveSettings(const Settings& record, const char* fileName) {
  TextFileRewrite out(fileName, kOwnerOnly);
  if (!out) return false;
  // The slots only read here; FieldSlots wants a mutable record to share the
  // one table with the reader.
  FieldSlot slots[kSettingsFileLines];
  FieldSlots(const_cast<Settings&>(record), slots);
  for (const FieldSlot& slot : slots) {
    if (slot.kind == Kind::Number)
      out.printf("%d\n", std::atomic_ref<int>(*slot.number).load());
    else
      out.printf("%s\n", slot.text);
  }
  return out.commit();
}

bool ReadViewersFile(Settings& record, const char* fileName) {
  TextFile in(fileName, TextFile::Read);
  if (!in) return false;
  char line[kSettingsLineBytes];
  if (!ReadWholeLine(in, line, sizeof line)) return true;
  FirstWord(line, record.webBrowser, sizeof record.webBrowser);
  if (ReadWholeLine(in, line, sizeof line))
    CopyText(record.browserParameters, sizeof record.browserParameters, line);
  else
    record.browserParameters[0] = '\0';
  return true;
}

bool WriteViewersFile(const Settings& record, const char* fileName) {
  TextFileRewrite out(fileName);
  if (!out) return false;
  out.printf("%s\n%s\n.\n", record.webBrowser, record.browserParameters);
  return out.commit();
}

void SetGroupCount(int count, Settings& record) {
  std::atomic_ref<int>(record.groupCount).store(count);
}

int QueryGroupCount(const Settings& record) {
  return std::atomic_ref<int>(const_cast<int&>(record.groupCount)).load();
}
