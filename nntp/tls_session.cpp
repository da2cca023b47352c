// TLS for a news session: the handshake with its certificate check, the
// STARTTLS exchange, and the once-per-run note on a login sent in clear.
#include "nntp/tls_session.h"

#include "nntp/capabilities.h"
#include "nntp/certificate_trust.h"
#include "nntp/reply_codes.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace nntp {
namespace {

std::atomic<int> loginNoteShown{0};

// Servers ("host:port" as the setting names them) that listed STARTTLS and
// then refused it this run. INN's clear port refuses every time, after some
// 20 ms of trying; a later session to such a server takes the refusal as
// given instead of asking again.
std::mutex refusalsMutex;
std::set<std::string> startTlsRefusals;

std::string RefusalKey(const ServerAddress& server) {
  return server.host + ":" + std::to_string(server.port);
}

bool RefusedBefore(const ServerAddress& server) {
  std::lock_guard<std::mutex> hold(refusalsMutex);
  return startTlsRefusals.count(RefusalKey(server)) != 0;
}

void RememberRefusal(const ServerAddress& server) {
  std::lock_guard<std::mutex> hold(refusalsMutex);
  startTlsRefusals.insert(RefusalKey(server));
}

}  // namespace

bool SecureConnection(ServerConnection& conn, StatusSink& status, int timeoutMs) {
  const ServerAddress& server = conn.address();
  TlsPeer peer;
  switch (conn.stream().startTls(server.host.c_str(), peer, timeoutMs)) {
    case TlsResult::Ok: break;
    case TlsResult::NotTls: status.show(kTextTlsNotSpoken); return false;
    case TlsResult::Closed: status.show(kTextTlsClosed); return false;
    case TlsResult::TimedOut: status.show(kTextTlsTimedOut); return false;
    case TlsResult::Failed:
      status.show((kTextTlsFailedPrefix + conn.stream().tlsError()).c_str());
      return false;
  }
  return AcceptCertificate(server.host, server.port, peer, status);
}

StartTls NegotiateStartTls(ServerConnection& conn, bool loginFollows, StatusSink& status) {
  ServerCapabilities caps;
  if (!AskCapabilities(conn, caps)) {
    status.show(kTextConnectionFailed);
    return StartTls::Failed;
  }
  conn.keepCapabilities(caps);
  if (!caps.startTls) return StartTls::NotOffered;
  bool refused = RefusedBefore(conn.address());
  if (!refused) {
    if (!conn.send("starttls\r\n") || !conn.readLine()) {
      status.show(kTextConnectionFailed);
      return StartTls::Failed;
    }
    refused = ReplyNumber(conn.line) != kReplyContinueWithTls;
    if (refused) RememberRefusal(conn.address());
  }
  if (refused) {
    if (!loginFollows) return StartTls::NotOffered;
    status.show(kTextStartTlsRefused);
    return StartTls::Failed;
  }
  if (!SecureConnection(conn, status)) return StartTls::Failed;
  // What the server said before TLS no longer counts.
  conn.forgetCapabilities();
  if (!AskCapabilities(conn, caps)) {
    status.show(kTextConnectionFailed);
    return StartTls::Failed;
  }
  conn.keepCapabilities(caps);
  return StartTls::Upgraded;
}

void NoteUnencryptedLogin(StatusSink& status) {
  if (loginNoteShown.exchange(1) == 0) status.show(kTextLoginUnencrypted);
}

void ResetUnencryptedLoginNote() { loginNoteShown = 0; }

void ForgetStartTlsRefusals() {
  std::lock_guard<std::mutex> hold(refusalsMutex);
  startTlsRefusals.clear();
}

}  // namespace nntp
