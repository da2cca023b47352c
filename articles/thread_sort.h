// Threaded order: groups the articles of header.txt by their subject without
// reply prefixes and writes sort.txt, the same sections plus the depths.
#pragma once
#include "articles/header_sections.h"
#include "platform/types.h"
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

constexpr const char* kHeaderFileName = "header.txt";
constexpr const char* kSortFileName = "sort.txt";
// A subject-section line is cut to this many characters before it is split.
constexpr std::size_t kSortSubjectLineChars = 256;

// Text kept for the sorts' articles: one growing store in blocks that never
// move as more is added, so that what was kept stays where it is, and all
// of it is given back at once. One copy per text, no allocation per article.
class RecordText {
 public:
  // Room for `bytes` bytes that stays where it is until the store goes.
  char* room(std::size_t bytes);
  // A copy of `text`.
  const char* keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
};

// One article as the sorts read it from the header file; its texts are kept
// in the RecordText of the ThreadRecords it belongs to. The base subject and
// the key are views into the subject unless decoding changed the key.
class ThreadRecord {
 public:
  std::string_view number() const { return {text_, numberSize_}; }
  std::string_view subject() const { return {text_ + numberSize_, subjectSize_}; }  // as the server gave it
  // The whole line of the from section, line end included; empty when none.
  std::string_view fromLine() const { return {from_, fromSize_}; }
  // The whole line of the lines section, line end included; empty when none.
  std::string_view linesLine() const { return {lines_, linesSize_}; }
  // The subject without its leading reply prefixes.
  std::string_view baseSubject() const { return subject().substr(baseStart_); }
  // Decoded, all reply prefixes off: what threads compare (A to Z taken as
  // a to z where the threaded order compares them).
  std::string_view key() const {
    return decoded_ ? std::string_view(text_ + numberSize_ + subjectSize_, keySize_) : baseSubject();
  }

  int threadDepth = 0;

 private:
  friend class ThreadRecords;
  const char* text_ = "";  // the number, the subject and the decoded key, side by side
  const char* from_ = nullptr;
  const char* lines_ = nullptr;
  std::uint16_t numberSize_ = 0, subjectSize_ = 0, baseStart_ = 0, fromSize_ = 0, linesSize_ = 0;
  bool decoded_ = false;
  std::uint32_t keySize_ = 0;
};

// The articles of one sort and the text they are made of.
class ThreadRecords {
 public:
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  ThreadRecord& operator[](std::size_t k) { return list_[k]; }
  const ThreadRecord& operator[](std::size_t k) const { return list_[k]; }
  auto begin() { return list_.begin(); }
  auto end() { return list_.end(); }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

  // Room for this many articles, made ready to be written: taking the
  // articles later then never stops to have the system map a page of it.
  void reserve(std::size_t articles);
  // The next article, numbered `number` (which holds no blank), with its
  // subject as the header file's subject line gives it (and its from and
  // lines lines when known): its base and its key are found, and threadDepth
  // becomes the number of reply prefixes taken off.
  ThreadRecord& add(std::string_view number, std::string_view subject, std::string_view fromLine = {},
                    std::string_view linesLine = {});
  // The whole from or lines line of `record`, line end included.
  void setFromLine(ThreadRecord& record, std::string_view line);
  void setLinesLine(ThreadRecord& record, std::string_view line);
  // Puts the articles in the order of `positions` (each one once).
  void reorder(const std::vector<std::uint32_t>& positions);

 private:
  std::vector<ThreadRecord> list_;
  RecordText text_;
};

// The articles of a header file collected while it is written, each from
// its three lines as they go to the file, so that the sorts need not read
// the file back: what ReadThreadRecords would read, unless an article's
// lines would read back otherwise (a number twice, a line that would end
// its section, a from line under another number, more articles than the
// table holds); then only the file settles them and nothing is kept.
class KeptThreadRecords {
 public:
  // Room for this many articles, made ready to be written.
  void reserve(std::size_t articles);
  // The subject, from and lines line of the next article as written, each
  // with its line end.
  void add(std::string_view subjectLine, std::string_view fromLine, std::string_view linesLine);
  // The file is complete.
  void finish();
  // Moves the articles into `records`; false, with nothing moved, when the
  // file is not complete or only the file settles them.
  bool take(ThreadRecords& records);

 private:
  void settle();
  ThreadRecords records_;
  std::string cut_[3];  // the subject, from and lines line as read back, when that is not as written
  bool finished_ = false;
  bool fileSettles_ = false;
};

// A sort file written on a thread of its own from the sorted records it
// holds, while its owner goes on with the table made of them.
class SortFileWriting {
 public:
  SortFileWriting() = default;
  ~SortFileWriting();  // waits for the writing
  SortFileWriting(const SortFileWriting&) = delete;
  SortFileWriting& operator=(const SortFileWriting&) = delete;

