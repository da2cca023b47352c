// The posts written while offline: post.txt, sent in turn once a connection
// is up. Messages the server does not take stay queued, in their order.
#pragma once
#include "nntp/server_connection.h"
#include "nntp/status_sink.h"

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

// Posts every message of `queueFile` over `conn`, each with its own "post"
// command, its lines sent as stored up to and including its lone "." line.
// Afterwards the file holds exactly the messages that were not taken (a POST
// reply other than "34", a "4" after the text, no reply, or an unfinished
// message at the end), followed by whatever was appended meanwhile; with
// none left it is deleted. Nothing happens when the file does not exist.
QueuedPostsResult SendQueuedPosts(ServerConnection& conn, StatusSink& status,
                                  PCSZ queueFile = kPostQueueFile);

}  // namespace nntp
