// Threaded sort of the header file.
#include "articles/thread_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "data/article_limits.h"
#include "data/encoded_words.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

namespace {

void Status(HWND statusLine, const char* text) {
  if (statusLine) WinSetWindowText(statusLine, text);
}

// The record of a subject-section line as ReadHeaderLine gives it.
ThreadRecord SubjectRecord(std::string_view text) {
  if (text.size() > kSortSubjectLineChars) text = text.substr(0, kSortSubjectLineChars);
  ThreadRecord record;
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    record.number = StripLineEnd(std::string(text));
  } else {
    record.number.assign(text.substr(0, blank));
    record.subject = StripLineEnd(std::string(text.substr(blank + 1)));
    record.baseSubject = StripReplyPrefixes(record.subject, &record.threadDepth);
  }
  // Threads are found by what a reader sees: the decoded subject, reply
  // prefixes inside encoded words taken off too.
  int more = 0;
  record.key = StripReplyPrefixes(DecodeHeaderText(record.baseSubject), &more);
  record.threadDepth += more;
  record.sortKey = record.key;
  for (char& c : record.sortKey)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return record;
}

// Reads the subject section (its status line already skipped).
void ReadSubjects(TextFile& in, std::vector<ThreadRecord>& records, ArticlePairing& pairing) {
  ReadSectionLines(in, [&](const char* line) {
    if (records.size() >= kMaxArticles) return;  // the table is full; the rest is skipped
    records.push_back(SubjectRecord(line));
    pairing.add(records.back().number);
  });
}

// The next line of `text` from `at` on as ReadHeaderLine reads it back from
// the file it was written to: the same bytes, or for a line longer than its
// buffer the start, ended in CR LF. False at the end of the text, or for a
// line the file could not give back as written (no line end, a NUL byte).
bool NextLineAsRead(const std::string& text, std::size_t& at, std::string_view& line,
                    std::string& cut) {
  const std::size_t end = text.find('\n', at);
  if (end == std::string::npos) return false;
  line = std::string_view(text).substr(at, end + 1 - at);
  at = end + 1;
  if (line.find('\0') != std::string_view::npos) return false;
  constexpr std::size_t kPiece = kHeaderLineBytes - 1;
  if (line.size() > kPiece) {
    cut.assign(line.substr(0, kHeaderLineBytes - 3));
    cut += "\r\n";
    line = cut;
  }
  return true;
}

// The article number of a section line as SectionLineNumber takes it.
std::string_view LineNumber(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank != std::string_view::npos) return line.substr(0, blank);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Decimal article numbers in rising order, as overview replies give them.
bool RisingNumbers(const std::vector<ThreadRecord>& records) {
  constexpr std::size_t kMaxDigits = 18;
  long long last = -1;
  for (const ThreadRecord& r : records) {
    const std::string& n = r.number;
    if (n.empty() || n.size() > kMaxDigits || (n[0] == '0' && n.size() > 1)) return false;
    long long value = 0;
    for (char c : n) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value <= last) return false;
    last = value;
  }
  return true;
}

bool NumbersUnique(const std::vector<ThreadRecord>& records) {
  if (RisingNumbers(records)) return true;
  std::unordered_set<std::string_view> numbers;
  numbers.reserve(records.size());
  for (const ThreadRecord& r : records)
    if (!numbers.insert(r.number).second) return false;
  return true;
}

// The records ReadThreadRecords would read from the file `text` was written
// to, when reading it pairs the k-th line of each section with the k-th
// article: every number once, no line that would end its section, each
// from and lines line under its subject line's number, no more articles than
// the table holds. False otherwise: only the file then settles the records.
bool ThreadRecordsFromText(const HeaderSectionText& text, std::vector<ThreadRecord>& records) {
  records.clear();
  if (!text.filled || text.articles > kMaxArticles) return false;
  records.reserve(text.articles);
  std::size_t s = 0, f = 0, l = 0;
  std::string cut;
  std::string_view line;
  for (std::size_t k = 0; k < text.articles; ++k) {
    if (!NextLineAsRead(text.subjects, s, line, cut) || IsSectionEnd(line.data())) return false;
    records.push_back(SubjectRecord(line));
    ThreadRecord& r = records.back();
    for (auto [from, at, field] : {std::tuple{&text.authors, &f, &ThreadRecord::fromLine},
                                   std::tuple{&text.lines, &l, &ThreadRecord::linesLine}}) {
      if (!NextLineAsRead(*from, *at, line, cut) || IsSectionEnd(line.data()) ||
          LineNumber(line) != r.number)
        return false;
      (r.*field).assign(line);
    }
  }
  // Nothing may follow: the file would hold those lines too.
  return s == text.subjects.size() && f == text.authors.size() && l == text.lines.size() &&
         NumbersUnique(records);
}

