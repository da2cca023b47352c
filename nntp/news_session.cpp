// The steps every worker takes before its own commands.
#include "nntp/news_session.h"

#include "nntp/reply_codes.h"
#include "shell/flags.h"

namespace nntp {

namespace {

void MarkGreeting(GreetingFlag flag, bool posting) {
  switch (flag) {
    case GreetingFlag::Untouched: break;
    case GreetingFlag::Connected: Connected = posting ? 1 : 0; break;
    case GreetingFlag::ConnectStarted:
      if (posting) ConnectStarted = 1;
      break;
  }
}

bool GreetingAccepted(GreetingTest test, const char* line) {
  switch (test) {
    case GreetingTest::Ignored:
    case GreetingTest::Arrived: return true;
    case GreetingTest::Ready: return IsReadyGreeting(line);
    case GreetingTest::Posting: return IsPostingGreeting(line);
  }
  return false;
}

}  // namespace

NewsSession OpenNewsSession(ServerConnection& conn, const NewsSessionArgs& args,
                            StatusSink& status) {
  if (OpenServerConnection(conn, args.server, status) < 0) return NewsSession::NoConnection;
  const bool arrived = conn.readLine();
  MarkGreeting(args.flag, IsPostingGreeting(conn.line));
  if (!arrived && args.greeting != GreetingTest::Ignored) return NewsSession::NoGreeting;
  if (!GreetingAccepted(args.greeting, conn.line)) return NewsSession::GreetingRefused;
  if (args.afterGreeting) args.afterGreeting();
  if (!SendAuthInfo(conn, args.login, status)) return NewsSession::LoginFailed;
  if (args.group && (!SelectGroup(conn, args.group) || !IsGroupSelected(conn.line)))
    return NewsSession::NoSuchGroup;
  return NewsSession::Open;
}

}  // namespace nntp
