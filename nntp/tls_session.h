// Encrypting a worker's connection: TLS from the first byte for a server
// set so, STARTTLS for any other that offers it (RFC 4642), and a note when
// a login had to go out in clear.
#pragma once
#include "nntp/server_connection.h"
#include "nntp/status_sink.h"
#include "platform/os/socket.h"

namespace nntp {

inline constexpr char kTextTlsNotSpoken[] = "TLS failed: the server does not speak TLS";
inline constexpr char kTextTlsClosed[] = "TLS failed: the server closed the connection";
inline constexpr char kTextTlsTimedOut[] = "TLS failed: no answer from the server";
inline constexpr char kTextTlsFailedPrefix[] = "TLS failed: ";
inline constexpr char kTextStartTlsRefused[] = "TLS failed: the server refused STARTTLS";
inline constexpr char kTextLoginUnencrypted[] = "The login was sent unencrypted.";

// Starts TLS on the open connection and checks the certificate against
// conn.address() (see AcceptCertificate). False after the status shows why;
// the caller closes the connection.
bool SecureConnection(ServerConnection& conn, StatusSink& status,
                      int timeoutMs = kTlsHandshakeTimeoutMs);

enum class StartTls {
  Upgraded,    // encrypted, CAPABILITIES asked again under TLS
  NotOffered,  // the server lists no STARTTLS: the session stays in clear
  Failed,      // the status shows why; the worker ends
};

// Right after the greeting on a connection in clear: asks CAPABILITIES and,
// when STARTTLS is listed, upgrades and asks CAPABILITIES again before
// anything else, as the list may differ under TLS; the list that counts is
// kept on the connection (see ServerConnection::capabilities). A server that lists
// STARTTLS and then refuses it (INN does so when it has no certificate) is
// read from in clear, but a login never goes to it in clear: with
// `loginFollows` the refusal ends the session. A handshake or certificate
// that fails always does. A refusal is remembered for the host and port
// until the run ends: later sessions to that server do not send STARTTLS
// and go on (or end) as after the refusal.
StartTls NegotiateStartTls(ServerConnection& conn, bool loginFollows, StatusSink& status);

// Shows kTextLoginUnencrypted once per run.
void NoteUnencryptedLogin(StatusSink& status);
// Lets the note show again (each test is a run of its own).
void ResetUnencryptedLoginNote();
// Lets a server that refused STARTTLS be asked again (each test is a run of
// its own).
void ForgetStartTlsRefusals();

}  // namespace nntp
