#include "tls_test_server.h"

#include "test_certs.h"

#include <openssl/ssl.h>

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

TlsServerSide::~TlsServerSide() {
  if (ssl_) SSL_free(ssl_);
  if (ctx_) SSL_CTX_free(ctx_);
}

bool TlsServerSide::accept(const std::string& name, int maxVersion) {
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (!ctx_) return false;
  SSL_CTX_set_num_tickets(ctx_, 0);
  if (maxVersion) {
    SSL_CTX_set_security_level(ctx_, 0);
    SSL_CTX_set_min_proto_version(ctx_, 0);
    SSL_CTX_set_max_proto_version(ctx_, maxVersion);
  }
  if (SSL_CTX_use_certificate_file(ctx_, testcerts::File(name + ".pem").c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx_, testcerts::File(name + ".key").c_str(), SSL_FILETYPE_PEM) != 1)
    return false;
  ssl_ = SSL_new(ctx_);
  SSL_set_fd(ssl_, fd_);
  return SSL_accept(ssl_) == 1;
}

bool TlsServerSide::send(const std::string& bytes) {
  if (ssl_) return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) > 0;
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string TlsServerSide::readLine() {
  std::string line;
  char c;
  while (line.empty() || line.back() != '\n') {
    int got = ssl_ ? SSL_read(ssl_, &c, 1) : static_cast<int>(::recv(fd_, &c, 1, 0));
    if (got <= 0) break;
    line += c;
  }
  return line;
}

void TlsServerSide::sendCloseNotify() {
  if (ssl_) SSL_shutdown(ssl_);
}

void TlsTestServer::serve(std::function<void(TlsServerSide&)> script) {
  listener_.serve([script](int fd) {
    // OpenSSL writes with write(): a client that has gone must not end the
    // test with SIGPIPE. Only this thread's signal is held back, so the
    // client under test still meets it if it ever wrote that way.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    TlsServerSide side(fd);
    script(side);
  });
}
