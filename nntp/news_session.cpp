// The steps every worker takes before its own commands.
#include "nntp/news_session.h"

#include "nntp/reply_codes.h"
#include "nntp/tls_session.h"
#include "shell/flags.h"

#include <cstring>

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

NewsServerSettings CopyNewsServerSettings(const Settings& from) {
  NewsServerSettings news;
  std::memcpy(news.server, from.newsServer, sizeof news.server);
  news.useAuthentication = from.useAuthentication;
  std::memcpy(news.loginName, from.loginName, sizeof news.loginName);
  std::memcpy(news.loginPassword, from.loginPassword, sizeof news.loginPassword);
  news.server[sizeof news.server - 1] = '\0';
  news.loginName[sizeof news.loginName - 1] = '\0';
  news.loginPassword[sizeof news.loginPassword - 1] = '\0';
  return news;
}

NewsSession OpenNewsSession(ServerConnection& conn, const NewsSessionArgs& args,
                            StatusSink& status) {
  if (OpenServerConnection(conn, args.server, status) < 0)
    return conn.secureFailed() ? NewsSession::Insecure : NewsSession::NoConnection;
  const bool arrived = conn.readLine();
  MarkGreeting(args.flag, IsPostingGreeting(conn.line));
  if (!arrived && args.greeting != GreetingTest::Ignored) return NewsSession::NoGreeting;
  if (!GreetingAccepted(args.greeting, conn.line)) return NewsSession::GreetingRefused;
  // Only a server that greeted as ready is asked; one that offers TLS gets
  // it before anything else, the login above all.
  if (!conn.isTls() && IsReadyGreeting(conn.line)) {
    char greeting[sizeof conn.line];
    std::memcpy(greeting, conn.line, sizeof greeting);
    if (NegotiateStartTls(conn, args.login.useAuthentication != 0, status) == StartTls::Failed) {
      conn.close();
      return NewsSession::Insecure;
    }
    // The greeting stays the line the worker last read.
    std::memcpy(conn.line, greeting, sizeof greeting);
  }
  if (args.afterGreeting) args.afterGreeting();
  if (!SendAuthInfo(conn, args.login, status)) return NewsSession::LoginFailed;
  // A server may offer more once the user is known.
  if (args.login.useAuthentication) conn.forgetCapabilities();
  if (args.login.useAuthentication && !conn.isTls()) NoteUnencryptedLogin(status);
  if (args.group && (!SelectGroup(conn, args.group) || !IsGroupSelected(conn.line)))
    return NewsSession::NoSuchGroup;
  return NewsSession::Open;
}

}  // namespace nntp
