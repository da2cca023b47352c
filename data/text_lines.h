// Line and word helpers shared by the readers of the program's own files.
#pragma once
#include <cstddef>
#include <cstring>

class TextFile;

// CopyText without a limit of its own.
constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// A list item read back holds at most 179 characters.
constexpr int kListItemBytes = 180;

// `n` bytes from `in` to `out` (which may be `in`) with A-Z taken as a-z
// and every other byte as it is, eight bytes at a time.
void FoldAsciiBytes(char* out, const char* in, std::size_t n);

// A text read with a bounded buffer (gets, a reply line) arrives in pieces
// when a line is longer than the buffer: only its last piece carries the LF.
inline bool EndsLine(const char* piece) {
  const std::size_t n = std::strlen(piece);
  return n > 0 && piece[n - 1] == '\n';
}

// Follows such pieces: only the first piece of a line begins it.
class LinePieces {
 public:
  // Takes the next piece; true when it begins a line.
  bool next(const char* piece) { return next(EndsLine(piece)); }
  // The same for a piece known to end in a line feed or not.
  bool next(bool endsLine) {
    const bool starts = atLineStart_;
    atLineStart_ = endsLine;
    return starts;
  }
  // Whether the next piece will begin a line.
  bool atLineStart() const { return atLineStart_; }
  void reset() { atLineStart_ = true; }

 private:
  bool atLineStart_ = true;
};

// Reads one whole line of `file` into `out` (at most size - 1 characters of
// it, terminated), without its line end; a carriage return left before the
// line end goes with it. The rest of a longer line is skipped, so it never
// turns up as a line of its own. `cut` (optional) tells whether that happened.
// False at the end of the file with nothing read.
bool ReadWholeLine(TextFile& file, char* out, std::size_t size, bool* cut = nullptr);

// Blanks and tabs separate words in the program's files.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// What ends a word: a blank, and the line-end and page characters, which a
// server's reply line or a list file may carry.
inline bool IsWordBreak(char c) {
  return IsBlank(c) || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Whether `text` begins with `prefix`, ASCII letters compared without
// regard to case.
bool StartsWithIgnoringCase(const char* text, const char* prefix);

// Copies `text` into `out`: at most `limit` characters of it, cut further to
// size - 1 (a cut drops the CRs it would end in), always terminated. `text` and `out` may overlap; a null text
// gives an empty one.
void CopyText(char* out, std::size_t size, const char* text, std::size_t limit = kNoLimit);

// Copies the first word of `line` (IsWordBreak ends it) into `out` (cut to
// fit). False, with `out` untouched, when the line holds no word.
bool FirstWord(const char* line, char* out, std::size_t size);

// Parses the leading signed decimal number of `text` (blanks before it are
// allowed). False, with `value` untouched, when there is none or it does not
// fit a signed 32-bit number.
bool LeadingNumber(const char* text, int& value);
