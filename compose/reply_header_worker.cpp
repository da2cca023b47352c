// HEAD on a connection of its own, read whole, then handed to the window.
#include "compose/reply_header_worker.h"

#include "compose/compose_content.h"
#include "nntp/reply_codes.h"
#include "nntp/worker_scope.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"
#include "shell/flags.h"
#include "shell/messages.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A header has fewer lines than this; a longer reply is cut.
constexpr std::size_t kMaxHeaderLines = 2000;

}  // namespace

void ReplyHeaderWorker(HWND composeWindow, ReplyHeaderStart& start) {
  // Quiet: the window's user did not ask for this exchange.
  nntp::WorkerScope scope(NULLHANDLE);
  nntp::ServerConnection& conn = scope.connection();
  nntp::NewsSessionArgs session(start.news);
  session.greeting = nntp::GreetingTest::Ready;
  session.group = start.group;
  if (nntp::OpenNewsSession(conn, session, scope.status()) != nntp::NewsSession::Open) return;
  if (!nntp::IsCommandArgument(start.number) || !conn.send("head %s\r\n", start.number) ||
      !conn.readLine() || !nntp::IsDataFollowing(conn.line))
    return;
  std::vector<std::string> lines;
  while (conn.readLine() && lines.size() < kMaxHeaderLines) {
    if (!conn.lineIsContinuation() && nntp::IsTerminatorLine(conn.line)) break;
    if (!conn.lineIsContinuation()) lines.emplace_back(conn.line);
  }
  conn.send("quit\r\n");
  const ReplyHeader header = ParseReplyHeader(lines);
  WinSendMsg(composeWindow, UM_REPLYHEADER, MPFROMP(&header), 0);
}

void StartReplyHeaderWorker(HWND composeWindow, const char* group, const char* number) {
  if (!Connected) return;
  ReplyHeaderStart start;
  start.news = nntp::CopyNewsServerSettings();
  std::snprintf(start.group, sizeof start.group, "%s", group);
  std::snprintf(start.number, sizeof start.number, "%s", number);
  StartWorker(ReplyHeaderWorker, composeWindow, std::move(start));
}
