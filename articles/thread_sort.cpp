// Threaded sort of the header file.
#include "articles/thread_sort.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/article_limits.h"
#include "data/article_table.h"
#include "data/encoded_words.h"
#include "data/text_lines.h"
#include "platform/os/memory.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

namespace {

// The sort's progress texts are posted: the sort goes on while the window
// shows them, and the load's last text, sent, comes after them.
void Status(HWND statusLine, const char* text) {
  if (statusLine) WinPostWindowText(statusLine, text);
}

// The number and the subject of a subject-section line as ReadHeaderLine
// gives it; the number holds no blank.
std::pair<std::string_view, std::string_view> SplitSubjectLine(std::string_view text) {
  if (text.size() > kSortSubjectLineChars) text = text.substr(0, kSortSubjectLineChars);
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {WithoutLineEnd(text), {}};
  return {text.substr(0, blank), WithoutLineEnd(text.substr(blank + 1))};
}

// Whether `line` begins with `number` (which holds no blank) and a blank,
// as nearly every section line of that article does.
bool BeginsNumbered(std::string_view line, std::string_view number) {
  return line.size() > number.size() && line[number.size()] == ' ' && line.substr(0, number.size()) == number;
}

// Whether SectionNumber(line) is `number`, which holds no blank.
bool NumberedAs(std::string_view line, std::string_view number) {
  return BeginsNumbered(line, number) || SectionNumber(line) == number;
}

// Reads the subject section (its status line already skipped).
void ReadSubjects(TextFile& in, ThreadRecords& records, ArticlePairing& pairing) {
  ReadSectionLines(in, [&](const char* line) {
    if (records.size() >= kMaxArticles) return;  // the table is full; the rest is skipped
    const auto [number, subject] = SplitSubjectLine(line);
    pairing.add(std::string(records.add(number, subject).number()));
  });
}

std::uint64_t LoadWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// `written`, one line with its line end, as ReadHeaderLine reads it back
// from the file it was written to: the same bytes, or for a line longer
// than its buffer the start, ended in CR LF. False for a line the file
// could not give back as written (no line end, one inside, a NUL byte).
bool LineAsRead(std::string_view written, std::string_view& line, std::string& cut) {
  if (written.empty() || written.find('\n') != written.size() - 1 ||
      written.find('\0') != std::string_view::npos)
    return false;
  line = written;
  constexpr std::size_t kPiece = kHeaderLineBytes - 1;
  if (line.size() > kPiece) {
    cut.assign(line.substr(0, kHeaderLineBytes - 3));
    cut += "\r\n";
    line = cut;
  }
  return true;
}

// Decimal article numbers in rising order, as overview replies give them.
bool RisingNumbers(const ThreadRecords& records) {
  constexpr std::size_t kMaxDigits = 18;
  long long last = -1;
  for (const ThreadRecord& r : records) {
    const std::string_view n = r.number();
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

bool NumbersUnique(const ThreadRecords& records) {
  if (RisingNumbers(records)) return true;
  std::unordered_set<std::string_view> numbers;
  numbers.reserve(records.size());
  for (const ThreadRecord& r : records)
    if (!numbers.insert(r.number()).second) return false;
  return true;
}

// Reads the from or lines section into `field` of the record with the same
// article number; a line of an article the subject section lacks is dropped.
void ReadFieldSection(TextFile& in, ThreadRecords& records, ArticlePairing& pairing,
                      void (ThreadRecords::*set)(ThreadRecord&, std::string_view)) {
  pairing.restart();
  ReadSectionLines(in, [&](const char* line) {
    const long k = pairing.find(SectionLineNumber(line));
    if (k >= 0) (records.*set)(records[static_cast<std::size_t>(k)], line);
  });
}

// A key for sorting, its first 16 bytes held as two numbers that compare as
// the bytes do (a shorter key padded with zero bytes, which no key holds),
// so that most comparisons need not look at the text.
struct KeyPrefix {
  KeyPrefix() = default;
  KeyPrefix(std::string_view key, std::uint32_t number) : text(key), id(number) {
    for (std::size_t i = 0; i < 8; ++i) {
      high = high << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
      low = low << 8 | (i + 8 < key.size() ? static_cast<unsigned char>(key[i + 8]) : 0u);
    }
  }
  bool operator<(const KeyPrefix& other) const {
    if (high != other.high) return high < other.high;
    if (low != other.low) return low < other.low;
    // The same first 16 bytes: two distinct keys are both longer.
    return text.substr(std::min<std::size_t>(16, text.size())) <
           other.text.substr(std::min<std::size_t>(16, other.text.size()));
  }
  std::uint64_t high = 0, low = 0;
  std::string_view text;
  std::uint32_t id = 0;
};

// The first `n` (below 8) bytes of a word loaded from memory, the rest zero.
std::uint64_t FirstBytes(std::uint64_t w, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) return w & ((std::uint64_t{1} << (8 * n)) - 1);
  else return n == 0 ? 0 : w & ~((std::uint64_t{1} << (8 * (8 - n))) - 1);
}

// A hash of the `n` bytes at `p`, which may be read eight at a time up to
// seven bytes past their end.
std::uint32_t KeyHash(const char* p, std::size_t n) {
  constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;
  std::uint64_t h = n * kMix;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) h = (h ^ LoadWord(p + i)) * kMix, h ^= h >> 29;
  if (i < n) h = (h ^ FirstBytes(LoadWord(p + i), n - i)) * kMix;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

// The distinct keys of a sort and which of them each record has: an open
// table over the folded keys, side by side in one buffer.
class DistinctKeys {
 public:
  explicit DistinctKeys(std::size_t records) {
    std::size_t slots = 16;
    while (slots < 2 * records) slots *= 2;
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
  }
  // The number of `key` among the distinct keys, a new one when it is the first.
  std::uint32_t find(std::string_view key) {
    const std::uint32_t hash = KeyHash(key.data(), key.size());
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.id == 0) {
        keys_.push_back(key);
        slot = {static_cast<std::uint32_t>(keys_.size()), hash};
        return slot.id - 1;
      }
      if (slot.hash == hash && keys_[slot.id - 1] == key) return slot.id - 1;
    }
  }
  const std::vector<std::string_view>& keys() const { return keys_; }

