// Opening a news session the way every worker does: connect, read the
// greeting, encrypt the connection when the server offers STARTTLS, log in
// when the settings ask for it, and select a group when the worker needs one. The workers differ in which greeting lets them go on and
// in what the greeting says to the shared flags; those differences are the
// arguments.
#pragma once
#include "data/settings.h"
#include "nntp/server_connection.h"
#include "nntp/status_sink.h"
#include "platform/types.h"

#include <functional>

namespace nntp {

// The server and login settings as one worker saw them when it was started:
// copied by the starter on the main thread, owned by the worker afterwards,
// so a change of the settings meanwhile reaches only the next worker.
struct NewsServerSettings {
  char server[kSettingsTextBytes] = {};
  int useAuthentication = 0;
  char loginName[kSettingsTextBytes] = {};
  char loginPassword[kSettingsTextBytes] = {};
};
NewsServerSettings CopyNewsServerSettings(const Settings& from = settings);

// Which greeting lets the session go on.
enum class GreetingTest {
  Ignored,   // none needed: the session goes on even when none arrived
  Arrived,   // any line, as long as one arrives
  Ready,     // a line beginning with "2"
  Posting,   // a line beginning with "200"
};

// What a greeting of "200" does to the shared flags.
enum class GreetingFlag {
  Untouched,
  Connected,       // Connected is 1 after "200", 0 after anything else
  ConnectStarted,  // ConnectStarted is 1 after "200"; nothing is cleared
};

struct NewsSessionArgs {
  NewsSessionArgs() = default;
  // The server and the login of `news`, which must outlive the session.
  explicit NewsSessionArgs(const NewsServerSettings& news)
      : server(news.server),
        login{news.useAuthentication, news.loginName, news.loginPassword} {}

  PCSZ server = "";  // the news-server setting, as ParseServerAddress reads it
  ServerLogin login;
  GreetingTest greeting = GreetingTest::Posting;
  GreetingFlag flag = GreetingFlag::Untouched;
  // Runs once the greeting has been accepted, before the login.
  std::function<void()> afterGreeting;
  // Selected after the login when not null; a reply beginning with "2"
  // counts as selected. The reply stays in conn.line.
  PCSZ group = nullptr;
};

enum class NewsSession {
  Open,             // ready for the worker's own commands
  NoConnection,     // the reason is on the status line already
  Insecure,         // TLS failed or its certificate was refused; the reason
                    // is on the status line already
  NoGreeting,       // the server closed the connection (or fell silent) first
  GreetingRefused,  // the greeting is in conn.line
  LoginFailed,      // refused (the status text and the tone followed) or cut off
  NoSuchGroup,      // the group reply (or an empty line) is in conn.line
};

// Runs the steps in order and stops at the first that fails. The worker
// reports what its own texts say for each result other than Open.
NewsSession OpenNewsSession(ServerConnection& conn, const NewsSessionArgs& args,
                            StatusSink& status);

}  // namespace nntp