// Reads the from or lines section into `field` of the record with the same
// article number; a line of an article the subject section lacks is dropped.
void ReadFieldSection(TextFile& in, std::vector<ThreadRecord>& records, ArticlePairing& pairing,
                      std::string ThreadRecord::*field) {
  pairing.restart();
  ReadSectionLines(in, [&](const char* line) {
    const long k = pairing.find(SectionLineNumber(line));
    if (k >= 0) records[static_cast<std::size_t>(k)].*field = line;
  });
}

// The shell sort runs over the records' positions: the same steps over the
// same comparisons give the same order, with four bytes moved per step
// instead of a whole record; the records are then moved once into it.
void ShellSort(std::vector<ThreadRecord>& records) {
  std::vector<std::uint32_t> r(records.size());
  for (std::size_t k = 0; k < r.size(); ++k) r[k] = static_cast<std::uint32_t>(k);
  auto key = [&](std::uint32_t k) -> const std::string& { return records[k].sortKey; };
  const long lo = 0, hi = static_cast<long>(r.size()) - 1;
  long h = static_cast<long>(r.size());
  while (h > 1) {
    h = h < 5 ? 1 : (5 * h - 1) / 11;
    for (long i = hi - h; i >= lo; --i) {
      const std::uint32_t t = r[i];
      long j = i + h;
      // The folded keys compared bytewise order as CompareSubjects does.
      while (j <= hi && key(t).compare(key(r[j])) > 0) {
        r[j - h] = r[j];
        j += h;
      }
      r[j - h] = t;
    }
  }
  std::vector<ThreadRecord> sorted;
  sorted.reserve(records.size());
  for (std::uint32_t k : r) sorted.push_back(std::move(records[k]));
  records.swap(sorted);
}

// A record without a line in a section gets an empty field, written with its
// number so that every section keeps one line per article.
void WriteField(TextFile& out, const ThreadRecord& r, const std::string& line) {
  if (!line.empty()) {
    out.write(line.data(), line.size());
    return;
  }
  out.write(r.number.data(), r.number.size());
  out.puts(" \r\n");
}

// Number, blank, text and line end, without formatting each line.
void WriteLine(TextFile& out, const std::string& number, const std::string& text, const char* end) {
  out.write(number.data(), number.size());
  out.write(" ", 1);
  out.write(text.data(), text.size());
  out.puts(end);
}

// The table entry LoadArticleTable makes of r's lines in a sort file: the
// subject from the blank after the number on, the from and lines values
// after their numbers, the depth as written and read back. What r held is
// released, so the table grows in the memory the records give up.
ArticleRecord TableRecord(ThreadRecord& r, bool fullSubjects) {
  ArticleRecord a;
  const std::string& subject = fullSubjects ? r.subject : r.baseSubject;
  a.number = std::move(r.number);
  a.subject.reserve(subject.size() + 1);
  a.subject = " ";
  a.subject += subject;
  a.author = SectionLineValue(r.fromLine.c_str());
  a.lines = SectionLineValue(r.linesLine.c_str());
  CutToField(a.number);
  CutToField(a.subject);
  CutToField(a.author);
  CutToField(a.lines);
  a.threadDepth = std::clamp(static_cast<LONG>(r.threadDepth), LONG{0}, kMaxThreadDepth);
  r = ThreadRecord{};
  return a;
}

// Whether the sort file's lines pair with their records one to one when read
// back: every number once, every field line whole.
bool PairsOneToOne(const std::vector<ThreadRecord>& records) {
  auto whole = [](const std::string& line) { return line.empty() || line.back() == '\n'; };
  for (const ThreadRecord& r : records)
    if (!whole(r.fromLine) || !whole(r.linesLine)) return false;
  return NumbersUnique(records);
}

}  // namespace

