// Draining post.txt. The queue is rewritten, never cut: what the server did
// not take is copied to a new queue file that replaces the old one, so a
// refused message is kept whole and never lost.
#include "nntp/queued_posts.h"

#include "nntp/copy_tail.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace nntp {
namespace {

// Queue lines are read like reply lines: longer ones arrive in pieces.
constexpr int kQueueLineBytes = kReplyLineBytes;
constexpr int kStatusTextBytes = 64;

// Reads post.txt one message at a time. Only the start of a line can be a
// message's terminator, so the rest of a long line that is "." is data.
class QueueReader {
 public:
  enum Outcome { Message, Unfinished, End };

  explicit QueueReader(PCSZ name) : file_(name, TextFile::Read) {}
  bool isOpen() const { return file_.isOpen(); }
  void close() { file_.close(); }

  // The next message into `text`, every piece as read, terminator included.
  // Unfinished: the file ended before its terminator.
  Outcome next(std::string& text) {
    text.clear();
    while (file_.gets(buf_, sizeof buf_)) {
      ++pieces_;
      const bool lineStart = atLineStart_;
      const std::size_t n = std::strlen(buf_);
      atLineStart_ = n > 0 && buf_[n - 1] == '\n';
      text += buf_;
      if (lineStart && atLineStart_ && IsTerminatorLine(buf_)) {
        consumed_ = pieces_;
        return Message;
      }
    }
    return text.empty() ? End : Unfinished;
  }

  // Pieces up to the end of the last whole message read.
  long consumed() const { return consumed_; }

 private:
  TextFile file_;
  char buf_[kQueueLineBytes];
  bool atLineStart_ = true;
  long pieces_ = 0;
  long consumed_ = 0;
};

void ShowPostFailed(StatusSink& status) {
  status.show(kTextPostFailed);
  DosBeep(kPostFailedBeepHz, kPostFailedBeepMs);
}

// Reads a reply line; the rest of a line longer than the buffer is skipped
// so that it is not taken for the next reply.
bool ReadReply(ServerConnection& conn) {
  if (!conn.readLine()) return false;
  auto whole = [&conn] {
    const std::size_t n = std::strlen(conn.line);
    return n > 0 && conn.line[n - 1] == '\n';
  };
  if (whole()) return true;
  char first[kStatusTextBytes];
  CopyTail(conn.line, first, sizeof first, 0);
  do {
    if (!conn.readLine()) return false;
  } while (!whole());
  CopyTail(first, conn.line, sizeof conn.line, 0);
  return true;
}

// Sends the message's lines as stored, one flush per line. A line that ends
// in a bare line feed goes out with CR LF, as the protocol wants.
bool SendMessageLines(ServerConnection& conn, const std::string& message) {
  SocketStream& out = conn.stream();
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find('\n', start);
    end = end == std::string::npos ? message.size() : end + 1;
    const char* line = message.data() + start;
    std::size_t n = end - start;
    bool ok;
    if (line[n - 1] == '\n' && (n < 2 || line[n - 2] != '\r')) {
      ok = out.write(line, n - 1) && out.write("\r\n", 2);
    } else {
      ok = out.write(line, n);
    }
    if (!ok || !out.flush()) return false;
    start = end;
  }
  return true;
}

enum class PostOutcome { Taken, NotTaken, ConnectionLost };

PostOutcome PostOne(ServerConnection& conn, StatusSink& status, const std::string& message,
                    int number) {
  if (!conn.send("post\r\n") || !ReadReply(conn)) return PostOutcome::ConnectionLost;
  if (!IsSendArticle(conn.line)) {
    ShowPostFailed(status);
    return PostOutcome::NotTaken;
  }
  char text[kStatusTextBytes];
  std::snprintf(text, sizeof text, kTextPostingMessage, number);
  status.show(text);
  if (!SendMessageLines(conn, message) || !ReadReply(conn)) return PostOutcome::ConnectionLost;
  if (IsPostFailed(conn.line)) {
    ShowPostFailed(status);
    return PostOutcome::NotTaken;
  }
  return PostOutcome::Taken;
}

// Copies what follows the first `skip` pieces of the queue file to `keep`:
// messages appended while the queue was being sent, and an unfinished one.
// Returns whether anything was copied.
bool CopyQueueTail(PCSZ queueFile, long skip, TextFile& keep) {
  TextFile file(queueFile, TextFile::Read);
  if (!file.isOpen()) return false;
  char buf[kQueueLineBytes];
  for (long i = 0; i < skip; ++i) {
    if (!file.gets(buf, sizeof buf)) return false;
  }
  bool any = false;
  while (file.gets(buf, sizeof buf)) {
    keep.puts(buf);
    any = true;
  }
  return any;
}

}  // namespace

QueuedPostsResult SendQueuedPosts(ServerConnection& conn, StatusSink& status, PCSZ queueFile) {
  QueuedPostsResult result;
  QueueReader reader(queueFile);
  if (!reader.isOpen()) return result;
  status.show(kTextPostingQueued);
  // Without a place for the messages that stay, sending would either lose
  // them or post the taken ones twice; the queue waits for the next run.
  TextFileRewrite keep(queueFile);
  if (!keep.isOpen()) {
    ShowPostFailed(status);
    return result;
  }
  std::string message;
  int number = 0;
  while (reader.next(message) == QueueReader::Message) {
    ++number;
    PostOutcome outcome = result.connectionLost ? PostOutcome::ConnectionLost
                                                : PostOne(conn, status, message, number);
    if (outcome == PostOutcome::Taken) {
      ++result.sent;
      continue;
    }
    if (outcome == PostOutcome::ConnectionLost) result.connectionLost = true;
    ++result.kept;
    keep.puts(message.c_str());
  }
  reader.close();
  const bool tailKept = CopyQueueTail(queueFile, reader.consumed(), keep.file());
  if (result.kept == 0 && !tailKept) {
    DosDelete(queueFile);
  } else if (!keep.commit()) {
    // The old queue stays whole: nothing is lost, at worst posted again.
    ShowPostFailed(status);
  }
  return result;
}

}  // namespace nntp
