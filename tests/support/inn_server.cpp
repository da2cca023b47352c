/*
 * Runs scripts/inn-server as a child process and turns what it prints into ports and file names.
 * The constructor first checks that INN can run here; start() then makes a directory and spawns
 * the script with pipes on its input and output, and readReport() fills values_ until READY
 * arrives. The outcome is kept in two strings, skipReason_ for a machine that cannot run INN and
 * failure_ for a start that went wrong, and available() tells them apart. stop() closes the
 * control pipe, waits for the child and removes the directory unless it is to be kept.
 */
#include "inn_server.h"

#include "platform/os/socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Building the instance and loading 25000 articles takes seconds; this bounds
// a start that hangs.
constexpr int kStartTimeoutMs = 180'000;
constexpr int kStopTimeoutMs = 20'000;
constexpr int kPollStepMs = 20;
constexpr std::size_t kMaxReportBytes = 64 * 1024;
constexpr std::size_t kLogTailBytes = 2000;

std::string InnBinDir() {
  const char* dir = std::getenv("INN_BIN");
  return dir && *dir ? dir : "/usr/lib/news/bin";
}

// A short base: INN's Unix sockets live in the instance and their paths are
// limited to about a hundred bytes.
std::string TempBase() {
  const char* tmp = std::getenv("TMPDIR");
  // At 40 characters or more TMPDIR is passed over, because the 14 characters of "/tw-inn-XXXXXX"
  // and the socket names still have to fit behind it.
  if (tmp && *tmp && std::strlen(tmp) < 40) return tmp;
  return "/tmp";
}

std::string ScriptPath() { return std::string(TW_SOURCE_DIR) + "/scripts/inn-server"; }

// Unset, empty and "0" mean no; any other value, even "no", keeps the directory.
bool KeepInstance() {
  const char* keep = std::getenv("TW_KEEP_INN");
  return keep && *keep && std::strcmp(keep, "0") != 0;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Waits for pid to end within timeoutMs; true when it was reaped.
bool ReapWithin(pid_t pid, int timeoutMs) {
  // The first look comes before any sleep, so a child that has already ended costs no wait.
  for (int waited = 0; waited <= timeoutMs; waited += kPollStepMs) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, which counts as reaped.
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
  }
  return false;
}

}  // namespace

InnServer* InnServer::Shared() {
  // The initializer runs once, on the first call, and the unique_ptr stops the server when statics
  // are destroyed at exit.
  static std::unique_ptr<InnServer> shared = [] {
    std::unique_ptr<InnServer> srv(new InnServer(Options{}));
    // The client under test trusts the instance's CA as it would a public one.
    if (!srv->tlsCaFile().empty()) ::setenv(kExtraCaFileVariable, srv->tlsCaFile().c_str(), 1);
    return srv;
  }();
  return shared.get();
}

InnServer::InnServer(const Options& options) {
  if (::access((InnBinDir() + "/innd").c_str(), X_OK) != 0) {
    skipReason_ = "INN is not installed (no " + InnBinDir() + "/innd); scripts/install-deps installs it";
    return;
  }
  // INN's programs refuse to run as anyone but root or news.
  const passwd* user = ::getpwuid(::geteuid());
  if (::geteuid() != 0 && !(user && std::strcmp(user->pw_name, "news") == 0)) {
    skipReason_ = "INN runs only as root or as the news user";
    return;
  }
  // A start that fails late leaves the script running, so it is stopped here. failure_ is set by
  // then, which makes stop() leave the directory in place.
  if (!start(options)) stop();
}

InnServer::~InnServer() { stop(); }

bool InnServer::available() {
  if (!skipReason_.empty()) return false;
  // FAIL() returns from the function it stands in without a value, so it needs a void one; the
  // lambda supplies that, and the return below still runs.
  if (!failure_.empty()) {
    // Fatal, so that a test skipping on false does not run its body after all.
    [this] { FAIL() << "the INN test server did not start: " << failure_; }();
    return false;
  }
  return true;
}

std::string InnServer::server() const { return std::string(kHost) + ":" + std::to_string(port_); }

std::string InnServer::authServer() const {
  return std::string(kHost) + ":" + std::to_string(authPort_);
}

std::string InnServer::tlsServer() const {
  return "nntps://" + std::string(kHost) + ":" + std::to_string(tlsPort());
}

