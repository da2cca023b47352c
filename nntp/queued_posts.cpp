// Draining post.txt. The queue is rewritten, never cut: what the server did
// not take is copied to a new queue file that replaces the old one, so a
// refused message is kept whole and never lost. The copy of what was added
// meanwhile and the rename are one step under the queue's lock, so an entry
// added at that moment is neither lost nor posted twice.
#include "nntp/queued_posts.h"

#include "data/text_lines.h"

#include "nntp/copy_tail.h"
#include "nntp/post_queue_reader.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace nntp {
namespace {

constexpr int kStatusTextBytes = 64;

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

// Sends the message's lines as stored, one flush per line.
bool SendMessageLines(ServerConnection& conn, const std::string& message) {
  SocketStream& out = conn.stream();
  return ForEachPostedLine(message, [&out](const std::string& line) {
    return out.write(line.data(), line.size()) && out.flush();
  });
}

enum class PostOutcome { Taken, NotTaken, ConnectionLost };

PostOutcome PostOne(ServerConnection& conn, PostQueueReport& report, const std::string& message,
                    int number) {
  if (!conn.send("post\r\n") || !ReadReply(conn)) return PostOutcome::ConnectionLost;
  if (!IsSendArticle(conn.line)) {
    report.refused();
    return PostOutcome::NotTaken;
  }
  report.posting(number);
  if (!SendMessageLines(conn, message) || !ReadReply(conn)) return PostOutcome::ConnectionLost;
  if (IsPostFailed(conn.line)) {
    report.rejected();
    return PostOutcome::NotTaken;
  }
  report.accepted();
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

// The connect-and-update run's words for its drain.
class ConnectRunReport final : public PostQueueReport {
 public:
  explicit ConnectRunReport(StatusSink& status) : status_(status) {}
  void starting() override { status_.show(kTextPostingQueued); }
  void posting(int number) override {
    char text[kStatusTextBytes];
    std::snprintf(text, sizeof text, kTextPostingMessage, number);
    status_.show(text);
  }
  void refused() override { failed(); }
  void rejected() override { failed(); }
  void notRewritten() override { failed(); }

 private:
  void failed() {
    status_.show(kTextPostFailed);
    DosBeep(kPostFailedBeepHz, kPostFailedBeepMs);
  }
  StatusSink& status_;
};

}  // namespace

std::mutex& PostQueueFileMutex() {
  static std::mutex mutex;
  return mutex;
}

bool ClaimPostQueue() {
  int idle = 0;
  return PostQueueDrainer.compare_exchange_strong(idle, 1);
}

bool HandToRunningDrainer() {
  int state = PostQueueDrainer.load();
  while (state != 0) {
    if (PostQueueDrainer.compare_exchange_weak(state, 2)) return true;
  }
  return false;
}

bool EndPostQueuePass() {
  int running = 1;
  if (PostQueueDrainer.compare_exchange_strong(running, 0)) return true;
  // An entry came during the pass: the claim stays for one more.
  PostQueueDrainer = 1;
  return false;
}

void ReleasePostQueue() { PostQueueDrainer = 0; }

QueuedPostsResult SendQueuedPosts(ServerConnection& conn, PostQueueReport& report, PCSZ queueFile,
                                  int skip) {
  QueuedPostsResult result;
  PostQueueReader reader(queueFile);
  if (!reader.isOpen()) return result;
  if (skip == 0) report.starting();
  // Without a place for the messages that stay, sending would either lose
  // them or post the taken ones twice; the queue waits for the next run.
  TextFileRewrite keep(queueFile);
  if (!keep.isOpen()) {
    report.notRewritten();
    return result;
  }
  std::string message;
  int number = 0;
  while (reader.next(message) == PostQueueReader::Message) {
    ++number;
    PostOutcome outcome = PostOutcome::NotTaken;
    if (result.connectionLost) {
      outcome = PostOutcome::ConnectionLost;
    } else if (number > skip) {
      outcome = PostOne(conn, report, message, number);
    }
    if (outcome == PostOutcome::Taken) {
      ++result.sent;
      continue;
    }
    if (outcome == PostOutcome::ConnectionLost) result.connectionLost = true;
    ++result.kept;
    keep.puts(message.c_str());
  }
  reader.close();
  std::lock_guard<std::mutex> lock(PostQueueFileMutex());
  const bool tailKept = CopyQueueTail(queueFile, reader.consumed(), keep.file());
  if (result.kept == 0 && !tailKept) {
    DosDelete(queueFile);
  } else if (!keep.commit()) {
    // The old queue stays whole: nothing is lost, at worst posted again.
    report.notRewritten();
  }
  return result;
}

QueuedPostsResult DrainClaimedQueue(ServerConnection& conn, PostQueueReport& report, PCSZ queueFile) {
  QueuedPostsResult total;
  int skip = 0;
  do {
    const QueuedPostsResult pass = SendQueuedPosts(conn, report, queueFile, skip);
    total.sent += pass.sent;
    total.kept = pass.kept;
    skip = pass.kept;
    if (pass.connectionLost) {
      total.connectionLost = true;
      ReleasePostQueue();
      break;
    }
  } while (!EndPostQueuePass());
  return total;
}

QueuedPostsResult SendQueuedPosts(ServerConnection& conn, StatusSink& status, PCSZ queueFile) {
  if (!ClaimPostQueue()) return {};
  ConnectRunReport report(status);
  return DrainClaimedQueue(conn, report, queueFile);
}

}  // namespace nntp
