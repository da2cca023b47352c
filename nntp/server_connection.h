// One worker's connection to the news server and the steps every worker
// shares: connecting, reading reply lines, logging in, selecting a group,
// copying a multi-line reply into a file.
#pragma once
#include "data/text_lines.h"
#include "nntp/capabilities.h"
#include "nntp/reply_codes.h"
#include "nntp/server_address.h"
#include "nntp/status_sink.h"
#include "platform/os/socket.h"
#include "platform/os/textfile.h"
#include "platform/types.h"

#include <atomic>
#include <cstddef>

namespace nntp {

// However slowly its bytes come, a reply (everything read after one
// command) ends within this time; a server that trickles is cut off.
constexpr int kReplyTimeLimitMs = 5 * 60 * 1000;
// No reply the program reads is longer than this: an article body of 64 MB
// and room for its line ends and headers.
constexpr std::size_t kMaxReplyBytes = (64u << 20) + (4u << 20);

// The read timeout and the reply time limit every new connection starts
// with; tests shorten them to see a silent or trickling server cut off.
inline std::atomic<int> ServerReadTimeoutMs{kDefaultReadTimeoutMs};
inline std::atomic<int> ServerReplyTimeLimitMs{kReplyTimeLimitMs};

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
inline constexpr char kTextReplyTooLong[] = "The server's reply was too long; the connection was closed.";
inline constexpr char kTextReplyTooSlow[] = "The server's reply took too long; the connection was closed.";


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
  ServerConnection() {
    line[0] = '\0';
    stream_.setReadTimeout(ServerReadTimeoutMs);
  }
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
  // the connection, the read timed out or failed (before the status line's
  // end too: half a status line is not taken), or the reply passed its
  // limits (time, bytes, lines); every way but a close by the server closes
  // the connection here, so no later command waits on it again.
  bool readLine();
  // The reply to the next command may hold at most `lines` whole lines
  // (status line included); reset by every command to no line limit.
  void limitReplyLines(long lines) { lineLimit_ = lines; }
  // What to say when a read ended the connection: the reply was too long,
  // took too long, or the connection failed.
  const char* endText() const;
  // Whether the last read that failed ended the connection (rather than the
  // connection never having had a failed read).
  bool lost() const { return lost_; }
  // True when the text in `line` is the rest of a line longer than the
  // buffer rather than the start of a line.
  bool lineIsContinuation() const { return continuation_; }
  // The length of the text the last readLine() put in `line` (0 when it
  // failed).
  std::size_t lineLength() const { return lineLength_; }

  // Everything read from here on is one reply: its time limit, its bounds
  // and its status line start afresh. Every command does this; so does a new
  // connection, for its greeting.
  void expectReply();
  // Writes one formatted command and flushes it at once.
  bool send(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The capability list the session read when it opened (after TLS when
  // the connection was upgraded), for the worker to use instead of asking
  // again; null when none was read or a login may have changed it.
  const ServerCapabilities* capabilities() const { return haveCapabilities_ ? &capabilities_ : nullptr; }
  void keepCapabilities(const ServerCapabilities& caps) {
    capabilities_ = caps;
    haveCapabilities_ = true;
  }
  void forgetCapabilities() { haveCapabilities_ = false; }

  SocketStream& stream() { return stream_; }
  SocketStream::State state() const { return stream_.state(); }

  char line[kReplyLineBytes];

 private:
  SocketStream stream_;
  ServerAddress address_;
  bool secureFailed_ = false;
  ServerCapabilities capabilities_;
  bool haveCapabilities_ = false;
  bool continuation_ = false;
  std::size_t lineLength_ = 0;
  LinePieces pieces_;
  bool lost_ = false;
  bool tooLong_ = false;
  long lineLimit_ = -1;
  long replyLines_ = 0;
  std::size_t replyBytes_ = 0;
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