std::string InnServer::startTlsServer() const {
  return std::string(kHost) + ":" + std::to_string(startTlsPort());
}

std::string InnServer::selfSignedServer() const {
  return "nntps://" + std::string(kHost) + ":" + std::to_string(selfSignedPort());
}

std::string InnServer::dataFile(const std::string& name) const { return dir_ + "/data/" + name; }

std::string InnServer::text(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

int InnServer::number(const std::string& key) const {
  auto it = values_.find(key);
  // A missing key gives -1 and text that is no number gives 0; readReport() refuses both as ports.
  return it == values_.end() ? -1 : std::atoi(it->second.c_str());
}

bool InnServer::start(const Options& options) {
  std::string pattern = TempBase() + "/tw-inn-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    failure_ = std::string("mkdtemp: ") + std::strerror(errno);
    return false;
  }
  dir_ = buf.data();

  int in[2], out[2];
  // Close-on-exec leaves the child just the copies made by dup2 below. If it inherited in[1] as
  // well, it would hold its own input open and closing control_ would not end it.
  if (::pipe2(in, O_CLOEXEC) != 0) {
    failure_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(out, O_CLOEXEC) != 0) {
    failure_ = std::string("pipe: ") + std::strerror(errno);
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }

  std::vector<std::string> args = {ScriptPath(), "run", dir_};
  if (options.bigArticles > 0) {
    args.push_back("--articles");
    args.push_back(std::to_string(options.bigArticles));
  }
  if (options.bigGroups) args.push_back("--big-groups");
  // These pointers lead into the strings of args, so args must not change from here until the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string log = dir_ + "/inn-server.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The child's pipe ends are closed here by now, so a script that dies early shows up as end of
  // input in readReport().
  control_ = in[1];
  // posix_spawn returns the error number itself, so the message uses rc and not errno.
  if (rc != 0) {
    failure_ = "cannot start " + ScriptPath() + ": " + std::strerror(rc);
    ::close(out[0]);
    return false;
  }
  script_ = pid;
  bool ok = readReport(out[0]);
  ::close(out[0]);
  return ok;
}

// Reads the script's KEY=VALUE lines up to "READY" (or its end on failure).
bool InnServer::readReport(int fd) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  // The search covers all text so far, so a READY split between two reads is still found.
  while (text.find("READY\n") == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      failure_ = "no report from scripts/inn-server within the time limit";
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    int n = ::poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    // A timeout goes back to the deadline test at the head of the loop, which sets the failure
    // message.
    if (n <= 0) continue;
    char chunk[1024];
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failure_ = "scripts/inn-server ended early: " + logTail();
      return false;
    }
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.size() > kMaxReportBytes) {
      failure_ = "unexpected output from scripts/inn-server";
      return false;
    }
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The split is at the first '=', so a value may contain more of them; the READY line has none
    // and is dropped.
    auto eq = line.find('=');
    if (eq != std::string::npos) values_[line.substr(0, eq)] = line.substr(eq + 1);
  }
  port_ = number("NNTP_PORT");
  authPort_ = number("NNTP_AUTH_PORT");
  if (port_ <= 0 || authPort_ <= 0 || tlsPort() <= 0 || startTlsPort() <= 0 ||
      selfSignedPort() <= 0) {
    failure_ = "scripts/inn-server reported no ports: " + text;
    return false;
  }
  return true;
}

std::string InnServer::logTail() const {
  std::ifstream in(dir_ + "/inn-server.log");
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  if (text.size() > kLogTailBytes) text = text.substr(text.size() - kLogTailBytes);
  return text.empty() ? std::string("(no message)") : text;
}

void InnServer::stop() {
  // The end of its input tells the script to kill and reap the servers.
  CloseFd(control_);
  // stop() can run twice, after a failed start and again from the destructor. The reset descriptor
  // and pid make the second run harmless.
  if (script_ > 0) {
    if (!ReapWithin(script_, kStopTimeoutMs)) {
      ::kill(script_, SIGKILL);
      ReapWithin(script_, kStopTimeoutMs);
    }
    script_ = -1;
  }
  // A failed instance stays for its logs.
  if (!dir_.empty() && failure_.empty() && !KeepInstance()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }
}
