// Text-mode and binary files over plain POSIX descriptors.
//
// The text mode mirrors a C runtime that stores line ends as CR LF: the
// translation happens here, byte by byte, so the callers see the same lines
// whatever the buffer boundaries were.
#include "platform/os/textfile.h"

#include "platform/os/format.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {


int OpenFlags(int mode) {
  switch (mode) {
    case TextFile::Read: return O_RDONLY;
    case TextFile::Write: return O_WRONLY | O_CREAT | O_TRUNC;
    default: return O_WRONLY | O_CREAT | O_APPEND;
  }
}

int OpenRetrying(PCSZ name, int flags, unsigned permissions) {
  if (!name || !*name) return -1;
  int fd;
  do fd = ::open(name, flags | O_CLOEXEC, static_cast<mode_t>(permissions));
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all of data, across partial writes and interruptions.
bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

ssize_t ReadRetrying(int fd, void* data, std::size_t n) {
  ssize_t got;
  do got = ::read(fd, data, n);
  while (got < 0 && errno == EINTR);
  return got;
}

std::string FormatV(const char* format, va_list args) {
  const FormattedText text(format, args);
  return std::string(text.data(), text.size());
}

// A file whose first block holds no LF, but a CR with a byte other than CR
// after it, ends its lines in CR alone. (A CR at the block's end, or CRs
// before a CR LF, are the CR LF of a long first line split by the block.)
bool EndsLinesInCr(const char* block, std::size_t n) {
  if (std::memchr(block, '\n', n)) return false;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (block[i] == '\r' && block[i + 1] != '\r') return true;
  return false;
}

// How far past the first block a file is searched for an LF before its lines
// are taken to end in CR alone.
constexpr std::size_t kLineFeedLookAhead = 64 * 1024;

// Whether an LF comes within kLineFeedLookAhead bytes after the first block
// (read from offset `from` without moving the file's position). A file with
// CR LF line ends and lone CRs inside its first, long line (our own writers
// make such files) has its first LF there; without this its rewrite, moving
// that LF by a byte, would be read back in CR alone. A file that cannot be
// read at an offset is judged by its first block.
bool LineFeedFollows(int fd, std::size_t from) {
  char look[4096];
  for (std::size_t done = 0; done < kLineFeedLookAhead; ) {
    ssize_t got;
    do got = ::pread(fd, look, sizeof look, static_cast<off_t>(from + done));
    while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    if (std::memchr(look, '\n', static_cast<std::size_t>(got))) return true;
    done += static_cast<std::size_t>(got);
  }
  return false;
}

// Puts `temp` in `name`'s place. A working file's old contents are swapped
// out and deleted rather than replaced by the rename: replacing a file by a
// rename makes the file system write the new file's blocks out at once (so
// that a crash cannot leave it empty), which costs milliseconds a working
// file, rebuilt on every load, does not need. The name never stands empty.
// Where there is no old regular file, or the file system cannot swap, the
// rename does it.
bool PutInPlace(const std::string& temp, const std::string& name, bool working) {
  struct stat old;
  if (working && ::lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temp.c_str());
    return true;
  }
  return ::rename(temp.c_str(), name.c_str()) == 0;
}

}  // namespace

// ---------------------------------------------------------------- TextFile

TextFile::~TextFile() { close(); }

TextFile::TextFile(TextFile&& other) noexcept { *this = std::move(other); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this == &other) return *this;
  close();
  fd_ = std::exchange(other.fd_, -1);
  mode_ = other.mode_;
  eof_ = other.eof_;
  failed_ = other.failed_;
  pendingCr_ = other.pendingCr_;
  sawData_ = other.sawData_;
  crLineEnds_ = other.crLineEnds_;
  pos_ = other.pos_;
  len_ = other.len_;
  std::memcpy(buf_, other.buf_, len_);
  other.pos_ = other.len_ = 0;
  return *this;
}

bool TextFile::open(PCSZ name, Mode mode, unsigned permissions) {
  close();
  mode_ = mode;
  eof_ = failed_ = pendingCr_ = sawData_ = crLineEnds_ = false;
  pos_ = len_ = 0;
  fd_ = OpenRetrying(name, OpenFlags(mode), permissions);
  return fd_ >= 0;
}

bool TextFile::close() {
  if (fd_ < 0) return !failed_;
  if (mode_ != Read) flush();
  if (::close(fd_) != 0 && errno != EINTR) failed_ = true;
  fd_ = -1;
  pos_ = len_ = 0;
  return !failed_;
}

bool TextFile::fill() {
  pos_ = len_ = 0;
  if (fd_ < 0 || mode_ != Read || eof_) return false;
  ssize_t got = ReadRetrying(fd_, buf_, sizeof buf_);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  len_ = static_cast<std::size_t>(got);
  if (!sawData_) {
    sawData_ = true;
    crLineEnds_ = EndsLinesInCr(buf_, len_) && !LineFeedFollows(fd_, len_);
  }
  return true;
}