 private:
  struct Slot {
    std::uint32_t id = 0;  // the key's number + 1; 0 while the slot is free
    std::uint32_t hash = 0;
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::vector<std::string_view> keys_;
};

// Each record's place among the distinct keys, A to Z taken as a to z. Two
// records' places compare as their keys do (as CompareSubjects compares the
// subjects), so the sort compares two numbers where it compared two strings.
// The folded keys are made side by side in one buffer, so that folding,
// hashing and comparing them goes over plain bytes, eight at a time.
std::vector<std::uint32_t> KeyPlaces(const ThreadRecords& records) {
  std::size_t bytes = 0;
  for (const ThreadRecord& r : records) bytes += r.key().size();
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  // Room for the keys and for the word a hash may read past their end.
  std::string folded((bytes / kWord + 2) * kWord, '\0');
  std::size_t at = 0;
  for (const ThreadRecord& r : records) {
    const std::string_view key = r.key();
    if (!key.empty()) std::memcpy(folded.data() + at, key.data(), key.size());
    at += key.size();
  }
  FoldAsciiBytes(folded.data(), folded.data(), folded.size());
  std::vector<std::uint32_t> place(records.size());
  DistinctKeys distinct(records.size());
  at = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::string_view key(folded.data() + at, records[k].key().size());
    at += key.size();
    place[k] = distinct.find(key);
  }
  const std::vector<std::string_view>& keys = distinct.keys();
  std::vector<KeyPrefix> byKey(keys.size());
  for (std::size_t i = 0; i < byKey.size(); ++i) byKey[i] = KeyPrefix(keys[i], static_cast<std::uint32_t>(i));
  std::sort(byKey.begin(), byKey.end());
  std::vector<std::uint32_t> rank(keys.size());
  for (std::size_t i = 0; i < byKey.size(); ++i) rank[byKey[i].id] = static_cast<std::uint32_t>(i);
  for (std::uint32_t& p : place) p = rank[p];
  return place;
}

