// Real SMTP servers on 127.0.0.1 for tests: Debian's aiosmtpd (run by the
// system's python3) and exim4, the strict one. Each is a child of the test
// program on a free port, started on first use and stopped when the program
// exits; every mail it takes lands as one file in its mailbox directory.
//
//   SmtpServer* srv = SmtpServer::Shared(SmtpServer::Aiosmtpd);
//   if (!srv->available()) GTEST_SKIP() << srv->skipReason();
//   ... mail to someone@SmtpServer::kDomain at srv->server() ...
//   std::vector<std::string> mails = srv->waitForMails(1);
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

class SmtpServer {
 public:
  enum Kind { Aiosmtpd, Exim };
  // The domain both servers deliver locally.
  static constexpr const char* kDomain = "tidewell.test";
  static constexpr const char* kHost = "127.0.0.1";

  static SmtpServer* Shared(Kind kind);

  explicit SmtpServer(Kind kind);
  ~SmtpServer();
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  // False when the server's package is missing (skipReason() says which);
  // also false, with the test marked failed, when it did not start.
  bool available();
  std::string skipReason() const { return skipReason_; }
  std::string server() const;  // "127.0.0.1:PORT"
  int port() const { return port_; }

  // The mails delivered so far, each file's text whole, oldest first.
  std::vector<std::string> mails() const;
  // Waits (bounded) until at least `count` mails have arrived.
  std::vector<std::string> waitForMails(std::size_t count) const;
  // Removes the mails delivered so far.
  void clearMails() const;

 private:
  bool start();
  bool startAiosmtpd();
  bool startExim();
  bool spawn(const std::vector<std::string>& args);
  bool waitUntilListening();
  void stop();
  std::string logTail() const;

  Kind kind_;
  std::string dir_, mailDir_;
  std::string skipReason_, failure_;
  pid_t child_ = -1;
  int port_ = 0;
};
