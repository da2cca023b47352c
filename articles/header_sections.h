// Reading the sectioned header and sort files (header.txt, sort.txt).
//
// Each section is a status line beginning with "221", one line per article
// (its number, a blank, the value) and a line beginning with ".". The subject
// section comes first and names the articles; the from, lines and depth
// sections are paired with it by article number, because servers leave out
// the articles that lack a header (INN's "xhdr lines" lists only articles
// with a Lines: line) and pairing the k-th lines would hand every later
// article its neighbour's value. Where the sections agree this is the k-th
// line, as before.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/article_table.h"
#include "platform/os/textfile.h"

// Lines of the header and sort files are read up to this many characters.
constexpr int kHeaderLineBytes = 1000;
// More reply prefixes than a subject line can carry; a depth read from a
// damaged sort file is cut to it rather than drawn as endless arrows.
constexpr LONG kMaxThreadDepth = kHeaderLineBytes / 3;

// Reads one line, line end included, into `buf`. The rest of a line longer
// than the buffer is dropped and the kept part ends in CR LF like any other,
// so that the rest never stands as a line of its own (a piece beginning with
// "." would end the section early). False at the end of the file.
bool ReadHeaderLine(TextFile& in, char* buf, int size);

inline bool IsSectionStatus(const char* line) {
  return line[0] == '2' && line[1] == '2' && line[2] == '1';
}
inline bool IsSectionEnd(const char* line) { return line[0] == '.'; }

// The text without its line end (LF, CR LF).
std::string StripLineEnd(std::string text);
std::string_view WithoutLineEnd(std::string_view text);
// The article number of a section line: the text before the first blank, or
// the whole line without its line end when it has no blank.
std::string SectionLineNumber(const char* line);
std::string_view SectionNumber(std::string_view line);
// The text after the first blank without its line end; empty without a blank.
std::string SectionLineValue(const char* line);
std::string_view SectionValue(std::string_view line);

// Finds the article of the subject section that a later section's line
// belongs to. Lines usually come in the subject section's order, so the next
// article is tried first and the index only when that one does not match;
// the index is built the first time it is needed.
class ArticlePairing {
 public:
  // Adds the article of the next subject line.
  void add(const std::string& number);
  std::size_t size() const { return numbers_.size(); }
  // Starts a new section.
  void restart() { next_ = 0; }
  // The index of the article numbered `number`, or -1 when there is none.
  long find(const std::string& number);

 private:
  std::vector<std::string> numbers_;
  std::unordered_map<std::string, std::size_t> index_;
  bool indexed_ = false;
  std::size_t next_ = 0;
};

// Calls take(line) for each data line of the section whose status line has
// just been read, up to its end line or the end of the file.
template <class Take>
void ReadSectionLines(TextFile& in, Take take) {
  char line[kHeaderLineBytes];
  while (ReadHeaderLine(in, line, sizeof line) && !IsSectionEnd(line)) take(line);
}

// Reads a header or sort file into `records` (emptied first): the subject
// section gives number and subject (from the blank on), the from and lines
// sections author and lines, and with `readDepths` the fourth section the
// threadDepth. A section whose first line does not begin with "221" is
// passed over, that line consumed. At most kMaxArticles articles are read.
// False when the file cannot be opened.
bool ReadHeaderFile(PCSZ fileName, bool readDepths, std::vector<ArticleRecord>& records);

// Reads the file into ArticleTable (articleCount becomes the number of
// articles read, 0 when the file cannot be opened) and returns the count.
LONG LoadArticleTable(PCSZ fileName, bool readDepths);