// The shell sort runs over the records' places and positions, one number
// each: the same steps over the same comparisons give the same order, with
// eight bytes moved per step instead of a whole record. The records stay
// where they are; the result is their positions in sorted order.
std::vector<std::uint32_t> ShellSortOrder(const ThreadRecords& records) {
  const std::vector<std::uint32_t> place = KeyPlaces(records);
  std::vector<std::uint64_t> r(records.size());
  for (std::size_t k = 0; k < r.size(); ++k) r[k] = std::uint64_t{place[k]} << 32 | k;
  const long lo = 0, hi = static_cast<long>(r.size()) - 1;
  long h = static_cast<long>(r.size());
  while (h > 1) {
    h = h < 5 ? 1 : (5 * h - 1) / 11;
    for (long i = hi - h; i >= lo; --i) {
      const std::uint64_t t = r[i];
      // t's place with position 0 exceeds an entry exactly when t's place
      // exceeds that entry's place: one comparison of whole numbers.
      const std::uint64_t place = t & ~std::uint64_t{0xffffffffu};
      long j = i + h;
      while (j <= hi && place > r[j]) {
        r[j - h] = r[j];
        j += h;
      }
      r[j - h] = t;
    }
  }
  std::vector<std::uint32_t> order(r.size());
  for (std::size_t k = 0; k < r.size(); ++k) order[k] = static_cast<std::uint32_t>(r[k] & 0xffffffffu);
  return order;
}

// Calls visit(record) for each record in `order` (all as they stand when null).
template <class Records, class Visit>
void InOrder(Records& records, const std::vector<std::uint32_t>* order, Visit visit) {
  if (!order) {
    for (auto& r : records) visit(r);
    return;
  }
  for (std::uint32_t k : *order) visit(records[k]);
}

// The sort file's text in its stored form (each '\n' as CR LF, as the
// text-mode file would store it), made in one pass over the records: the
// subject section goes to the file in blocks of about this size as it
// grows, the other three wait in memory until it has ended. One visit per
// record rather than one per section, and every byte copied once before it
// is written.
constexpr std::size_t kSortBlockBytes = 64 * 1024;

class SortFileText {
 public:
  SortFileText(TextFile& out, std::size_t records) : out_(out) {
    subjects_.reserve(kSortBlockBytes + kSortBlockBytes / 4);
    Append(subjects_, "221 subject fields follow\n");
    // Room for typical lines, so the sections seldom move as they grow.
    authors_.reserve(records * 48);
    lines_.reserve(records * 14);
    depths_.reserve(records * 10);
  }
  SortFileText(const SortFileText&) = delete;
  SortFileText& operator=(const SortFileText&) = delete;

  void add(const ThreadRecord& r, std::string_view subject) {
    const std::string_view number = r.number();
    char depth[16];
    const auto written = std::to_chars(depth, depth + sizeof depth, r.threadDepth);
    const std::string_view depthText(depth, static_cast<std::size_t>(written.ptr - depth));
    Line(subjects_, number, subject, kStoredCrLf);
    Field(authors_, number, r.fromLine());
    Field(lines_, number, r.linesLine());
    Line(depths_, number, depthText, kStoredLf);
    if (subjects_.size() >= kSortBlockBytes) flushSubjects();
  }
  void finish() {
    Append(subjects_, ".\n221 from fields follow\n");
    flushSubjects();
    Append(authors_, ".\n221 lines fields follow\n");
    out_.writeStored(authors_.data(), authors_.size());
    Append(lines_, ".\n221 re fields follow\n");
    out_.writeStored(lines_.data(), lines_.size());
    Append(depths_, ".\n");
    out_.writeStored(depths_.data(), depths_.size());
  }

