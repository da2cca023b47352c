// TLS over the socket streams with OpenSSL: one client context, a
// descriptor BIO that never raises SIGPIPE, a bounded handshake with the
// certificate check, and the encrypted reads and writes.
#include "platform/os/socket.h"

#include "platform/os/socket_wait.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using socketwait::Clock;
using socketwait::PollUntil;

constexpr std::size_t kErrorTextBytes = 256;

// --- a BIO over the descriptor, sending with MSG_NOSIGNAL ------------------

int FdOf(BIO* bio) { return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))); }

int BioWrite(BIO* bio, const char* data, int n) {
  BIO_clear_retry_flags(bio);
  ssize_t done;
  do done = ::send(FdOf(bio), data, static_cast<std::size_t>(n), MSG_NOSIGNAL);
  while (done < 0 && errno == EINTR);
  if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) BIO_set_retry_write(bio);
  return static_cast<int>(done);
}

int BioRead(BIO* bio, char* data, int n) {
  BIO_clear_retry_flags(bio);
  ssize_t got;
  do got = ::recv(FdOf(bio), data, static_cast<std::size_t>(n), 0);
  while (got < 0 && errno == EINTR);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) BIO_set_retry_read(bio);
  return static_cast<int>(got);
}

long BioCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

int BioCreate(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

BIO_METHOD* SocketBioMethod() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tidewell socket");
    if (m) {
      BIO_meth_set_write(m, BioWrite);
      BIO_meth_set_read(m, BioRead);
      BIO_meth_set_ctrl(m, BioCtrl);
      BIO_meth_set_create(m, BioCreate);
    }
    return m;
  }();
  return method;
}

// --- the client context ----------------------------------------------------

SSL_CTX* NewContext(const std::string& extraCaFile) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (!ctx) return nullptr;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_default_verify_paths(ctx);
  if (!extraCaFile.empty()) SSL_CTX_load_verify_locations(ctx, extraCaFile.c_str(), nullptr);
  // NNTP ends its replies itself; an end without close_notify is an end.
  SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // Verified after the handshake, so that an untrusted certificate can be
  // shown to the user instead of ending the connection.
  SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
  return ctx;
}

// The context for the current extra CA file, with a reference for the caller.
SSL_CTX* AcquireContext() {
  static std::mutex lock;
  static SSL_CTX* cached = nullptr;
  static std::string cachedCaFile;
  const char* env = std::getenv(kExtraCaFileVariable);
  std::string caFile = env ? env : "";
  std::lock_guard<std::mutex> hold(lock);
  if (!cached || caFile != cachedCaFile) {
    SSL_CTX* fresh = NewContext(caFile);
    if (!fresh) return nullptr;
    if (cached) SSL_CTX_free(cached);
    cached = fresh;
    cachedCaFile = caFile;
  }
  SSL_CTX_up_ref(cached);
  return cached;
}

// --- texts -----------------------------------------------------------------

std::string LastErrorText() {
  unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  if (e == 0) return {};
  const char* reason = ERR_reason_error_string(e);
  if (reason) return reason;
  char text[kErrorTextBytes];
  ERR_error_string_n(e, text, sizeof text);
  return text;
}

std::string Fingerprint(X509* cert) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (!cert || X509_digest(cert, EVP_sha256(), md, &len) != 1) return {};
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned i = 0; i < len; ++i) {
    if (i) text += ':';
    text += hex[md[i] >> 4];
    text += hex[md[i] & 0x0f];
  }
  return text;
}

bool IsAddressLiteral(PCSZ name) {
  unsigned char buf[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, name, buf) == 1 || ::inet_pton(AF_INET6, name, buf) == 1;
}

// The record layer's complaints when the first bytes are not a TLS record,
// as when a server greets in plain text.
bool LooksLikePlainText(unsigned long e) {
  if (ERR_GET_LIB(e) != ERR_LIB_SSL) return false;
  switch (ERR_GET_REASON(e)) {
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_PACKET_LENGTH_TOO_LONG:
    case SSL_R_UNKNOWN_PROTOCOL:
    case SSL_R_HTTP_REQUEST:
    case SSL_R_RECORD_LENGTH_MISMATCH:
    case SSL_R_UNEXPECTED_MESSAGE:
    case SSL_R_UNEXPECTED_RECORD:
      return true;
    default:
      return false;
  }
}

void CheckPeer(SSL* ssl, TlsPeer& peer) {
  X509* cert = SSL_get0_peer_certificate(ssl);
  peer.fingerprint = Fingerprint(cert);
  long verdict = SSL_get_verify_result(ssl);
  peer.trusted = cert && verdict == X509_V_OK;
  if (!cert)
    peer.problem = "no certificate";
  else if (verdict != X509_V_OK)
    peer.problem = X509_verify_cert_error_string(verdict);
  else
    peer.problem.clear();
}

}  // namespace