  // Takes the records and their order (empty: as they stand) and starts
  // writing them as WriteSortFile does; with no thread to be had, writes at
  // once. The records must not change until release() or finish().
  void start(const char* sortFile, ThreadRecords&& records, bool fullSubjects,
             std::vector<std::uint32_t>&& order);
  const ThreadRecords& records() const { return records_; }
  const std::vector<std::uint32_t>& order() const { return order_; }
  // The owner is done with the records (the table holds them all): once
  // the file is written, the writing's thread gives their memory back.
  void release();
  // Waits for the file (not for the records' memory, which the writing's
  // thread gives back meanwhile, nor for the memory the process has free,
  // which it hands back to the system after): false when a sort file was
  // started and could not be written. What the writing threw is thrown here.
  // The records are not to be read after.
  bool finish();

 private:
  void writeAll();
  void giveBack();
  void wait();
  std::string sortFile_;
  ThreadRecords records_;
  std::vector<std::uint32_t> order_;
  bool fullSubjects_ = false;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;      // the file is written or failed
  bool released_ = false;  // the owner is done with the records
  bool finished_ = false;  // the owner has finished
  bool written_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

// The articles of a header file, in its order (at most the table's size).
// False when the file cannot be read.
bool ReadThreadRecords(const char* headerFile, ThreadRecords& records);
// Writes a sort file of `records` in their order (or in `order`, their
// positions, when given): each subject as the server gave it
// (`fullSubjects`) or without its reply prefixes. False when the file could
// not be replaced.
bool WriteSortFile(const char* sortFile, const ThreadRecords& records, bool fullSubjects,
                   const std::vector<std::uint32_t>* order = nullptr);

// Reads header.txt and writes sort.txt in the current directory; with two
// articles or fewer no sort file is written. Progress goes to `statusLine`
// (none when 0).
void ThreadSort(HWND statusLine);
// The same on named files, for tests and offline use.
void ThreadSortFiles(const char* headerFile, const char* sortFile, HWND statusLine);
// ThreadSortFiles, and then the table LoadArticleTable(sortFile, true) would
// read, made from the sorted articles still in memory rather than by reading
// the file back. False when no sort file was written, or when only reading
// it back settles the table (a number twice, a line without its end): the
// caller then reads the files as before. `kept`, when given, holds the
// articles collected while the header file was written: they are taken
// from there unless only reading the file settles them.
bool ThreadSortToTable(const char* headerFile, const char* sortFile, HWND statusLine,
                       std::vector<ArticleRecord>& table, KeptThreadRecords* kept = nullptr);
// The same made straight into ArticleTable (see RebuildArticleTable), the
// sort file left being written in `writing`; when false, the caller loads
// the table from the files.
bool ThreadSortToArticleTable(const char* headerFile, const char* sortFile, HWND statusLine,
                              KeptThreadRecords* kept, SortFileWriting& writing);

// For the sorts: the articles of the header file, taken from `kept` (when
// given and usable), else read from the file (*fromKept tells which).
// "Sorting Messages." goes to `statusLine` first. False when the file
// cannot be read.
bool ReadRecordsToSort(const char* headerFile, KeptThreadRecords* kept, HWND statusLine,
                       ThreadRecords& records, bool* fromKept);
// Writes the sort file of `records` (as WriteSortFile) and makes the table
// LoadArticleTable would read back from it (in their order, or in `order`),
// the file on a thread of its own while the table is made; the records are
// taken. `table` null: into ArticleTable itself (RebuildArticleTable).
// False, with a vector table empty, when the file could not be written, or
// when only reading it back settles the table (the file is then written
// first); `pairsKnown` says it does not (records taken from kept lines have
// every number once and every line whole). With `pending`, the writing is
// left running there and true means the table was made: pending->finish()
// tells whether the file was written.
bool WriteSortFileAndTable(const char* sortFile, ThreadRecords& records, bool fullSubjects,
                           bool pairsKnown, std::vector<ArticleRecord>* table,
                           std::vector<std::uint32_t> order = {}, SortFileWriting* pending = nullptr);

// The subject without its leading reply prefixes ("re:" in any case, and one
// blank after each); *depth receives the number removed.
std::string StripReplyPrefixes(const std::string& subject, int* depth);
// Where that subject begins: the length of the prefixes.
std::size_t ReplyPrefixesEnd(std::string_view subject, int* depth);

// Byte comparison that takes A-Z as a-z and nothing else: <0, 0, >0.
int CompareSubjects(const std::string& a, const std::string& b);
