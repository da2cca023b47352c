// Files in text mode and binary mode.
//
// Text mode: a logical line end '\n' is stored as CR LF; on reading, CR LF
// becomes '\n' (a CR not followed by LF stays). So a line whose text itself
// ends in "\r\n" is stored as CR CR LF and reads back ending in "\r\n".
// gets() fills a buffer of the given size like the C runtime's fgets: at most
// size - 1 characters, so a longer line arrives in pieces. NUL bytes are
// dropped, so a line never ends early for a reader that measures it. A file
// whose first block holds no LF, but CRs with text after them, and no LF in the
// 64 KB after that block either, ends its lines in a lone CR; they read as
// '\n' like any other line end.
#pragma once
#include "platform/types.h"
#include <cstddef>
#include <string>
#include <string_view>

class TextFile {
 public:
  enum Mode { Read, Write, Append };
  TextFile() = default;
  TextFile(PCSZ name, Mode mode, unsigned permissions = 0666) { open(name, mode, permissions); }
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;

  bool open(PCSZ name, Mode mode, unsigned permissions = 0666);
  bool isOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return isOpen(); }
  // Returns false when the file could not be written completely.
  bool close();

  // Reads one line (or piece) into buf, NUL-terminated. False at the end of
  // the file with nothing read, or on an error.
  bool gets(char* buf, int size);
  bool eof() const { return eof_; }

  // Writing translates every '\n' to CR LF.
  bool puts(const char* text);
  bool write(const char* data, std::size_t n);
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes bytes already in the file's form (every line end already CR LF)
  // as they are, after what is buffered: for a writer that gathers large
  // blocks itself and would only be copied again.
  bool writeStored(const char* data, std::size_t n);
  // Appends `text` to `to` as this file would store it (every '\n' as CR
  // LF), for such a writer's blocks.
  static void AppendStored(std::string& to, std::string_view text);
  bool flush();
  bool failed() const { return failed_; }
  // Whether `name` is the very file this one has open (a file renamed over
  // it since is another).
  bool refersTo(PCSZ name) const;

 private:
  bool fill();
  bool writeLarge(const char* data, std::size_t n);
  int fd_ = -1;
  Mode mode_ = Read;
  bool eof_ = false;
  bool failed_ = false;
  char buf_[8192];
  std::size_t pos_ = 0, len_ = 0;
  bool pendingCr_ = false;  // a CR at the end of the buffer waits for the next read
  bool sawData_ = false;    // the first block has been read
  bool crLineEnds_ = false; // lines end in a lone CR (no LF in the first block)
};

// Rewrites a file whole: writing goes to a temporary beside it, commit()
// renames it over the old file. Without commit() the temporary is removed and
// the old file stays as it was.
class TextFileRewrite {
 public:
  // Durable: commit() waits until the new contents are on disk before the
  // rename, so a crash leaves the old file or the new one. Working: a file
  // rebuilt on every use and removed at exit, renamed without that wait.
  enum Keeping { Durable, Working };
  explicit TextFileRewrite(PCSZ name, unsigned permissions = 0666, Keeping keeping = Durable);
  TextFileRewrite(PCSZ name, Keeping keeping) : TextFileRewrite(name, 0666, keeping) {}
  ~TextFileRewrite();
  bool isOpen() const { return file_.isOpen(); }
  explicit operator bool() const { return isOpen(); }
  TextFile& file() { return file_; }
  bool puts(const char* text) { return file_.puts(text); }
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool commit();

 private:
  std::string name_, temp_;
  TextFile file_;
  Keeping keeping_ = Durable;
  bool committed_ = false;
};

class BinaryFile {
 public:
  enum Mode { Read, Write, Append };
  BinaryFile() = default;
  BinaryFile(PCSZ name, Mode mode) { open(name, mode); }
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  bool open(PCSZ name, Mode mode);
  bool isOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return isOpen(); }
  bool close();
  // Returns the bytes read; 0 at the end or on an error.
  std::size_t read(void* data, std::size_t n);
  bool write(const void* data, std::size_t n);

 private:
  int fd_ = -1;
  bool failed_ = false;
};

// A binary file written under a temporary name beside `name` and renamed to
// its real name only when complete, so a half-written file never stands
// under that name. The temporary is a new file of our own (never an
// existing one); without commit() it is removed. Writes are buffered.
// No fsync: what is written here can be made again from its source.
class BinaryFileRewrite {
 public:
  explicit BinaryFileRewrite(PCSZ name);
  ~BinaryFileRewrite();
  BinaryFileRewrite(const BinaryFileRewrite&) = delete;
  BinaryFileRewrite& operator=(const BinaryFileRewrite&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return isOpen(); }
  bool write(const void* data, std::size_t n);
  bool failed() const { return failed_; }
  // Renames the finished file to its name, or to `otherName`, replacing a
  // file that stands there. False (and the temporary removed) when anything
  // could not be written.
  bool commit() { return commitAs(name_.c_str()); }
  bool commitAs(PCSZ otherName);

 private:
  bool flush();
  std::string name_, temp_;
  int fd_ = -1;
  bool failed_ = false;
  char buf_[65536];
  std::size_t used_ = 0;
};
