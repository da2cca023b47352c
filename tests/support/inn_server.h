// A private INN news server on 127.0.0.1 for tests that talk to a real
// server. scripts/inn-server builds and runs it; this class starts that
// script as a child, reads the ports it reports and stops it again.
//
//   InnServer* srv = InnServer::Shared();
//   if (!srv->available()) GTEST_SKIP() << srv->skipReason();
//   ... connect to srv->host() : srv->port() ...
//
// The instance carries these groups (see scripts/inn-server for the data):
//   kThreadsGroup  threadsArticles() articles: Hello, Re: Hello, RE: re: Hello,
//                  Another topic, Re: Another topic, Re:Another topic,
//                  Dot lines (body lines starting with "."),
//                  pic.gif (1/2) and (2/2) (a uuencoded dataFile("pic.gif"));
//                  articles 2, 4 and 6 carry no Lines: header
//   kEmptyGroup    no articles
//   kAuthGroup     two articles, only on authPort() and the TLS ports after
//                  AUTHINFO
//
// Besides the open port and authPort() it serves TLS: tlsPort() from the
// first byte and startTlsPort() after STARTTLS, both with a certificate for
// localhost, 127.0.0.1 and ::1 signed by a test CA made at start
// (tlsCaFile(); Shared() points TIDEWELL_EXTRA_CA_FILE at it, so that the
// client trusts it), and
// selfSignedPort() from the first byte with a self-signed one
// (selfSignedCertFile()). The TLS ports serve every group but kAuthGroup
// without a login. authPort() offers STARTTLS with the same certificate;
// the open port lists STARTTLS too but refuses it (INN without a
// certificate of its own).
//   kBigGroup      the articles asked for in Options (none by default)
//   kPostGroup     empty; tests post here so the counts above stay fixed
//   kBinariesGroup encoded files, each original in dataFile(name):
//                   1 single.bin (its last data line dot-stuffed),
//                   2-4 three.bin in three parts (text after part 1's data),
//                   5 first.txt and second.bin in one article,
//                   6 a begin line "../../../tmp/evil.bin", 7 one "news.rc"
//                   (dataFile("hostile-news.rc")), 8 no begin line,
//                   9-11 ythree.bin in three yEnc parts, 12-14 ybad.bin, the
//                   same bytes with a wrong CRC in part 2, 15 hundred.bin
//                   (100 body lines, the begin line first)
//   kBinaries2Group  1 other.bin
#pragma once
#include <map>
#include <string>
#include <sys/types.h>

class InnServer {
 public:
  static constexpr const char* kThreadsGroup = "tw.test.threads";
  static constexpr const char* kEmptyGroup = "tw.test.empty";
  static constexpr const char* kAuthGroup = "tw.test.auth";
  static constexpr const char* kBigGroup = "tw.test.big";
  static constexpr const char* kPostGroup = "tw.test.post";
  static constexpr const char* kBinariesGroup = "tw.test.binaries";
  static constexpr const char* kBinaries2Group = "tw.test.binaries2";
  static constexpr const char* kAuthUser = "tester";
  static constexpr const char* kAuthPassword = "secret";
  static constexpr const char* kHost = "127.0.0.1";

  struct Options {
    int bigArticles = 0;     // articles in kBigGroup
    bool bigGroups = false;  // 50000 extra empty groups in the group list
  };

  // One instance per test program, started on first use and stopped when the
  // program exits.
  static InnServer* Shared();

  // Starts an instance of its own (benchmarks want the big data sets);
  // the destructor stops it and removes its directory.
  explicit InnServer(const Options& options);
  ~InnServer();
  InnServer(const InnServer&) = delete;
  InnServer& operator=(const InnServer&) = delete;

  // False when the server cannot run here (INN is not installed, or the
  // user may not run it) - skipReason() tells why - and also when it failed
  // to start, in which case the calling test is marked failed as well.
  bool available();
  std::string skipReason() const { return skipReason_; }

  std::string host() const { return kHost; }
  int port() const { return port_; }
  int authPort() const { return authPort_; }
  int tlsPort() const { return number("NNTPS_PORT"); }
  int startTlsPort() const { return number("NNTP_STARTTLS_PORT"); }
  int selfSignedPort() const { return number("NNTPS_SELF_PORT"); }
  std::string tlsCaFile() const { return text("NNTP_TLS_CA_FILE"); }
  std::string selfSignedCertFile() const { return dir_ + "/tls/selfsigned.pem"; }
  std::string server() const;      // "127.0.0.1:PORT"
  std::string authServer() const;  // "127.0.0.1:AUTHPORT"
  std::string tlsServer() const;       // "nntps://127.0.0.1:TLSPORT"
  std::string startTlsServer() const;  // "127.0.0.1:STARTTLSPORT"
  std::string selfSignedServer() const;  // "nntps://127.0.0.1:SELFPORT"
  int threadsArticles() const { return number("NNTP_THREADS_ARTICLES"); }
  int bigArticles() const { return number("NNTP_BIG_ARTICLES"); }
  // A file the script wrote next to the server, e.g. "pic.gif".
  std::string dataFile(const std::string& name) const;
  const std::string& dir() const { return dir_; }

 private:
  bool start(const Options& options);
  bool readReport(int fd);
  void stop();
  int number(const std::string& key) const;
  std::string text(const std::string& key) const;
  std::string logTail() const;

  std::string dir_;
  std::string skipReason_;
  std::string failure_;
  std::map<std::string, std::string> values_;
  pid_t script_ = -1;
  int control_ = -1;  // the script's stdin: closing it stops the servers
  int port_ = 0, authPort_ = 0;
};