 private:
  // The stored forms of the line ends "\r\n" and "\n".
  static constexpr std::string_view kStoredCrLf = "\r\r\n", kStoredLf = "\r\n";

  static void Append(std::string& to, std::string_view text) { TextFile::AppendStored(to, text); }
  // A text without a line end is stored as it is: appended at once.
  static void AppendText(std::string& to, std::string_view text) {
    if (text.find('\n') == std::string_view::npos) to.append(text.data(), text.size());
    else Append(to, text);
  }
  // Number, blank, text and the line end in its stored form.
  static void Line(std::string& to, std::string_view number, std::string_view text, std::string_view storedEnd) {
    AppendText(to, number);
    to.push_back(' ');
    AppendText(to, text);
    to.append(storedEnd.data(), storedEnd.size());
  }
  // A record without a line in a section gets an empty field, written with
  // its number so that every section keeps one line per article. A whole
  // line is stored with its one line end as CR LF.
  static void Field(std::string& to, std::string_view number, std::string_view written) {
    if (written.empty()) {
      Line(to, number, {}, kStoredCrLf);
      return;
    }
    const std::string_view text = written.substr(0, written.size() - 1);
    if (written.back() == '\n' && text.find('\n') == std::string_view::npos) {
      to.append(text.data(), text.size());
      to.append(kStoredLf.data(), kStoredLf.size());
    } else {
      Append(to, written);
    }
  }
  void flushSubjects() {
    out_.writeStored(subjects_.data(), subjects_.size());
    subjects_.clear();
  }

  TextFile& out_;
  std::string subjects_, authors_, lines_, depths_;
};

}  // namespace

bool WriteSortFile(const char* sortFile, const ThreadRecords& records, bool fullSubjects,
                   const std::vector<std::uint32_t>* order) {
  TextFileRewrite rewrite(sortFile, TextFileRewrite::Working);
  if (!rewrite) return false;
  SortFileText out(rewrite.file(), records.size());
  InOrder(records, order, [&](const ThreadRecord& r) {
    out.add(r, fullSubjects ? r.subject() : r.baseSubject());
  });
  out.finish();
  return rewrite.commit();
}

namespace {

// The table entry LoadArticleTable makes of r's lines in a sort file: the
// subject from the blank after the number on, the from and lines values
// after their numbers, the depth as written and read back. Made over `a`,
// whose strings keep their memory where it suffices.
void MakeTableRecord(const ThreadRecord& r, bool fullSubjects, ArticleRecord& a) {
  const std::string_view subject = fullSubjects ? r.subject() : r.baseSubject();
  const std::string_view number = r.number();
  auto set = [](std::string& field, std::string_view text) {
    field.clear();
    field.append(text.data(), text.size());
  };
  set(a.number, number.substr(0, kArticleFieldChars));
  a.subject.clear();
  a.subject.push_back(' ');
  a.subject.append(subject.data(), std::min(subject.size(), kArticleFieldChars - 1));
  // SectionValue of a line under the record's number.
  auto value = [number](std::string_view line) {
    return BeginsNumbered(line, number) ? WithoutLineEnd(line.substr(number.size() + 1)) : SectionValue(line);
  };
  set(a.author, value(r.fromLine()).substr(0, kArticleFieldChars));
  set(a.lines, value(r.linesLine()).substr(0, kArticleFieldChars));
  a.threadDepth = std::clamp(static_cast<LONG>(r.threadDepth), LONG{0}, kMaxThreadDepth);
}

// Whether the sort file's lines pair with their records one to one when read
// back: every number once, every field line whole.
bool PairsOneToOne(const ThreadRecords& records) {
  auto whole = [](std::string_view line) { return line.empty() || line.back() == '\n'; };
  for (const ThreadRecord& r : records)
    if (!whole(r.fromLine()) || !whole(r.linesLine())) return false;
  return NumbersUnique(records);
}

}  // namespace