namespace {

// Drops the NUL bytes of buf[from, to) and returns the new end: a NUL is data
// the readers of lines cannot hold, never the end of a line.
int DropNuls(char* buf, int from, int to) {
  // Lines without a NUL (nearly all) are only looked at, not moved.
  const void* nul = std::memchr(buf + from, '\0', static_cast<std::size_t>(to - from));
  if (!nul) return to;
  int kept = static_cast<int>(static_cast<const char*>(nul) - buf);
  for (int i = kept + 1; i < to; ++i)
    if (buf[i] != '\0') buf[kept++] = buf[i];
  return kept;
}

}  // namespace

bool TextFile::gets(char* buf, int size) {
  if (!buf || size <= 0) return false;
  buf[0] = '\0';
  if (fd_ < 0 || mode_ != Read || size == 1) return false;
  int n = 0;
  while (n < size - 1) {
    if (pos_ == len_ && !fill()) {
      // A CR held back at the end of the last buffer had no LF after it.
      if (pendingCr_) {
        pendingCr_ = false;
        buf[n++] = crLineEnds_ ? '\n' : '\r';
        if (crLineEnds_) break;
        continue;
      }
      break;
    }
    if (!pendingCr_) {
      // A run of ordinary characters is copied at once.
      const std::size_t room = std::min(len_ - pos_, static_cast<std::size_t>(size - 1 - n));
      const char* from = buf_ + pos_;
      const void* lf = std::memchr(from, '\n', room);
      const std::size_t upToLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : room;
      const void* cr = std::memchr(from, '\r', upToLf);
      const std::size_t run = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : upToLf;
      std::memcpy(buf + n, buf_ + pos_, run);
      n = DropNuls(buf, n, n + static_cast<int>(run));
      pos_ += run;
      if (run == room) continue;
    }
    char c = buf_[pos_++];
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        buf[n++] = '\n';
        break;
      }
      --pos_;  // the byte after the lone CR is looked at again
      if (crLineEnds_) {
        buf[n++] = '\n';
        break;
      }
      buf[n++] = '\r';
      continue;
    }
    if (c == '\r') {
      if (pos_ == len_) {
        pendingCr_ = true;  // its LF may come with the next read
        continue;
      }
      if (buf_[pos_] == '\n') {
        ++pos_;
        buf[n++] = '\n';
        break;
      }
      if (crLineEnds_) {
        buf[n++] = '\n';
        break;
      }
      buf[n++] = '\r';
      continue;
    }
    if (c == '\0') continue;
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return n > 0;
}

namespace {

// A text at least this long is written in large writes of its own rather
// than through the buffer: one write of many pages costs a file system far
// less than many writes of a few...
constexpr std::size_t kLargeTextBytes = 16 * 1024;
// ...each of about this many bytes.
constexpr std::size_t kLargeWriteBytes = 64 * 1024;

// Copies `data` into `buf` (room for `size` bytes, `used` of them taken)
// with every line feed as CR LF, handing the full buffer to `flush` (which
// empties it) whenever the next bytes would not fit: runs up to the next
// line feed are copied whole, and a CR LF pair never straddles the edge.
template <typename Flush>
bool CopyTranslated(const char* data, std::size_t n, char* buf, std::size_t size, std::size_t& used,
                    Flush&& flush) {
  const char* end = data + n;
  while (data < end) {
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
    const char* runEnd = lf ? lf : end;
    while (data < runEnd) {
      if (used == size && !flush()) return false;
      const std::size_t take = std::min(static_cast<std::size_t>(runEnd - data), size - used);
      std::memcpy(buf + used, data, take);
      used += take;
      data += take;
    }
    if (!lf) break;
    if (used + 2 > size && !flush()) return false;
    buf[used++] = '\r';
    buf[used++] = '\n';
    ++data;
  }
  return true;
}

}  // namespace

bool TextFile::write(const char* data, std::size_t n) {
  if (fd_ < 0 || mode_ == Read) {
    failed_ = true;
    return false;
  }
  if (n >= kLargeTextBytes) return writeLarge(data, n);
  return CopyTranslated(data, n, buf_, sizeof buf_, len_, [this] { return flush(); }) && !failed_;
}

bool TextFile::writeLarge(const char* data, std::size_t n) {
  const std::unique_ptr<char[]> block(new char[kLargeWriteBytes]);
  std::size_t used = 0;
  auto writeBlock = [&] {
    const bool written = writeStored(block.get(), used);
    used = 0;
    return written;
  };
  return CopyTranslated(data, n, block.get(), kLargeWriteBytes, used, writeBlock) &&
         (used == 0 || writeBlock()) && !failed_;
}

bool TextFile::refersTo(PCSZ name) const {
  struct stat mine {}, named {};
  if (fd_ < 0 || !name || ::fstat(fd_, &mine) != 0 || ::stat(name, &named) != 0) return false;
  return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

bool TextFile::puts(const char* text) {
  return text && write(text, std::strlen(text));
}

int TextFile::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  if (!write(text.data(), text.size())) return -1;
  return static_cast<int>(text.size());
}

