/*
 * Runs a mail server as a child process on a loopback port and reads its deliveries back from a
 * maildir under a temporary directory. The constructor either records a skip reason or calls
 * start(), which makes the directory, picks a port and hands over to the launcher for the kind;
 * both launchers end in spawn() and waitUntilListening(). A failed step leaves its text in
 * failure_, which available() turns into a test failure and stop() takes as the sign to keep the
 * directory.
 */
#include "smtp_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kExim = "/usr/sbin/exim4";
constexpr const char* kEximUser = "Debian-exim";
constexpr int kStartTimeoutMs = 30'000;
constexpr int kStopTimeoutMs = 10'000;
constexpr int kMailTimeoutMs = 30'000;
// Waits are counted in steps of this length, not by a clock, so the work between pauses comes on
// top of a limit: 10000 ms makes 501 polls, at 0, 20, ... 10000.
constexpr int kPollStepMs = 20;
constexpr std::size_t kLogTailBytes = 2000;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs)); }

// ECHILD counts as reaped, since no such child is left to wait for. False means the limit passed
// without collecting it, which stop() answers with SIGKILL.
bool ReapWithin(pid_t pid, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += kPollStepMs) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    Pause();
  }
  return false;
}

// A port nobody listens on now: the system's choice for a socket bound to 0.
int FreePort() {
  // 0 stands for failure, and start() checks for it. The socket is closed before returning so that
  // the server can bind the number itself.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

bool PythonHasAiosmtpd() {
  if (::access(kPython, X_OK) != 0) return false;
  std::error_code ec;
  for (const char* dir : {"/usr/lib/python3/dist-packages/aiosmtpd", "/usr/local/lib/python3/dist-packages/aiosmtpd"})
    if (fs::exists(dir, ec)) return true;
  return false;
}

// Mail for kDomain is accepted whatever the local part and lands in one maildir; the ACL denies
// recipients in other domains. Exim replaces %s in the log path by the log's name, which gives the
// mainlog and paniclog that logTail() reads.
std::string EximConfig(const std::string& dir, int port) {
  std::ostringstream c;
  c << "keep_environment =\n"
    << "primary_hostname = " << SmtpServer::kDomain << "\n"
    << "domainlist local_domains = " << SmtpServer::kDomain << "\n"
    << "spool_directory = " << dir << "/spool\n"
    << "log_file_path = " << dir << "/log/%slog\n"
    << "pid_file_path = " << dir << "/exim.pid\n"
    << "exim_user = " << kEximUser << "\nexim_group = " << kEximUser << "\n"
    << "local_interfaces = 127.0.0.1\n"
    << "daemon_smtp_ports = " << port << "\n"
    << "host_lookup =\nrfc1413_hosts =\n"
    << "acl_smtp_rcpt = check_rcpt\n"
    << "begin acl\ncheck_rcpt:\n  accept domains = +local_domains\n"
    << "  deny message = relay not permitted\n"
    << "begin routers\nto_dir:\n  driver = accept\n  domains = +local_domains\n"
    << "  transport = to_maildir\n"
    << "begin transports\nto_maildir:\n  driver = appendfile\n  directory = " << dir << "/mail\n"
    << "  maildir_format\n  create_directory\n  user = " << kEximUser << "\n  group = " << kEximUser << "\n"
    << "  envelope_to_add\n  return_path_add\n"
    << "begin retry\n* * F,1m,1m\n";
  return c.str();
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Each kind has a slot filled on first request. A server that failed to start stays in its slot,
// so later callers see the same failure instead of a new attempt.
SmtpServer* SmtpServer::Shared(Kind kind) {
  static std::unique_ptr<SmtpServer> aiosmtpd, exim;
  std::unique_ptr<SmtpServer>& slot = kind == Aiosmtpd ? aiosmtpd : exim;
  if (!slot) slot.reset(new SmtpServer(kind));
  return slot.get();
}

SmtpServer::SmtpServer(Kind kind) : kind_(kind) {
  if (kind == Aiosmtpd && !PythonHasAiosmtpd()) {
    skipReason_ = "python3-aiosmtpd is not installed; scripts/install-deps installs it";
    return;
  }
  if (kind == Exim) {
    if (::access(kExim, X_OK) != 0) {
      skipReason_ = "exim4 is not installed; scripts/install-deps installs it";
      return;
    }
    if (::geteuid() != 0) {
      skipReason_ = "exim4 takes a configuration of its own only from root";
      return;
    }
  }
  if (!start()) stop();
}

SmtpServer::~SmtpServer() { stop(); }

bool SmtpServer::available() {
  if (!skipReason_.empty()) return false;
  if (!failure_.empty()) {
    // FAIL() contains a plain return, which a function returning bool cannot hold; the lambda
    // returns void.
    [this] { FAIL() << "the SMTP test server did not start: " << failure_; }();
    return false;
  }
  return true;
}

std::string SmtpServer::server() const { return std::string(kHost) + ":" + std::to_string(port_); }

bool SmtpServer::start() {
  std::string pattern = (fs::temp_directory_path() / "tw-smtp-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    failure_ = std::string("mkdtemp: ") + std::strerror(errno);
    return false;
  }
  dir_ = pattern;
  mailDir_ = dir_ + "/mail";
  port_ = FreePort();
  if (port_ <= 0) {
    failure_ = "no free port";
    return false;
  }
  return kind_ == Aiosmtpd ? startAiosmtpd() : startExim();
}

bool SmtpServer::startAiosmtpd() {
  // -n keeps aiosmtpd from trying to switch to the user nobody, which needs root.
  return spawn({kPython, "-m", "aiosmtpd", "-n", "-l", std::string(kHost) + ":" + std::to_string(port_),
                "-c", "aiosmtpd.handlers.Mailbox", mailDir_}) &&
         waitUntilListening();
}

bool SmtpServer::startExim() {
  // The exim user writes the spool, the log and the mailbox; the directory
  // above them must let it pass.
  ::chmod(dir_.c_str(), 0755);
  const passwd* user = ::getpwnam(kEximUser);
  if (!user) {
    failure_ = std::string("no user ") + kEximUser;
    return false;
  }
  for (const char* sub : {"/spool", "/log", "/mail"}) {
    const std::string d = dir_ + sub;
    ::mkdir(d.c_str(), 0755);
    if (::chown(d.c_str(), user->pw_uid, user->pw_gid) != 0) {
      failure_ = "chown " + d + ": " + std::strerror(errno);
      return false;
    }
  }
  // exim takes a configuration of its own only when it belongs to root and
  // nobody else may write it.
  const std::string conf = dir_ + "/exim.conf";
  std::ofstream(conf) << EximConfig(dir_, port_);
  ::chmod(conf.c_str(), 0644);
  // -bdf keeps the daemon in the foreground, so the pid from spawn() stays the one to wait for and
  // to signal.
  return spawn({kExim, "-C", conf, "-bdf", "-oX", std::to_string(port_)}) && waitUntilListening();
}

bool SmtpServer::spawn(const std::vector<std::string>& args) {
  // The argument vector needs writable char pointers. They point into the strings of copy, which
  // must therefore stay unchanged until the call is over.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = dir_ + "/server.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child carries out the actions in the order added: descriptor 1 must already be the log
  // when 2 is duplicated from it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    failure_ = "cannot start " + args[0] + ": " + std::strerror(rc);
    return false;
  }
  child_ = pid;
  return true;
}

bool SmtpServer::waitUntilListening() {
  for (int waited = 0; waited <= kStartTimeoutMs; waited += kPollStepMs) {
    int status = 0;
    // Looking at the child before the port ends the wait early when the server has died. The pid
    // is reaped at this point, so child_ is reset to keep stop() from signalling a number the
    // system may have reused.
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      child_ = -1;
      failure_ = "the server ended at once: " + logTail();
      return false;
    }
    if (Accepts(port_)) return true;
    Pause();
  }
  failure_ = "the server did not listen within the time limit: " + logTail();
  return false;
}

