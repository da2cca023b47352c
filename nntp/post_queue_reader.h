// Reading post.txt, the queue of messages to post, apart from posting them:
// the messages one at a time as stored, and the lines each goes out as.
#pragma once
#include "data/text_lines.h"
#include "nntp/reply_codes.h"
#include "platform/os/textfile.h"

#include <functional>
#include <string>

namespace nntp {

// Queue lines are read like reply lines: longer ones arrive in pieces.
constexpr int kQueueLineBytes = kReplyLineBytes;

// Reads post.txt one message at a time. Only the start of a line can be a
// message's terminator, so the rest of a long line that is "." is data.
class PostQueueReader {
 public:
  enum Outcome { Message, Unfinished, End };

  explicit PostQueueReader(PCSZ name) : file_(name, TextFile::Read) {}
  bool isOpen() const { return file_.isOpen(); }
  void close() { file_.close(); }

  // The next message into `text`, every piece as read, terminator included.
  // Unfinished: the file ended before its terminator.
  Outcome next(std::string& text);

  // Pieces up to the end of the last whole message read.
  long consumed() const { return consumed_; }

 private:
  TextFile file_;
  char buf_[kQueueLineBytes];
  LinePieces pieces_;
  long piecesRead_ = 0;
  long consumed_ = 0;
};

// Hands `send` the lines of a stored message as they go to the server, in
// order: each as stored, a line that ends in a bare line feed with CR LF, as
// the protocol wants. False as soon as `send` returns false.
bool ForEachPostedLine(const std::string& message, const std::function<bool(const std::string&)>& send);

}  // namespace nntp