bool ReadRecordsToSort(const char* headerFile, KeptThreadRecords* kept, HWND statusLine,
                       ThreadRecords& records, bool* fromKept) {
  *fromKept = false;
  if (!TextFile(headerFile, TextFile::Read)) return false;
  Status(statusLine, "Sorting Messages.");
  if (kept && kept->take(records)) {
    *fromKept = true;
    return true;
  }
  records = ThreadRecords{};
  ReadThreadRecords(headerFile, records);
  return true;
}

SortFileWriting::~SortFileWriting() { wait(); }

void SortFileWriting::start(const char* sortFile, ThreadRecords&& records, bool fullSubjects,
                            std::vector<std::uint32_t>&& order) {
  wait();
  sortFile_ = sortFile;
  records_ = std::move(records);
  order_ = std::move(order);
  fullSubjects_ = fullSubjects;
  started_ = true;
  written_ = false;
  failure_ = nullptr;
  done_ = released_ = finished_ = false;
  // The thread writes, says so, and once its owner is done with the records
  // gives their memory back while the owner goes on (filling the list).
  // Once the owner has finished, what it freed meanwhile goes back to the
  // system too.
  auto work = [this] {
    writeAll();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return released_; });
    lock.unlock();
    giveBack();
    lock.lock();
    changed_.wait(lock, [this] { return finished_; });
    lock.unlock();
    OsReturnFreeMemory();
  };
  try {
    thread_ = std::thread(work);
  } catch (const std::system_error&) {
    writeAll();  // no thread to be had: written at once
  }
}

void SortFileWriting::writeAll() {
  bool written = false;
  std::exception_ptr failure;
  try {
    written = WriteSortFile(sortFile_.c_str(), records_, fullSubjects_, order_.empty() ? nullptr : &order_);
  } catch (...) {
    failure = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    written_ = written;
    failure_ = failure;
    done_ = true;
  }
  changed_.notify_all();
}

void SortFileWriting::giveBack() {
  records_ = ThreadRecords{};
  order_ = std::vector<std::uint32_t>{};
}

void SortFileWriting::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

void SortFileWriting::wait() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = finished_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SortFileWriting::finish() {
  if (!std::exchange(started_, false)) return true;
  bool written;
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    released_ = finished_ = true;
    written = written_;
    failure = std::exchange(failure_, nullptr);
  }
  changed_.notify_all();
  if (!thread_.joinable()) {
    giveBack();
    OsReturnFreeMemory();
  }
  if (failure) std::rethrow_exception(failure);
  return written;
}

bool WriteSortFileAndTable(const char* sortFile, ThreadRecords& records, bool fullSubjects,
                           bool pairsKnown, std::vector<ArticleRecord>* table,
                           std::vector<std::uint32_t> order, SortFileWriting* pending) {
  if (table) table->clear();
  if (!pairsKnown && !PairsOneToOne(records)) {
    WriteSortFile(sortFile, records, fullSubjects, order.empty() ? nullptr : &order);
    records = ThreadRecords{};
    return false;
  }
  // Neither side changes the records: the file is written on a thread of
  // its own while the table is made here.
  SortFileWriting here;
  SortFileWriting& writing = pending ? *pending : here;
  writing.start(sortFile, std::move(records), fullSubjects, std::move(order));
  const ThreadRecords& sorted = writing.records();
  const std::vector<std::uint32_t>& positions = writing.order();
  auto make = [&](std::size_t k, ArticleRecord& a) {
    MakeTableRecord(sorted[positions.empty() ? k : positions[k]], fullSubjects, a);
  };
  if (table) {
    table->resize(sorted.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) make(k, (*table)[k]);
  } else {
    RebuildArticleTable(sorted.size(), make);
  }
  writing.release();
  if (pending) return true;
  if (here.finish()) return true;
  if (table) *table = std::vector<ArticleRecord>{};
  return false;
}

