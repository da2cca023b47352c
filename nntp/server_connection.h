// One worker's connection to the news server and the steps every worker
// shares: connecting, reading reply lines, logging in, selecting a group,
// copying a multi-line reply into a file.
#pragma once
#include "data/text_lines.h"
#include "nntp/reply_codes.h"
#include "nntp/server_address.h"
#include "nntp/status_sink.h"
#include "platform/os/socket.h"
#include "platform/os/textfile.h"
#include "platform/types.h"

namespace nntp {

// Result of OpenServerConnection when no connection could be made.
constexpr int kNoConnection = -1;

// Status texts of the connection steps.
inline constexpr char kTextNoSuchComputer[] = "No such computer";
inline constexpr char kTextNoSocket[] = "No socket";
inline constexpr char kTextConnectError[] = "Connect error";
inline constexpr char kTextBadPort[] = "Invalid port number";
inline constexpr char kTextLoggingIn[] = "Logging In...";
inline constexpr char kTextLoginRefused[] = "Invalid Login Name or Password";
inline constexpr char kTextConnectionFailed[] = "Connection Failed.";
inline constexpr char kTextNoSuchGroup[] = "No such group.";

// The tone after a refused login.
constexpr ULONG kRefusedLoginBeepHz = 50;
constexpr ULONG kRefusedLoginBeepMs = 500;

// The login part of the settings; the texts belong to the caller.
struct ServerLogin {
  int useAuthentication = 0;
  PCSZ loginName = "";
  PCSZ loginPassword = "";
};

// Owned by one worker for its lifetime; closes the socket on every way out.
class ServerConnection {
 public:
  ServerConnection() { line[0] = '\0'; }
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  bool isOpen() const { return stream_.isOpen(); }
  void close() { stream_.close(); }
  bool isTls() const { return stream_.isTls(); }
  // The server as the setting names it, once OpenServerConnection read it.
  const ServerAddress& address() const { return address_; }
  void setAddress(const ServerAddress& address) { address_ = address; }
  // True when the last OpenServerConnection failed in TLS or on the
  // certificate rather than in reaching the server.
  bool secureFailed() const { return secureFailed_; }
  void setSecureFailed(bool failed) { secureFailed_ = failed; }
  // Bounds every wait for a reply; a read that times out ends like a closed
  // connection.
  void setReadTimeout(int ms) { stream_.setReadTimeout(ms); }

  // Reads the next reply line (or piece of a long line) into `line`, CR LF
  // included as received. False, with `line` empty, when the server closed
  // the connection, the read timed out or failed.
  bool readLine();
  // True when the text in `line` is the rest of a line longer than the
  // buffer rather than the start of a line.
  bool lineIsContinuation() const { return continuation_; }

  // Writes one formatted command and flushes it at once.
  bool send(const char* format, ...) __attribute__((format(printf, 2, 3)));

  SocketStream& stream() { return stream_; }
  SocketStream::State state() const { return stream_.state(); }

  char line[kReplyLineBytes];

 private:
  SocketStream stream_;
  ServerAddress address_;
  bool secureFailed_ = false;
  bool continuation_ = false;
  LinePieces pieces_;
};

// A text that may stand as a command argument: no line break, which would
// end the command early and start another.
bool IsCommandArgument(PCSZ text);

// Connects to the server named by `serverSetting` (see ParseServerAddress).
// A dotted IPv4 address (or an IPv6 literal) is used without a name lookup;
// a name is looked up and every address it has is tried in turn. A server
// set as "nntps://..." or on port 563 gets TLS at once, its certificate
// checked (see AcceptCertificate). Returns 0 when connected, kNoConnection
// after showing the reason on `status`.
int OpenServerConnection(ServerConnection& conn, PCSZ serverSetting, StatusSink& status,
                         USHORT defaultPort = kNntpPort, int connectTimeoutMs = kConnectTimeoutMs);

// Logs in with AUTHINFO USER and PASS when the settings ask for it. False
// when the login was refused (the status text and the tone follow) or the
// connection ended during the exchange; the worker then ends.
bool SendAuthInfo(ServerConnection& conn, const ServerLogin& login, StatusSink& status);

// Sends "group <name>" and reads the reply into conn.line for the caller to
// judge. False, with an empty line, when no reply could be read or the name
// cannot stand in a command.
bool SelectGroup(ServerConnection& conn, PCSZ group);

// Copies the multi-line reply whose status line is in conn.line into `file`:
// every line as received, CR LF included, up to and including the lone "."
// line. True when that line arrived; false when the connection closed or
// timed out first, after the lines that did arrive were written. A caller
// that must not keep half a reply writes through a TextFileRewrite and
// commits only on true.
bool CopyReplyToFile(TextFile& file, ServerConnection& conn);

}  // namespace nntp
