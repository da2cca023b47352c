// The post queue post.txt: every entry the compose window sends, posted in
// turn by whichever drainer runs - the connect-and-update run or a posting
// worker, never both at once. Entries the server does not take stay queued,
// in their order.
#pragma once
#include "nntp/server_connection.h"
#include "nntp/status_sink.h"

#include <atomic>
#include <mutex>

namespace nntp {

inline constexpr char kPostQueueFile[] = "post.txt";

inline constexpr char kTextPostingQueued[] = "Posting Offline Queued Messages";
inline constexpr char kTextPostingMessage[] = "Posting Message #%d";
inline constexpr char kTextPostFailed[] = "Post failed.";

// The short tone after a post the server did not take.
constexpr ULONG kPostFailedBeepHz = 50;
constexpr ULONG kPostFailedBeepMs = 50;

struct QueuedPostsResult {
  int sent = 0;     // messages the server took
  int kept = 0;     // messages not taken (refused, rejected, unsent)
  bool connectionLost = false;
};

// What a drain tells the user; each drainer words it its own way.
class PostQueueReport {
 public:
  // The queue holds something and sending starts.
  virtual void starting() {}
  // Message `number` (from 1) is about to be sent: POST was answered "340".
  virtual void posting(int number) {}
  // POST was answered otherwise; the message stays.
  virtual void refused() = 0;
  // The text was answered with a "4" reply; the message stays.
  virtual void rejected() = 0;
  // The server took the message.
  virtual void accepted() {}
  // The queue could not be rewritten; it stays whole (taken messages may be
  // posted again).
  virtual void notRewritten() = 0;

 protected:
  ~PostQueueReport() = default;
};

// Changes of the queue file are one step under this lock: an entry added by
// the compose window, the queue rewritten at the end of a drain.
std::mutex& PostQueueFileMutex();

// Who drains: 0 nobody, 1 a drainer runs, 2 it runs and an entry was added
// that it may have missed. Changed only through the calls below.
inline std::atomic<int> PostQueueDrainer{0};

// Becomes the drainer when none runs.
bool ClaimPostQueue();
// After adding an entry: when a drainer runs, it is told to read the queue
// once more and true is returned; false when none runs.
bool HandToRunningDrainer();
// At the end of a pass: true when the drainer is done (the claim is given
// back); false when an entry came meanwhile and another pass is due.
bool EndPostQueuePass();
// Gives the claim back whatever came meanwhile (the connection is gone; the
// queue waits for the next drainer).
void ReleasePostQueue();

// One pass over `queueFile`: posts every message after the first `skip`
// ones, each with its own "post" command, its lines sent as stored up to and
// including its lone "." line. Afterwards the file holds exactly the
// messages that were not taken (the skipped ones included, a POST reply
// other than "340", a "4" after the text, no reply, or an unfinished message
// at the end), followed by whatever was added meanwhile; with none left it
// is deleted. Nothing happens when the file does not exist.
QueuedPostsResult SendQueuedPosts(ServerConnection& conn, PostQueueReport& report,
                                  PCSZ queueFile = kPostQueueFile, int skip = 0);

// Passes until the claim ends: after each, the entries added meanwhile are
// posted by another pass over the same connection (the ones kept before are
// skipped, not retried). The caller holds the claim; it is given back.
QueuedPostsResult DrainClaimedQueue(ServerConnection& conn, PostQueueReport& report,
                                    PCSZ queueFile = kPostQueueFile);

// The connect-and-update run's drain: "Posting Offline Queued Messages",
// "Posting Message #N", "Post failed." and the short tone. When a posting
// worker drains already, it posts everything and nothing is done here.
QueuedPostsResult SendQueuedPosts(ServerConnection& conn, StatusSink& status,
                                  PCSZ queueFile = kPostQueueFile);

}  // namespace nntp