namespace {

// Reads the header file (or takes the kept articles) and sorts it; true when
// a sort file is to be written (more than two articles). *fromKept tells
// where the records came from.
bool ReadAndSort(const char* headerFile, KeptThreadRecords* kept, HWND statusLine,
                 ThreadRecords& records, std::vector<std::uint32_t>& order, bool* fromKept) {
  if (!ReadRecordsToSort(headerFile, kept, statusLine, records, fromKept)) return false;
  if (records.size() <= 2) {
    Status(statusLine, "Done Sorting.");
    return false;
  }
  order = ShellSortOrder(records);
  Status(statusLine, "Writting.");
  return true;
}

}  // namespace

void KeptThreadRecords::reserve(std::size_t articles) { records_.reserve(articles); }

// The article goes in when reading its lines back pairs them with it: the
// from and lines lines under its subject line's number, none of the three
// one that would end its section. The first that does not, or an article
// past the table's size, leaves the records to the file.
void KeptThreadRecords::add(std::string_view subjectLine, std::string_view fromLine,
                            std::string_view linesLine) {
  if (fileSettles_) return;
  std::string_view subject, from, lines;
  if (records_.size() >= kMaxArticles || !LineAsRead(subjectLine, subject, cut_[0]) ||
      IsSectionEnd(subject.data())) {
    settle();
    return;
  }
  const auto [number, text] = SplitSubjectLine(subject);
  auto pairs = [&, number = number](std::string_view written, std::string_view& line, std::string& cut) {
    return LineAsRead(written, line, cut) && !IsSectionEnd(line.data()) && NumberedAs(line, number);
  };
  if (!pairs(fromLine, from, cut_[1]) || !pairs(linesLine, lines, cut_[2])) {
    settle();
    return;
  }
  records_.add(number, text, from, lines);
}

void KeptThreadRecords::finish() {
  finished_ = true;
  if (!fileSettles_ && !NumbersUnique(records_)) settle();
}

bool KeptThreadRecords::take(ThreadRecords& records) {
  if (!finished_ || fileSettles_) return false;
  records = std::move(records_);
  settle();
  return true;
}

void KeptThreadRecords::settle() {
  fileSettles_ = true;
  records_ = ThreadRecords{};
}

bool ReadThreadRecords(const char* headerFile, ThreadRecords& records) {
  TextFile in(headerFile, TextFile::Read);
  if (!in) return false;
  ArticlePairing pairing;
  char line[kHeaderLineBytes];
  ReadHeaderLine(in, line, sizeof line);  // the subject section's status line
  ReadSubjects(in, records, pairing);
  ReadHeaderLine(in, line, sizeof line);
  ReadFieldSection(in, records, pairing, &ThreadRecords::setFromLine);
  ReadHeaderLine(in, line, sizeof line);
  ReadFieldSection(in, records, pairing, &ThreadRecords::setLinesLine);
  return true;
}

namespace {

// Each block of kept text holds this much; a text longer than a block gets
// one of its own.
constexpr std::size_t kRecordTextBlockBytes = 256 * 1024;
// The records hold the lengths of their texts in 16 bits.
static_assert(kSortSubjectLineChars <= 0xffff && kHeaderLineBytes <= 0xffff);

}  // namespace

char* RecordText::room(std::size_t bytes) {
  if (bytes > left_ || !free_) {
    const std::size_t size = std::max(bytes, kRecordTextBlockBytes);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    free_ = blocks_.back().get();
    left_ = size;
  }
  char* at = free_;
  free_ += bytes;
  left_ -= bytes;
  return at;
}

const char* RecordText::keep(std::string_view text) {
  char* at = room(text.size());
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at;
}

void ThreadRecords::reserve(std::size_t articles) {
  list_.reserve(articles);
  // Touched now, so that taking the articles later, while the reply
  // streams in, does not stop to have the system map each page of it.
  list_.resize(articles);
  list_.clear();
}

