// Connecting to the news server, reply lines, login and group selection.
#include "nntp/server_connection.h"

#include "platform/os/format.h"

#include "nntp/tls_session.h"

#include "platform/os/services.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace nntp {
namespace {


void RefuseLogin(StatusSink& status) {
  status.show(kTextLoginRefused);
  DosBeep(kRefusedLoginBeepHz, kRefusedLoginBeepMs);
}

// Sends one command and reads its reply; false when either failed.
bool Exchange(ServerConnection& conn, const char* format, PCSZ argument) {
  return conn.send(format, argument) && conn.readLine();
}

}  // namespace

bool ServerConnection::readLine() {
  continuation_ = !pieces_.atLineStart();
  const bool statusLine = !continuation_ && replyLines_ == 0;
  const bool read = stream_.readLine(line, sizeof line, lineLength_);
  const bool ends = lineLength_ > 0 && line[lineLength_ - 1] == '\n';
  // A piece without its line end whose read stopped on a closed or silent
  // connection is half a line. Half a status line is no reply: the worker
  // would act on a code it never got whole. A data line cut so is kept as
  // it arrived; the read after it fails.
  const bool cut = read && statusLine && !ends && stream_.state() != SocketStream::Ok;
  if (!read || cut) {
    line[0] = '\0';
    lineLength_ = 0;
    pieces_.reset();
    lost_ = true;
    // A server that went silent may wake up later: it gets no second wait.
    stream_.close();
    return false;
  }
  if (!continuation_) ++replyLines_;
  replyBytes_ += lineLength_;
  if (replyBytes_ > kMaxReplyBytes || (lineLimit_ >= 0 && replyLines_ > lineLimit_)) {
    line[0] = '\0';
    lineLength_ = 0;
    pieces_.reset();
    lost_ = tooLong_ = true;
    stream_.close();
    return false;
  }
  pieces_.next(ends);
  return true;
}

const char* ServerConnection::endText() const {
  if (tooLong_) return kTextReplyTooLong;
  if (stream_.overdue()) return kTextReplyTooSlow;
  return kTextConnectionFailed;
}

bool ServerConnection::send(const char* format, ...) {
  if (!stream_.isOpen()) return false;
  va_list args;
  va_start(args, format);
  // Wiped when it goes: the command may carry the password.
  const FormattedText command(format, args);
  va_end(args);
  const bool ok = command.ok() && stream_.write(command.data(), command.size());
  expectReply();
  return stream_.flush() && ok;
}

void ServerConnection::expectReply() {
  stream_.setReplyDeadline(ServerReplyTimeLimitMs);
  replyLines_ = 0;
  replyBytes_ = 0;
  lineLimit_ = -1;
}

bool IsCommandArgument(PCSZ text) {
  return text && !std::strpbrk(text, "\r\n");
}

int OpenServerConnection(ServerConnection& conn, PCSZ serverSetting, StatusSink& status,
                         USHORT defaultPort, int connectTimeoutMs) {
  conn.close();
  conn.setSecureFailed(false);
  ServerAddress address;
  switch (ParseServerAddress(serverSetting, defaultPort, address)) {
    case ServerAddressError::None: break;
    case ServerAddressError::BadPort: status.show(kTextBadPort); return kNoConnection;
    default: status.show(kTextNoSuchComputer); return kNoConnection;
  }
  // Literal addresses convert directly; only a name goes to the resolver.
  std::vector<NetAddress> found;
  if (!ResolveHost(address.host.c_str(), found)) {
    status.show(kTextNoSuchComputer);
    return kNoConnection;
  }
  conn.setAddress(address);
  bool anySocket = false;
  for (const NetAddress& a : found) {
    if (conn.stream().connect(a, address.port, connectTimeoutMs)) {
      if (address.tls && !SecureConnection(conn, status, connectTimeoutMs)) {
        conn.close();
        conn.setSecureFailed(true);
        return kNoConnection;
      }
      conn.expectReply();
      return 0;
    }
    anySocket |= conn.state() != SocketStream::NoSocket;
  }
  status.show(anySocket ? kTextConnectError : kTextNoSocket);
  return kNoConnection;
}

bool SendAuthInfo(ServerConnection& conn, const ServerLogin& login, StatusSink& status) {
  if (!login.useAuthentication) return true;
  status.show(kTextLoggingIn);
  PCSZ name = login.loginName ? login.loginName : "";
  PCSZ password = login.loginPassword ? login.loginPassword : "";
  // A line break would let the setting send commands of its own.
  if (!IsCommandArgument(name) || !IsCommandArgument(password)) {
    RefuseLogin(status);
    return false;
  }
  // The reply to the user name is not judged: 381 and 281 both lead on.
  if (!Exchange(conn, "authinfo user %s\r\n", name) ||
      !Exchange(conn, "authinfo pass %s\r\n", password)) {
    status.show(kTextConnectionFailed);
    return false;
  }
  if (IsLoginRefused(conn.line)) {
    RefuseLogin(status);
    return false;
  }
  return true;
}

bool SelectGroup(ServerConnection& conn, PCSZ group) {
  if (!IsCommandArgument(group)) {
    conn.line[0] = '\0';
    return false;
  }
  return Exchange(conn, "group %s\r\n", group);
}

bool CopyReplyToFile(TextFile& file, ServerConnection& conn) {
  for (;;) {
    file.puts(conn.line);
    // Only a whole line can end the reply; the rest of a long line that
    // happens to begin with a dot is data.
    if (!conn.lineIsContinuation() && IsTerminatorLine(conn.line)) return true;
    if (!conn.readLine()) return false;
  }
}

}  // namespace nntp
