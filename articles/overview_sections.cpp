// The overview reply, line by line, into the header file's sections.
#include "articles/overview_sections.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The subject lines are written in blocks of about this size rather than
// one write per article.
constexpr std::size_t kSubjectBlockBytes = 64 * 1024;
// A line is kept up to this length; the rest of a longer one is dropped (no
// field the sections take comes near it).
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// A "full" field carries its header name: "Xref: host group:1".
std::string_view WithoutHeaderName(std::string_view value) {
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) return value;
  value.remove_prefix(colon + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return value;
}

// A section line ends in CR LF as written; in the file every LF is stored
// as CR LF, so the sections are kept in that stored form and go to the file
// as they are, not through the translating write.
constexpr std::string_view kStoredLineEnd = "\r\r\n";

// "number value" and the stored line end, made room for once and copied in.
void AppendSectionLine(std::string& to, std::string_view number, std::string_view value) {
  constexpr std::string_view lineEnd = kStoredLineEnd;
  const std::size_t at = to.size();
  to.resize(at + number.size() + 1 + value.size() + lineEnd.size());
  char* p = to.data() + at;
  // An empty field may have no data at all, which memcpy must not be given.
  if (!number.empty()) std::memcpy(p, number.data(), number.size());
  p += number.size();
  *p++ = ' ';
  if (!value.empty()) std::memcpy(p, value.data(), value.size());
  p += value.size();
  std::memcpy(p, lineEnd.data(), lineEnd.size());
}

// One field of an overview line.
struct Field {
  const char* data;
  std::size_t size;
};

// Splits `line` at its tabs into `fields`, up to field `wanted` (counted
// from 0, so at most wanted + 1 of them; the last one ends at a tab or the
// line's end); returns how many it set. A line of fewer fields gives fewer.
int SplitFields(std::string_view line, int wanted, Field* fields) {
  int found = 0;
  const char* field = line.data();
  const char* const end = line.data() + line.size();
  const char* p = field;
  auto fieldTo = [&](const char* tab) {
    fields[found++] = {field, static_cast<std::size_t>(tab - field)};
    field = tab + 1;
    return found > wanted;
  };
#if defined(__SSE2__)
  // The tabs of 16 bytes at a time: a line holds a dozen short fields, and
  // looking for each tab on its own took three times as long.
  const __m128i tabs = _mm_set1_epi8('\t');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tabs))); mask != 0;
         mask &= mask - 1) {
      if (fieldTo(p + std::countr_zero(mask))) return found;
    }
  }
#endif
  for (; p < end; ++p)
    if (*p == '\t' && fieldTo(p)) return found;
  fields[found++] = {field, static_cast<std::size_t>(end - field)};
  return found;
}

}  // namespace

OverviewSections::OverviewSections(const nntp::OverviewFormat& format, TextFile& out,
                                   ArticleReferences* references, KeptThreadRecords* kept)
    : format_(format), out_(out), references_(references), kept_(kept) {
  lastPosition_ = std::max({format_.subject.position, format_.from.position, format_.lines.position,
                            references_ ? format_.references.position : 0,
                            references_ ? format_.messageId.position : 0,
                            references_ ? format_.date.position : 0});
  subjects_.reserve(kSubjectBlockBytes + kSubjectBlockBytes / 4);
  out_.puts(kSubjectSectionStatus);
}

void OverviewSections::reserve(std::size_t articles) {
  // The from and lines sections grow as they fill: room made for them up
  // front cost more resident memory than their copies cost time.
  if (references_) references_->reserve(articles);
}

void OverviewSections::take(std::string_view piece) {
  const bool ends = !piece.empty() && piece.back() == '\n';
  if (pending_.empty() && ends) {
    takeLine(piece);
    return;
  }
  pending_.append(piece.substr(0, kMaxLineBytes - std::min(kMaxLineBytes, pending_.size())));
  if (ends) {
    takeLine(pending_);
    pending_.clear();
  }
}

void OverviewSections::takeLine(std::string_view line) {
  line = WithoutLineEnd(line);
  // Multi-line replies double a leading dot.
  if (line.size() >= 2 && line[0] == '.' && line[1] == '.') line.remove_prefix(1);
  // Fields 0 (the article number) up to the last one wanted; a line with
  // fewer fields leaves the rest empty.
  constexpr int kMaxFields = 64;
  // Only the fields found are set: filling all of them first cost more
  // than the split.
  Field fields[kMaxFields];
  const int found = SplitFields(line, std::min(lastPosition_, kMaxFields - 1), fields);
  auto value = [&](const nntp::OverviewField& f) {
    if (f.position <= 0 || f.position >= found) return std::string_view();
    const std::string_view field(fields[f.position].data, fields[f.position].size);
    return f.full ? WithoutHeaderName(field) : field;
  };
  const std::string_view number(fields[0].data, fields[0].size);
  const std::size_t subjectAt = subjects_.size(), fromAt = authors_.size(), linesAt = lines_.size();
  AppendSectionLine(subjects_, number, value(format_.subject));
  AppendSectionLine(authors_, number, value(format_.from));
  AppendSectionLine(lines_, number, value(format_.lines));
  if (kept_) {
    const std::string_view subjectLine = std::string_view(subjects_).substr(subjectAt),
                           fromLine = std::string_view(authors_).substr(fromAt),
                           linesLine = std::string_view(lines_).substr(linesAt);
    // The sorts take the lines as written: each stored line less its
    // first CR of the three at its end.
    const std::size_t need = subjectLine.size() + fromLine.size() + linesLine.size();
    if (written_.size() < need) written_.resize(need);
    char* at = written_.data();
    auto asWritten = [&at](std::string_view stored) {
      const std::size_t text = stored.size() - kStoredLineEnd.size() + 1;  // up to its first CR
      std::memcpy(at, stored.data(), text);
      at[text] = '\n';
      const std::string_view line(at, text + 1);
      at += text + 1;
      return line;
    };
    const std::string_view subjectWritten = asWritten(subjectLine), fromWritten = asWritten(fromLine);
    kept_->add(subjectWritten, fromWritten, asWritten(linesLine));
  }
  if (references_)
    references_->add(number, value(format_.references), value(format_.messageId), value(format_.date));
  ++articles_;
  if (subjects_.size() >= kSubjectBlockBytes) {
    out_.writeStored(subjects_.data(), subjects_.size());
    subjects_.clear();
  }
}

