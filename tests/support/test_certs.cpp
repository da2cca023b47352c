/*
 * Makes one set of certificates on first use by running a script into a temporary directory, which
 * is removed at program exit. Dir() and Problem() read the same static object, so either may be
 * called first; after a failure Dir() is empty and Problem() holds the reason. RunProgram() runs
 * the script as well as the openssl tool and collects what they print.
 */
#include "test_certs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testcerts {
namespace {

constexpr std::size_t kMaxOutputBytes = 64 * 1024;

struct Certificates {
  std::string dir, problem;
  Certificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-certs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      problem = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    std::string output;
    if (!RunProgram({std::string(TW_SOURCE_DIR) + "/scripts/test-certs", pattern}, &output)) {
      problem = "scripts/test-certs failed: " + output;
      std::error_code ignored;
      std::filesystem::remove_all(pattern, ignored);
      return;
    }
    dir = pattern;
  }
  ~Certificates() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

const Certificates& Shared() {
  static Certificates certs;
  return certs;
}

}  // namespace

const std::string& Dir() { return Shared().dir; }
const std::string& Problem() { return Shared().problem; }

bool RunProgram(const std::vector<std::string>& args, std::string* output) {
  int pipeFds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the started program; the copies made by
  // dup2 at 1 and 2 survive the exec.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string text;
  char buf[4096];
  ssize_t got;
  // End of file comes only when no write end is left open, hence the close above. Reading goes on
  // past the cap so that the child does not block on a full pipe. The size is checked before
  // appending, so text can reach 65535 + 4096 = 69631 bytes.
  while (rc == 0 && (got = ::read(pipeFds[0], buf, sizeof buf)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    if (text.size() < kMaxOutputBytes) text.append(buf, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  // Filled in on failure too: Certificates puts this text into its problem message.
  if (output) *output = text;
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string OpensslFingerprint(const std::string& pemFile) {
  std::string out;
  if (!RunProgram({"openssl", "x509", "-in", pemFile, "-noout", "-fingerprint", "-sha256"}, &out))
    return {};
  // "sha256 Fingerprint=AB:CD:...\n"
  auto eq = out.find('=');
  if (eq == std::string::npos) return {};
  std::string fp = out.substr(eq + 1);
  while (!fp.empty() && (fp.back() == '\n' || fp.back() == '\r')) fp.pop_back();
  return fp;
}

}  // namespace testcerts