// Runs twice when a start fails, from the constructor and then the destructor; the reset child_
// makes the second run skip the signals. The directory is removed only when failure_ is empty, so
// the log of a failed start can still be read.
void SmtpServer::stop() {
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    if (!ReapWithin(child_, kStopTimeoutMs)) {
      ::kill(child_, SIGKILL);
      ReapWithin(child_, kStopTimeoutMs);
    }
    child_ = -1;
  }
  if (!dir_.empty() && failure_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    dir_.clear();
  }
}

std::string SmtpServer::logTail() const {
  std::string text = ReadAll(dir_ + "/server.log");
  if (kind_ == Exim) text += ReadAll(dir_ + "/log/mainlog") + ReadAll(dir_ + "/log/paniclog");
  // Keeps the end of the text: of 2500 bytes the first 500 go. The paniclog was appended last and
  // so is the last to be cut.
  if (text.size() > kLogTailBytes) text = text.substr(text.size() - kLogTailBytes);
  return text.empty() ? std::string("(no message)") : text;
}

std::vector<std::string> SmtpServer::mails() const {
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path fresh = fs::path(mailDir_) / "new";
  if (fs::is_directory(fresh, ec))
    for (const auto& entry : fs::directory_iterator(fresh, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
  // Maildir names begin with the time of delivery.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    std::error_code e1, e2;
    // The modification time decides, and equal times fall back to the path, so ties still have a
    // fixed order.
    const auto ta = fs::last_write_time(a, e1), tb = fs::last_write_time(b, e2);
    return ta != tb ? ta < tb : a < b;
  });
  std::vector<std::string> texts;
  for (const fs::path& f : files) texts.push_back(ReadAll(f));
  return texts;
}

// At the time limit this returns what is there, so the result can be shorter than count, and it
// can also be longer; callers must check the size.
std::vector<std::string> SmtpServer::waitForMails(std::size_t count) const {
  std::vector<std::string> got = mails();
  for (int waited = 0; got.size() < count && waited <= kMailTimeoutMs; waited += kPollStepMs) {
    Pause();
    got = mails();
  }
  return got;
}

// Empties only new/, the directory mails() reads. If it does not exist yet, there is nothing to
// do.
void SmtpServer::clearMails() const {
  std::error_code ec;
  const fs::path fresh = fs::path(mailDir_) / "new";
  if (fs::is_directory(fresh, ec))
    for (const auto& entry : fs::directory_iterator(fresh, ec)) fs::remove(entry.path(), ec);
}