void OverviewSections::finish() {
  if (finished_) return;
  finished_ = true;
  if (!pending_.empty()) takeLine(pending_);
  pending_.clear();
  out_.writeStored(subjects_.data(), subjects_.size());
  out_.puts(".\r\n");
  out_.puts(kFromSectionStatus);
  out_.writeStored(authors_.data(), authors_.size());
  out_.puts(".\r\n");
  out_.puts(kLinesSectionStatus);
  out_.writeStored(lines_.data(), lines_.size());
  out_.puts(".\r\n");
  if (kept_) kept_->finish();
}

namespace {

// The reply is handed from the reading thread to the parse in blocks of
// about this size...
constexpr std::size_t kPieceBlockBytes = 32 * 1024;
// ...and at most this many blocks wait for the parse; the reader waits when
// they are all full.
constexpr std::size_t kMaxWaitingBlocks = 16;
// Each piece in a block starts with one of these and its length in two
// bytes (low byte first), and ends in a NUL byte (pieces never hold one).
constexpr char kLineStart = 'S';
constexpr char kLineRest = 'C';
constexpr std::size_t kPieceHead = 3;
static_assert(nntp::kReplyLineBytes <= 0x10000, "a piece's length fits in two bytes");

// Reads the data lines of the reply on a thread of its own while the caller
// parses them. On loopback the reply comes as fast as it is read, so every
// microsecond spent on a line between two reads delays the whole reply; this
// way the reader only copies each piece into a block. The allocations of
// the parse stay on the caller's thread. The pieces come out in the order
// read, each as it was read.
class ReplyReader {
 public:
  explicit ReplyReader(nntp::ServerConnection& conn) : conn_(conn), thread_([this] { run(); }) {}
  ~ReplyReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    room_.notify_all();
    thread_.join();
  }
  ReplyReader(const ReplyReader&) = delete;
  ReplyReader& operator=(const ReplyReader&) = delete;

  // The next block of pieces into `block` (the last one given back for
  // reuse); false once the reply has ended and every block was given.
  bool next(std::string& block) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!block.empty()) {
      block.clear();
      spare_.push_back(std::move(block));
    }
    ready_.wait(lock, [this] { return !waiting_.empty() || ended_; });
    if (waiting_.empty()) {
      if (error_) std::rethrow_exception(error_);
      return false;
    }
    block = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    room_.notify_one();
    return true;
  }
  // Whether the reply's "." line arrived; known once next() gave false.
  bool terminated() const { return terminated_; }

 private:
  void run() {
    std::string current;
    try {
      while (conn_.readLine()) {
        const bool start = !conn_.lineIsContinuation();
        if (start && nntp::IsTerminatorLine(conn_.line)) {
          terminated_ = true;
          break;
        }
        const std::size_t length = conn_.lineLength();
        current.push_back(start ? kLineStart : kLineRest);
        current.push_back(static_cast<char>(length & 0xff));
        current.push_back(static_cast<char>(length >> 8));
        current.append(conn_.line, length);
        current.push_back('\0');
        if (current.size() >= kPieceBlockBytes && !handOver(current)) break;
      }
      handOver(current);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    ready_.notify_one();
  }

  // False when the parse has stopped taking blocks.
  bool handOver(std::string& current) {
    if (current.empty()) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return waiting_.size() < kMaxWaitingBlocks || stopped_; });
    if (stopped_) return false;
    waiting_.push_back(std::move(current));
    current = std::string();
    if (!spare_.empty()) {
      current = std::move(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();
    ready_.notify_one();
    return true;
  }

  nntp::ServerConnection& conn_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<std::string> waiting_;
  std::vector<std::string> spare_;
  bool ended_ = false, stopped_ = false, terminated_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last, so it starts once the rest is made
};

}  // namespace

bool ReadOverviewReply(nntp::ServerConnection& conn, OverviewSections& sections,
                       const std::function<void(const char*)>& onLine) {
  bool ended = false;
  {
    ReplyReader reader(conn);
    std::string block;
    while (reader.next(block)) {
      for (std::size_t at = 0; at < block.size();) {
        const auto* head = reinterpret_cast<const unsigned char*>(block.data() + at);
        const std::size_t length = head[1] | static_cast<std::size_t>(head[2]) << 8;
        const char* piece = block.data() + at + kPieceHead;
        if (block[at] == kLineStart && onLine) onLine(piece);
        sections.take(std::string_view(piece, length));
        at += kPieceHead + length + 1;
      }
    }
    ended = reader.terminated();
  }
  sections.finish();
  return ended;
}
