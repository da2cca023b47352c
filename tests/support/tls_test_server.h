// A TLS server of our own on 127.0.0.1 for the socket tests: each serve()
// takes the next connection and runs a script on it on a thread of its own.
// The script starts TLS when it likes, so that it can speak in clear first
// (STARTTLS), never, or drop the connection half-way.
#pragma once
#include "loopback_listener.h"

#include <functional>
#include <string>

struct ssl_st;
struct ssl_ctx_st;

class TlsServerSide {
 public:
  explicit TlsServerSide(int fd) : fd_(fd) {}
  ~TlsServerSide();
  TlsServerSide(const TlsServerSide&) = delete;
  TlsServerSide& operator=(const TlsServerSide&) = delete;

  int fd() const { return fd_; }
  // Accepts TLS with the certificate `name`.pem and its key from the test
  // certificates; `maxVersion` (an OpenSSL version number) caps the
  // protocol when not 0.
  bool accept(const std::string& name, int maxVersion = 0);
  bool send(const std::string& bytes);       // under TLS once accepted, else in clear
  std::string readLine();                    // one line with its end; empty at the end
  void sendCloseNotify();

 private:
  int fd_;
  ssl_ctx_st* ctx_ = nullptr;
  ssl_st* ssl_ = nullptr;
};

class TlsTestServer {
 public:
  unsigned short port() const { return listener_.port(); }
  void serve(std::function<void(TlsServerSide&)> script);

 private:
  LoopbackListener listener_;  // joins every script when it goes
};