ThreadRecord& ThreadRecords::add(std::string_view number, std::string_view subject, std::string_view fromLine,
                                 std::string_view linesLine) {
  ThreadRecord& r = list_.emplace_back();
  int depth = 0;
  const std::size_t baseStart = ReplyPrefixesEnd(subject, &depth);
  // Threads are found by what a reader sees: the decoded subject, reply
  // prefixes inside encoded words taken off too. Plain ASCII without an
  // encoded word decodes to itself.
  const std::string_view base = subject.substr(baseStart);
  std::string key;
  if (!IsPlainHeaderText(base)) {
    int more = 0;
    key = StripReplyPrefixes(DecodeHeaderText(base), &more);
    depth += more;
    r.decoded_ = key != base;
  }
  const std::string_view kept = r.decoded_ ? std::string_view(key) : std::string_view();
  // All of the article's text in one piece of the store.
  char* at = text_.room(number.size() + subject.size() + kept.size() + fromLine.size() + linesLine.size());
  auto put = [&at](std::string_view part) {
    if (!part.empty()) std::memcpy(at, part.data(), part.size());
    at += part.size();
    return at - part.size();
  };
  r.text_ = put(number);
  put(subject);
  put(kept);
  r.from_ = put(fromLine);
  r.lines_ = put(linesLine);
  r.fromSize_ = static_cast<std::uint16_t>(fromLine.size());
  r.linesSize_ = static_cast<std::uint16_t>(linesLine.size());
  r.numberSize_ = static_cast<std::uint16_t>(number.size());
  r.subjectSize_ = static_cast<std::uint16_t>(subject.size());
  r.baseStart_ = static_cast<std::uint16_t>(baseStart);
  r.keySize_ = static_cast<std::uint32_t>(kept.size());
  r.threadDepth = depth;
  return r;
}

void ThreadRecords::setFromLine(ThreadRecord& record, std::string_view line) {
  record.from_ = text_.keep(line);
  record.fromSize_ = static_cast<std::uint16_t>(line.size());
}

void ThreadRecords::setLinesLine(ThreadRecord& record, std::string_view line) {
  record.lines_ = text_.keep(line);
  record.linesSize_ = static_cast<std::uint16_t>(line.size());
}

void ThreadRecords::reorder(const std::vector<std::uint32_t>& positions) {
  std::vector<ThreadRecord> ordered;
  ordered.reserve(positions.size());
  for (std::uint32_t k : positions) ordered.push_back(list_[k]);
  list_ = std::move(ordered);
}

std::size_t ReplyPrefixesEnd(std::string_view subject, int* depth) {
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
  return pos;
}

std::string StripReplyPrefixes(const std::string& subject, int* depth) {
  return subject.substr(ReplyPrefixesEnd(subject, depth));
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
  ThreadRecords records;
  std::vector<std::uint32_t> order;
  bool fromKept;
  if (!ReadAndSort(headerFile, nullptr, statusLine, records, order, &fromKept)) return;
  WriteSortFile(sortFile, records, false, &order);
  Status(statusLine, "Done Sorting.");
}

void ThreadSort(HWND statusLine) { ThreadSortFiles(kHeaderFileName, kSortFileName, statusLine); }

namespace {

bool SortToTable(const char* headerFile, const char* sortFile, HWND statusLine,
                 std::vector<ArticleRecord>* table, KeptThreadRecords* kept, SortFileWriting* pending) {
  ThreadRecords records;
  std::vector<std::uint32_t> order;
  bool fromKept;
  if (!ReadAndSort(headerFile, kept, statusLine, records, order, &fromKept)) return false;
  const bool made = WriteSortFileAndTable(sortFile, records, false, fromKept, table, std::move(order), pending);
  Status(statusLine, "Done Sorting.");
  return made;
}

}  // namespace

bool ThreadSortToTable(const char* headerFile, const char* sortFile, HWND statusLine,
                       std::vector<ArticleRecord>& table, KeptThreadRecords* kept) {
  return SortToTable(headerFile, sortFile, statusLine, &table, kept, nullptr);
}

bool ThreadSortToArticleTable(const char* headerFile, const char* sortFile, HWND statusLine,
                              KeptThreadRecords* kept, SortFileWriting& writing) {
  return SortToTable(headerFile, sortFile, statusLine, nullptr, kept, &writing);
}
