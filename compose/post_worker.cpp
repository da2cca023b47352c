// The posting worker: the greeting tests, the login, then every entry of
// post.txt in turn through the queue's drain.
#include "compose/post_worker.h"

#include "nntp/queued_posts.h"
#include "nntp/reply_codes.h"
#include "nntp/worker_scope.h"
#include "platform/os/services.h"
#include "platform/os/thread.h"
#include "shell/flags.h"
#include "shell/windows.h"

namespace {

// Tries to claim the queue this many times while the drainer in charge
// changes under us; one that ends just then leaves the queue free.
constexpr int kClaimTries = 100;

class PostWorkerReport final : public nntp::PostQueueReport {
 public:
  explicit PostWorkerReport(nntp::StatusSink& status) : status_(status) {}
  void refused() override { status_.show(kTextPostRefused); }
  void rejected() override { failed(kTextPostNotPosted); }
  void accepted() override { status_.show(kTextPostingSuccessful); }
  void notRewritten() override { failed(nntp::kTextPostFailed); }

 private:
  void failed(PCSZ text) {
    status_.show(text);
    DosBeep(nntp::kPostFailedBeepHz, nntp::kPostFailedBeepMs);
  }
  nntp::StatusSink& status_;
};

// Gives the claim back on every way out the drain did not end itself.
class ClaimHold {
 public:
  ClaimHold() = default;
  ~ClaimHold() {
    if (held_) nntp::ReleasePostQueue();
  }
  ClaimHold(const ClaimHold&) = delete;
  ClaimHold& operator=(const ClaimHold&) = delete;
  void endedByDrain() { held_ = false; }

 private:
  bool held_ = true;
};

// True when this worker is the drainer; false when one that runs took the
// request over.
bool BecomeDrainer() {
  for (int i = 0; i < kClaimTries; ++i) {
    if (nntp::ClaimPostQueue()) return true;
    if (nntp::HandToRunningDrainer()) return false;
  }
  return false;
}

void ShowGreetingRefused(nntp::StatusSink& status, const char* greeting) {
  status.show(nntp::ReplyStartsWith(greeting, "20") ? kTextCannotPost : kTextConnectFirst);
}

}  // namespace

void PostWorker(HWND, PostStart& start) {
  nntp::WorkerScope scope(StatusLine);
  if (!BecomeDrainer()) return;
  ClaimHold claim;
  nntp::StatusSink& status = scope.status();
  nntp::ServerConnection& conn = scope.connection();
  status.show(kTextPostingArticle);
  nntp::NewsSessionArgs session(start.news);
  session.greeting = nntp::GreetingTest::Posting;
  switch (nntp::OpenNewsSession(conn, session, status)) {
    case nntp::NewsSession::Open: break;
    case nntp::NewsSession::NoGreeting: status.show(kTextConnectFirst); return;
    case nntp::NewsSession::GreetingRefused: ShowGreetingRefused(status, conn.line); return;
    default: return;  // the status line tells why already
  }
  PostWorkerReport report(status);
  const nntp::QueuedPostsResult result = nntp::DrainClaimedQueue(conn, report);
  claim.endedByDrain();
  if (result.connectionLost) status.show(conn.endText());
  conn.send("quit\r\n");
}

void PostQueuedEntry(HWND hwndMain) {
  if (nntp::HandToRunningDrainer() || !Connected) return;
  StartWorker(PostWorker, hwndMain, PostStart{nntp::CopyNewsServerSettings()});
}
