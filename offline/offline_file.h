// The offline message file: whole articles as the server sent them, each
// entry a tag line naming its group, the ARTICLE reply line, the header, the
// empty line, the body in the transfer form and a line "." alone.
//
// Readers open the file once and see one version of it whole: a download
// pass writes the new file beside the old one and renames it into place.
#pragma once
#include <string>
#include <unordered_set>

#include "data/text_lines.h"
#include "platform/os/textfile.h"
#include "platform/types.h"

inline constexpr char kOfflineMessageFileName[] = "tidewell.off";
// Every entry of the offline file begins with this tag and its group's name.
inline constexpr char kOfflineTagPrefix[] = "Tidewell-newsgroup: ";
// Offline lines are read up to 999 characters; longer ones come in pieces.
constexpr int kOfflineLineBytes = 1000;

// True when `line` (as read, with its line end) is the tag line of `group`:
// the prefix and exactly this name, so a group whose name merely begins
// with it does not match. With `group` null any tag line matches.
bool IsOfflineTagLine(const char* line, PCSZ group);

// True for the line that ends an entry: "." alone before its line end.
bool IsOfflineEndLine(const char* line);

// The article number a reply line names ("220 <number> <message-id>"), or
// -1 when its second word is not a decimal number.
long OfflineReplyNumber(const char* line);

// Reads the offline file line by line, entry by entry. A line longer than
// the buffer comes in pieces; only a whole line can be a tag line, and only
// between entries: inside one, a body line that looks like a tag is text
// (a body's own "." alone is stored as "..", so the end line is certain).
class OfflineFileReader {
 public:
  explicit OfflineFileReader(PCSZ fileName = kOfflineMessageFileName)
      : file_(fileName, TextFile::Read) {}
  bool isOpen() const { return file_.isOpen(); }

  // Reads the next line or piece into `line`; false at the end of the file.
  bool next();
  // Reads on (past the rest of the current entry) to the next tag line of
  // `group`, any group when null.
  bool nextEntry(PCSZ group);
  // The line just read is an entry's tag line / lies inside an entry that
  // has not reached its end line.
  bool atEntryStart() const { return entryStart_; }
  bool inEntry() const { return inEntry_; }
  // The piece in `line` begins a line / is a whole line "." alone.
  bool atLineStart() const { return lineStart_; }
  bool atLineEnd() const { return lineEnded_; }
  bool atEntryEnd() const { return lineStart_ && IsOfflineEndLine(line); }
  // A whole line at the start of a line that holds no more than its line
  // end: the empty line between header and body.
  bool atEmptyLine() const;

  char line[kOfflineLineBytes];

 private:
  TextFile file_;
  bool lineStart_ = true;  // the piece in `line` begins a line
  bool lineEnded_ = true;  // ... and ends one
  LinePieces pieces_;
  bool inEntry_ = false;
  bool entryStart_ = false;
};

// Writes a new offline file beside the old one; commit() puts it in the old
// one's place in one rename, and without commit() the old file stays as it
// was. In keep mode the entries of the old file are copied first (an entry
// cut short gets its end line, so it cannot run into the next one).
class OfflineFileWriter {
 public:
  OfflineFileWriter(PCSZ fileName, bool keepEntries);
  bool isOpen() const { return out_.isOpen(); }

  // The file already has this article of this group.
  bool has(PCSZ group, long number) const;
  // Writes the tag line of a new entry for the article; the reply and the
  // article follow through file().
  bool beginEntry(PCSZ group, long number);
  TextFile& file() { return out_.file(); }
  bool commit() { return !out_.file().failed() && out_.commit(); }

 private:
  void copyEntries(PCSZ fileName);
  static std::string Key(const std::string& group, long number);

  TextFileRewrite out_;
  std::unordered_set<std::string> have_;
};