void TextFile::AppendStored(std::string& to, std::string_view text) {
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos; text.remove_prefix(lf + 1)) {
    to.append(text.data(), lf);
    to.append("\r\n", 2);
  }
  to.append(text);
}

bool TextFile::writeStored(const char* data, std::size_t n) {
  if (fd_ < 0 || mode_ == Read) {
    failed_ = true;
    return false;
  }
  if (!flush()) return false;
  if (n > 0 && !WriteAll(fd_, data, n)) failed_ = true;
  return !failed_;
}

bool TextFile::flush() {
  if (fd_ < 0 || mode_ == Read) return !failed_;
  if (len_ > 0 && !WriteAll(fd_, buf_, len_)) failed_ = true;
  len_ = 0;
  return !failed_;
}

// --------------------------------------------------------- TextFileRewrite

TextFileRewrite::TextFileRewrite(PCSZ name, unsigned permissions, Keeping keeping) : keeping_(keeping) {
  static std::atomic<unsigned> serial{0};
  if (!name || !*name) return;
  name_ = name;
  temp_ = name_ + "." + std::to_string(::getpid()) + "-" +
          std::to_string(serial.fetch_add(1)) + ".tmp";
  // A stale temporary of an earlier process with our pid must not lend us
  // its permissions.
  ::unlink(temp_.c_str());
  file_.open(temp_.c_str(), TextFile::Write, permissions);
}

TextFileRewrite::~TextFileRewrite() {
  if (committed_ || temp_.empty()) return;
  file_.close();
  ::unlink(temp_.c_str());
}

int TextFileRewrite::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  if (!file_.write(text.data(), text.size())) return -1;
  return static_cast<int>(text.size());
}

bool TextFileRewrite::commit() {
  if (committed_ || !file_.isOpen()) return false;
  bool ok = file_.close();
  if (ok && keeping_ == Durable) {
    // The new contents must be on disk before the name points at them.
    int fd = OpenRetrying(temp_.c_str(), O_RDONLY, 0);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  if (ok) ok = PutInPlace(temp_, name_, keeping_ == Working);
  if (!ok) {
    ::unlink(temp_.c_str());
    return false;
  }
  committed_ = true;
  return true;
}

// -------------------------------------------------------------- BinaryFile

BinaryFile::~BinaryFile() { close(); }

bool BinaryFile::open(PCSZ name, Mode mode) {
  close();
  failed_ = false;
  fd_ = OpenRetrying(name, OpenFlags(mode), 0666);
  return fd_ >= 0;
}

bool BinaryFile::close() {
  if (fd_ < 0) return !failed_;
  if (::close(fd_) != 0 && errno != EINTR) failed_ = true;
  fd_ = -1;
  return !failed_;
}

std::size_t BinaryFile::read(void* data, std::size_t n) {
  if (fd_ < 0) return 0;
  std::size_t total = 0;
  auto* out = static_cast<char*>(data);
  while (total < n) {
    ssize_t got = ReadRetrying(fd_, out + total, n - total);
    if (got < 0) {
      failed_ = true;
      break;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

bool BinaryFile::write(const void* data, std::size_t n) {
  if (fd_ < 0 || !WriteAll(fd_, static_cast<const char*>(data), n)) {
    failed_ = true;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- binary rewrite

namespace {
// Temporary names tried before giving up: each is taken only when no file
// of that name exists.
constexpr int kTempNameTries = 100;
}  // namespace

BinaryFileRewrite::BinaryFileRewrite(PCSZ name) {
  static std::atomic<unsigned> serial{0};
  if (!name || !*name) return;
  name_ = name;
  for (int i = 0; i < kTempNameTries && fd_ < 0; ++i) {
    temp_ = name_ + "." + std::to_string(::getpid()) + "-" +
            std::to_string(serial.fetch_add(1)) + ".part";
    fd_ = OpenRetrying(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) temp_.clear();
}

BinaryFileRewrite::~BinaryFileRewrite() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

bool BinaryFileRewrite::flush() {
  if (used_ > 0 && !WriteAll(fd_, buf_, used_)) failed_ = true;
  used_ = 0;
  return !failed_;
}

bool BinaryFileRewrite::write(const void* data, std::size_t n) {
  if (fd_ < 0 || failed_) return false;
  const char* p = static_cast<const char*>(data);
  if (used_ + n > sizeof buf_ && !flush()) return false;
  if (n >= sizeof buf_) {
    if (!WriteAll(fd_, p, n)) failed_ = true;
    return !failed_;
  }
  std::memcpy(buf_ + used_, p, n);
  used_ += n;
  return true;
}

bool BinaryFileRewrite::commitAs(PCSZ otherName) {
  if (fd_ < 0) return false;
  bool ok = flush();
  if (::close(fd_) != 0 && errno != EINTR) ok = false;
  fd_ = -1;
  if (ok && otherName && *otherName) ok = ::rename(temp_.c_str(), otherName) == 0;
  else ok = false;
  if (!ok) ::unlink(temp_.c_str());
  return ok;
}