bool ReadRecordsToSort(const char* headerFile, const HeaderSectionText* kept, HWND statusLine,
                       std::vector<ThreadRecord>& records, bool* fromKept) {
  *fromKept = false;
  if (!TextFile(headerFile, TextFile::Read)) return false;
  Status(statusLine, "Sorting Messages.");
  if (kept && ThreadRecordsFromText(*kept, records)) {
    *fromKept = true;
    return true;
  }
  records.clear();
  ReadThreadRecords(headerFile, records);
  return true;
}

bool TableFromSorted(std::vector<ThreadRecord>& records, bool fullSubjects, bool pairsKnown,
                     std::vector<ArticleRecord>& table) {
  if (!pairsKnown && !PairsOneToOne(records)) return false;
  table.clear();
  table.reserve(records.size());
  for (ThreadRecord& r : records) table.push_back(TableRecord(r, fullSubjects));
  return true;
}

namespace {

// Reads the header file (or its kept lines), sorts and writes the sort file;
// true when one was written (more than two articles, and the file could be
// replaced). *fromKept tells where the records came from.
bool SortAndWrite(const char* headerFile, const HeaderSectionText* kept, const char* sortFile,
                  HWND statusLine, std::vector<ThreadRecord>& records, bool* fromKept) {
  if (!ReadRecordsToSort(headerFile, kept, statusLine, records, fromKept)) return false;
  bool written = false;
  if (records.size() > 2) {
    ShellSort(records);
    Status(statusLine, "Writting.");
    written = WriteSortFile(sortFile, records, false);
  }
  Status(statusLine, "Done Sorting.");
  return written;
}

}  // namespace

bool WriteSortFile(const char* sortFile, const std::vector<ThreadRecord>& records, bool fullSubjects) {
  TextFileRewrite rewrite(sortFile, TextFileRewrite::Working);
  if (!rewrite) return false;
  TextFile& out = rewrite.file();
  out.puts("221 subject fields follow\n");
  for (const auto& r : records) WriteLine(out, r.number, fullSubjects ? r.subject : r.baseSubject, "\r\n");
  out.puts(".\n221 from fields follow\n");
  for (const auto& r : records) WriteField(out, r, r.fromLine);
  out.puts(".\n221 lines fields follow\n");
  for (const auto& r : records) WriteField(out, r, r.linesLine);
  out.puts(".\n221 re fields follow\n");
  for (const auto& r : records) WriteLine(out, r.number, std::to_string(r.threadDepth), "\n");
  out.puts(".\n");
  return rewrite.commit();
}

bool ReadThreadRecords(const char* headerFile, std::vector<ThreadRecord>& records) {
  TextFile in(headerFile, TextFile::Read);
  if (!in) return false;
  ArticlePairing pairing;
  char line[kHeaderLineBytes];
  ReadHeaderLine(in, line, sizeof line);  // the subject section's status line
  ReadSubjects(in, records, pairing);
  ReadHeaderLine(in, line, sizeof line);
  ReadFieldSection(in, records, pairing, &ThreadRecord::fromLine);
  ReadHeaderLine(in, line, sizeof line);
  ReadFieldSection(in, records, pairing, &ThreadRecord::linesLine);
  return true;
}

std::string StripReplyPrefixes(const std::string& subject, int* depth) {
  std::size_t pos = 0;
  int removed = 0;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  while (subject.size() - pos >= 3 && lower(subject[pos]) == 'r' && lower(subject[pos + 1]) == 'e' &&
         subject[pos + 2] == ':') {
    pos += 3;
    if (pos < subject.size() && subject[pos] == ' ') ++pos;
    ++removed;
  }
  if (depth) *depth = removed;
  return subject.substr(pos);
}

int CompareSubjects(const std::string& a, const std::string& b) {
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int x = fold(static_cast<unsigned char>(a[i]));
    const int y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void ThreadSortFiles(const char* headerFile, const char* sortFile, HWND statusLine) {
  std::vector<ThreadRecord> records;
  bool fromKept;
  SortAndWrite(headerFile, nullptr, sortFile, statusLine, records, &fromKept);
}

void ThreadSort(HWND statusLine) { ThreadSortFiles(kHeaderFileName, kSortFileName, statusLine); }

bool ThreadSortToTable(const char* headerFile, const char* sortFile, HWND statusLine,
                       std::vector<ArticleRecord>& table, const HeaderSectionText* kept) {
  std::vector<ThreadRecord> records;
  bool fromKept;
  return SortAndWrite(headerFile, kept, sortFile, statusLine, records, &fromKept) &&
         TableFromSorted(records, false, fromKept, table);
}
