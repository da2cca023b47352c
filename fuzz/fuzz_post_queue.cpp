// post.txt of any bytes: the reader neither drops nor repeats what it reads,
// every message it hands on ends in its own lone "." line, and the lines
// posted for the messages, read as a server reads articles, give back each
// message's lines: none ends early, none runs into the next.
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "nntp/post_queue_reader.h"

namespace {

using Lines = std::vector<std::string>;

// A line without its line end: LF, or CR LF.
std::string WithoutLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The lines of a stored message before its "." line.
Lines MessageLines(const std::string& message) {
  Lines lines;
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find('\n', start);
    end = end == std::string::npos ? message.size() : end + 1;
    lines.push_back(WithoutLineEnd(message.substr(start, end - start)));
    start = end;
  }
  if (!lines.empty()) lines.pop_back();
  return lines;
}

// Articles as a server reads them from what was posted: CR LF lines, each
// article ended by a line ".".
std::vector<Lines> ServerArticles(const std::string& posted) {
  std::vector<Lines> articles(1);
  std::size_t start = 0;
  while (start < posted.size()) {
    const std::size_t lf = posted.find('\n', start);
    fuzz::Check(lf != std::string::npos, "every posted line ends");
    fuzz::Check(lf > start && posted[lf - 1] == '\r', "every posted line ends in CR LF");
    const std::string line = posted.substr(start, lf - 1 - start);
    start = lf + 1;
    if (line == ".") {
      articles.emplace_back();
    } else {
      articles.back().push_back(line);
    }
  }
  fuzz::Check(articles.back().empty(), "nothing is posted after the last article's end");
  articles.pop_back();
  return articles;
}

// The file as TextFile reads it, piece after piece.
std::string ReadPieces(const char* name) {
  TextFile file(name, TextFile::Read);
  std::string all;
  char buf[nntp::kQueueLineBytes];
  while (file.gets(buf, sizeof buf)) all += buf;
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::Path("post.txt");
  fuzz::Write(in, data, size);
  nntp::PostQueueReader reader(in.c_str());
  fuzz::Check(reader.isOpen(), "the file opens");
  std::string message, read, posted;
  std::vector<Lines> stored;
  nntp::PostQueueReader::Outcome outcome;
  while ((outcome = reader.next(message)) == nntp::PostQueueReader::Message) {
    read += message;
    fuzz::Check(message.size() <= size, "a message is no longer than the file");
    fuzz::Check(nntp::ForEachPostedLine(message, [&posted](const std::string& line) {
                  posted += line;
                  return true;
                }),
                "every line is handed on");
    stored.push_back(MessageLines(message));
  }
  if (outcome == nntp::PostQueueReader::Unfinished) read += message;
  fuzz::Check(read == ReadPieces(in.c_str()), "the messages and the unfinished rest are the file");
  fuzz::Check(ServerArticles(posted) == stored, "each message posts back as its own lines");
  return 0;
}
