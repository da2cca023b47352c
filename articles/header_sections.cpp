/*
 * Turns a sectioned header or sort file into article records and puts them in the article table.
 * The subject section creates the records and registers their numbers with an ArticlePairing;
 * later sections look their numbers up there and fill in fields of the existing records. The
 * pairing's positions are used as indexes into the records, so both must grow together and in the
 * same order.
 */
#include "articles/header_sections.h"

#include "data/text_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Subject section: the number before the first blank, the subject from that
// blank on.
void AddSubjectLine(const char* line, std::vector<ArticleRecord>& records, ArticlePairing& pairing) {
  if (records.size() >= kMaxArticles) return;  // the table is full; the rest is skipped
  ArticleRecord r;
  const char* blank = std::strchr(line, ' ');
  if (blank) {
    r.number.assign(line, blank);
    // The blank stays in the subject: "12 Hello" gives number "12" and subject " Hello", whereas
    // SectionLineValue drops it.
    r.subject = StripLineEnd(blank);
  } else {
    r.number = StripLineEnd(line);
  }
  CutToField(r.number);
  CutToField(r.subject);
  // Added together with the record below, and neither when the table is full, so a position in the
  // pairing is the record's index.
  pairing.add(r.number);
  records.push_back(std::move(r));
}

enum class Section { Subject, From, Lines, Depth };

void ReadSection(TextFile& in, Section which, std::vector<ArticleRecord>& records,
                 ArticlePairing& pairing) {
  pairing.restart();
  ReadSectionLines(in, [&](const char* line) {
    if (which == Section::Subject) {
      AddSubjectLine(line, records, pairing);
      return;
    }
    const long k = pairing.find(SectionLineNumber(line));
    // A number the subject section did not name, for instance one beyond the full table, has no
    // record to fill.
    if (k < 0) return;
    ArticleRecord& r = records[static_cast<std::size_t>(k)];
    switch (which) {
      case Section::From: r.author = SectionLineValue(line); CutToField(r.author); break;
      case Section::Lines: r.lines = SectionLineValue(line); CutToField(r.lines); break;
      case Section::Depth:
        // Text that is no number reads as 0; -2 becomes 0 and 5000 becomes 333.
        r.threadDepth = static_cast<LONG>(std::clamp(std::atol(SectionLineValue(line).c_str()), 0L,
                                                     static_cast<long>(kMaxThreadDepth)));
        break;
      case Section::Subject: break;
    }
  });
}

}  // namespace

bool ReadHeaderLine(TextFile& in, char* buf, int size) {
  if (!in.gets(buf, size)) return false;
  // A last line without a line end is returned as it stands.
  if (EndsLine(buf) || in.eof()) return true;
  // Keep the start of a long line, ended as a whole line is; drop the rest.
  char rest[kHeaderLineBytes];
  while (in.gets(rest, sizeof rest) && !EndsLine(rest)) {
  }
  const std::size_t n = std::strlen(buf);
  // Leaves room for CR, LF and NUL: with size 1000 and 999 characters read, 997 are kept and the
  // ending fills the last three bytes.
  const std::size_t keep = n + 3 <= static_cast<std::size_t>(size) ? n : static_cast<std::size_t>(size) - 3;
  std::memcpy(buf + keep, "\r\n", 3);
  return true;
}

std::string_view WithoutLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

std::string StripLineEnd(std::string text) {
  text.resize(WithoutLineEnd(text).size());
  return text;
}

std::string_view SectionNumber(std::string_view line) {
  const std::size_t blank = line.find(' ');
  return blank != std::string_view::npos ? line.substr(0, blank) : WithoutLineEnd(line);
}

std::string_view SectionValue(std::string_view line) {
  const std::size_t blank = line.find(' ');
  return blank != std::string_view::npos ? WithoutLineEnd(line.substr(blank + 1)) : std::string_view();
}

std::string SectionLineNumber(const char* line) { return std::string(SectionNumber(line)); }

std::string SectionLineValue(const char* line) { return std::string(SectionValue(line)); }

void ArticlePairing::add(const std::string& number) {
  // The index must get the size before the push, which is the position the new number takes.
  if (indexed_) index_.emplace(number, numbers_.size());
  numbers_.push_back(number);
}

// With subjects 10, 11, 12 and a section listing 10 and 12, 10 matches at position 0; 12 is then
// compared with 11, fails, and is found through the index at 2. A miss leaves next_ alone, so the
// following line still tries the same article.
long ArticlePairing::find(const std::string& number) {
  std::size_t k = next_;
  if (k >= numbers_.size() || numbers_[k] != number) {
    if (!indexed_) {
      // The first of each number, as emplacing them in order keeps.
      index_.reserve(numbers_.size());
      for (std::size_t i = 0; i < numbers_.size(); ++i) index_.emplace(numbers_[i], i);
      indexed_ = true;
    }
    auto it = index_.find(number);
    if (it == index_.end()) return -1;
    k = it->second;
  }
  next_ = k + 1;
  return static_cast<long>(k);
}

bool ReadHeaderFile(PCSZ fileName, bool readDepths, std::vector<ArticleRecord>& records) {
  records.clear();
  TextFile in(fileName, TextFile::Read);
  if (!in) return false;
  ArticlePairing pairing;
  const Section order[] = {Section::Subject, Section::From, Section::Lines, Section::Depth};
  const int sections = readDepths ? 4 : 3;
  char line[kHeaderLineBytes];
  for (int s = 0; s < sections; ++s) {
    if (!ReadHeaderLine(in, line, sizeof line)) break;
    // A line without "221" uses up this section's turn, and the next line read is tested as the
    // start of the following section.
    if (IsSectionStatus(line)) ReadSection(in, order[s], records, pairing);
  }
  return true;
}

LONG LoadArticleTable(PCSZ fileName, bool readDepths) {
  std::vector<ArticleRecord> records;
  ReadHeaderFile(fileName, readDepths, records);
  ReplaceArticleTable(records.data(), records.size());
  return static_cast<LONG>(records.size());
}
