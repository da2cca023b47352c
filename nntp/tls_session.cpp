// TLS for a news session: the handshake with its certificate check, the
// STARTTLS exchange, and the once-per-run note on a login sent in clear.
#include "nntp/tls_session.h"

#include "nntp/certificate_trust.h"
#include "nntp/reply_codes.h"

#include "data/text_lines.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace nntp {
namespace {

// A capability list longer than this is not one a server sends.
constexpr int kMaxCapabilityLines = 1000;
constexpr std::size_t kCapabilityWordBytes = 32;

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

// Reads a CAPABILITIES reply whose status line is in conn.line; true when
// it arrived whole, with `startTls` telling whether STARTTLS is listed.
bool ReadCapabilities(ServerConnection& conn, bool& startTls) {
  startTls = false;
  if (ReplyNumber(conn.line) != kReplyCapabilityList) return true;
  for (int n = 0; n < kMaxCapabilityLines; ++n) {
    if (!conn.readLine()) return false;
    if (conn.lineIsContinuation()) continue;
    if (IsTerminatorLine(conn.line)) return true;
    // The capability is the line's first word, in any letter case.
    char word[kCapabilityWordBytes];
    if (FirstWord(conn.line, word, sizeof word) && StartsWithIgnoringCase(word, "STARTTLS") &&
        std::strcspn(word, "\r\n") == std::strlen("STARTTLS"))
      startTls = true;
  }
  return false;
}

bool AskCapabilities(ServerConnection& conn, bool& startTls) {
  return conn.send("capabilities\r\n") && conn.readLine() && ReadCapabilities(conn, startTls);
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
  bool offered = false;
  if (!AskCapabilities(conn, offered)) {
    status.show(kTextConnectionFailed);
    return StartTls::Failed;
  }
  if (!offered) return StartTls::NotOffered;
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
  bool again = false;
  if (!AskCapabilities(conn, again)) {
    status.show(kTextConnectionFailed);
    return StartTls::Failed;
  }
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
