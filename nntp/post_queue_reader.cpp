// post.txt read message by message, and each message's lines as posted.
#include "nntp/post_queue_reader.h"

namespace nntp {

PostQueueReader::Outcome PostQueueReader::next(std::string& text) {
  text.clear();
  while (file_.gets(buf_, sizeof buf_)) {
    ++piecesRead_;
    const bool lineStart = pieces_.next(buf_);
    text += buf_;
    if (lineStart && pieces_.atLineStart() && IsTerminatorLine(buf_)) {
      // Moves only when a whole message has been read, so the pieces of an unfinished one stay
      // beyond consumed() and SendQueuedPosts copies them back with the tail.
      consumed_ = piecesRead_;
      return Message;
    }
  }
  return text.empty() ? End : Unfinished;
}

bool ForEachPostedLine(const std::string& message, const std::function<bool(const std::string&)>& send) {
  std::string line;
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find('\n', start);
    end = end == std::string::npos ? message.size() : end + 1;
    line.assign(message, start, end - start);
    const std::size_t n = line.size();
    // "a\n" goes out as "a\r\n"; a line already ending in CR LF, or a last one without a line
    // feed, is unchanged. The n < 2 test keeps a lone "\n" from reading before the string.
    if (line[n - 1] == '\n' && (n < 2 || line[n - 2] != '\r')) line.insert(n - 1, 1, '\r');
    if (!send(line)) return false;
    start = end;
  }
  return true;
}

}  // namespace nntp