TlsResult SocketStream::startTls(PCSZ peerName, TlsPeer& peer, int timeoutMs) {
  peer = TlsPeer{};
  tlsError_.clear();
  if (fd_ < 0 || ssl_ || !peerName) return TlsResult::Failed;
  // A reply read in clear must not be taken as one under TLS.
  inPos_ = inLen_ = 0;
  out_.clear();

  SSL_CTX* ctx = AcquireContext();
  BIO* bio = SocketBioMethod() ? BIO_new(SocketBioMethod()) : nullptr;
  SSL* ssl = ctx ? SSL_new(ctx) : nullptr;
  if (ctx) SSL_CTX_free(ctx);  // the session holds its own reference
  if (!ssl || !bio) {
    if (ssl) SSL_free(ssl);
    if (bio) BIO_free(bio);
    tlsError_ = LastErrorText();
    return TlsResult::Failed;
  }
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd_)));
  SSL_set_bio(ssl, bio, bio);
  if (IsAddressLiteral(peerName)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), peerName);
  } else {
    SSL_set_tlsext_host_name(ssl, peerName);
    SSL_set1_host(ssl, peerName);
  }

  // The encrypted reads and writes wait in poll() with their own limits.
  int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);

  const bool limited = timeoutMs >= 0;
  const Clock::time_point deadline = socketwait::DeadlineIn(timeoutMs);
  ERR_clear_error();
  for (;;) {
    int r = SSL_connect(ssl);
    if (r == 1) break;
    int err = SSL_get_error(ssl, r);
    int ready = -1;
    if (err == SSL_ERROR_WANT_READ)
      ready = PollUntil(fd_, POLLIN, deadline, limited);
    else if (err == SSL_ERROR_WANT_WRITE)
      ready = PollUntil(fd_, POLLOUT, deadline, limited);
    TlsResult result = TlsResult::Failed;
    if (ready == 1) continue;
    if (ready == 0) {
      result = TlsResult::TimedOut;
      tlsError_ = "timed out";
    } else if (err == SSL_ERROR_SSL && LooksLikePlainText(ERR_peek_error())) {
      result = TlsResult::NotTls;
      tlsError_ = LastErrorText();
    } else if (err == SSL_ERROR_ZERO_RETURN || err == SSL_ERROR_SYSCALL ||
               (err == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) ==
                                            SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
      result = TlsResult::Closed;
      tlsError_ = "connection closed";
      ERR_clear_error();
    } else {
      tlsError_ = LastErrorText();
      if (tlsError_.empty()) tlsError_ = "handshake failed";
    }
    SSL_free(ssl);
    state_ = result == TlsResult::TimedOut ? TimedOut : result == TlsResult::Closed ? Closed : TlsError;
    return result;
  }
  ssl_ = ssl;
  tlsBroken_ = false;
  state_ = Ok;
  CheckPeer(ssl_, peer);
  return TlsResult::Ok;
}

bool SocketStream::fillTls() {
  const int waitMs = readWaitMs();
  const bool limited = waitMs >= 0;
  const Clock::time_point deadline = socketwait::DeadlineIn(waitMs);
  ERR_clear_error();
  for (;;) {
    int got = SSL_read(ssl_, in_, static_cast<int>(sizeof in_));
    if (got > 0) {
      // As in clear: each reply is answered by our next command at once.
      int one = 1;
      ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
      inLen_ = static_cast<std::size_t>(got);
      state_ = Ok;
      return true;
    }
    int err = SSL_get_error(ssl_, got);
    int ready = -1;
    if (err == SSL_ERROR_WANT_READ)
      ready = PollUntil(fd_, POLLIN, deadline, limited);
    else if (err == SSL_ERROR_WANT_WRITE)
      ready = PollUntil(fd_, POLLOUT, deadline, limited);
    if (ready == 1) continue;
    if (ready == 0) {
      state_ = TimedOut;
      overdue_ = deadlineBinds_;
      return false;
    }
    if (err == SSL_ERROR_ZERO_RETURN) {
      state_ = Closed;
    } else if (err == SSL_ERROR_SYSCALL && (errno == 0 || errno == ECONNRESET || errno == EPIPE)) {
      tlsBroken_ = true;
      state_ = Closed;
    } else if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      state_ = Error;
    } else {
      tlsBroken_ = true;
      tlsError_ = LastErrorText();
      state_ = TlsError;
    }
    ERR_clear_error();
    return false;
  }
}

bool SocketStream::flushTls() {
  const bool limited = readTimeoutMs_ >= 0;
  const Clock::time_point deadline = socketwait::DeadlineIn(readTimeoutMs_);
  std::size_t sent = 0;
  bool ok = true;
  ERR_clear_error();
  while (sent < out_.size()) {
    int done = SSL_write(ssl_, out_.data() + sent, static_cast<int>(out_.size() - sent));
    if (done > 0) {
      sent += static_cast<std::size_t>(done);
      continue;
    }
    int err = SSL_get_error(ssl_, done);
    int ready = -1;
    // A peer that stops reading is bounded by the same limit as a read.
    if (err == SSL_ERROR_WANT_WRITE)
      ready = PollUntil(fd_, POLLOUT, deadline, limited);
    else if (err == SSL_ERROR_WANT_READ)
      ready = PollUntil(fd_, POLLIN, deadline, limited);
    if (ready == 1) continue;
    if (ready == 0) {
      state_ = TimedOut;
    } else if (err == SSL_ERROR_SYSCALL || err == SSL_ERROR_ZERO_RETURN) {
      tlsBroken_ = true;
      state_ = Closed;
    } else {
      tlsBroken_ = true;
      tlsError_ = LastErrorText();
      state_ = TlsError;
    }
    ERR_clear_error();
    ok = false;
    break;
  }
  out_.clear();
  return ok;
}

void SocketStream::closeTls() {
  // What is still buffered goes out if the socket takes it at once, then
  // close_notify; a peer that stopped reading must not hold the closing
  // thread, and nothing buffered for TLS may leave in clear.
  if (!tlsBroken_) {
    if (!out_.empty()) SSL_write(ssl_, out_.data(), static_cast<int>(out_.size()));
    SSL_shutdown(ssl_);
  }
  out_.clear();
  ERR_clear_error();
  SSL_free(ssl_);
  ssl_ = nullptr;
}
