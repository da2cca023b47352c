// Operating-system services over POSIX: beeps, files and directories,
// printing and starting programs (always with an argv, never a shell).
#include "platform/os/services.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Argv = std::vector<std::string>;

// What the test observers keep; older entries give way to newer ones.
constexpr std::size_t kMaxRecorded = 256;
constexpr unsigned kToneSampleRate = 8000;
constexpr unsigned char kToneHigh = 0xA0, kToneLow = 0x60, kToneSilent = 0x80;
constexpr std::size_t kToneChunkBytes = 4096;
constexpr std::size_t kCopyChunkBytes = 65536;

std::mutex recordMutex;
std::deque<ostest::Beep> beeps;
std::deque<Argv> startedPrograms;
std::atomic<bool> silentBeeps{false};

template <typename T>
void Record(std::deque<T>& list, T entry) {
  std::lock_guard<std::mutex> lock(recordMutex);
  list.push_back(std::move(entry));
  if (list.size() > kMaxRecorded) list.pop_front();
}

APIRET FromErrno(int err) {
  switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EEXIST: case EISDIR: case EROFS: return ERROR_ACCESS_DENIED;
    default: return ERROR_GEN_FAILURE;
  }
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// How a started program's standard descriptors are set up.
struct SpawnIo {
  int stdinFd = -1;       // -1: /dev/null
  bool quiet = false;     // stdout and stderr to /dev/null
  bool newSession = false;
};

// Starts argv[0] looked up on PATH; the pid, or -1 with errno set.
pid_t Spawn(const Argv& argv, const SpawnIo& io) {
  if (argv.empty() || argv[0].empty()) {
    errno = ENOENT;
    return -1;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (io.stdinFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, io.stdinFd, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (io.quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  // The child starts with a clean signal state whatever this process blocked
  // or ignored (worker threads, the toolkit).
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (io.newSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

pid_t WaitFor(pid_t pid, int* status = nullptr) {
  pid_t r;
  do r = ::waitpid(pid, status, 0);
  while (r < 0 && errno == EINTR);
  return r;
}

// Waits at most `ms` for the child to end; one that has not is killed and
// reaped, and -1 returned.
constexpr int kChildPollMs = 10;
pid_t WaitForAtMost(pid_t pid, int ms, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pid_t r;
    do r = ::waitpid(pid, status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != 0) return r;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kChildPollMs));
  }
  ::kill(pid, SIGKILL);
  WaitFor(pid);
  return -1;
}

// Starts a program nobody waits for; a thread of its own reaps it, so no
// zombie is left behind.
pid_t SpawnDetached(const Argv& argv, const SpawnIo& io) {
  pid_t pid = Spawn(argv, io);
  if (pid > 0) {
    try {
      std::thread([pid] { WaitFor(pid); }).detach();
    } catch (...) {
      // No thread for the reaper: the child lives on and becomes a zombie at
      // its end, which is still better than not starting it.
    }
  }
  return pid;
}

bool CanPlaySound() {
  static const bool can = [] {
    struct stat st {};
    return ::stat("/dev/snd", &st) == 0 && S_ISDIR(st.st_mode) && OnPath("aplay");
  }();
  return can;
}

// Feeds a square wave of `hz` lasting `ms` to aplay. A socket rather than a
// pipe carries it, so a player that dies early gives an error, not SIGPIPE.
bool PlayTone(ULONG hz, ULONG ms) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
  SpawnIo io;
  io.stdinFd = sv[0];
  io.quiet = true;
  pid_t pid = Spawn({"aplay", "-q", "-t", "raw", "-f", "U8", "-c", "1", "-r",
                     std::to_string(kToneSampleRate)}, io);
  ::close(sv[0]);
  if (pid < 0) {
    ::close(sv[1]);
    return false;
  }
  const unsigned long long total = 1ULL * kToneSampleRate * ms / 1000;
  const unsigned half = (hz == 0 || hz * 2 > kToneSampleRate)
                            ? 0 : kToneSampleRate / (2 * static_cast<unsigned>(hz));
  unsigned char chunk[kToneChunkBytes];
  bool ok = true;
  for (unsigned long long i = 0; i < total && ok;) {
    std::size_t n = 0;
    for (; n < sizeof chunk && i < total; ++n, ++i)
      chunk[n] = half == 0 ? kToneSilent : ((i / half) % 2 ? kToneLow : kToneHigh);
    for (std::size_t sent = 0; sent < n && ok;) {
      ssize_t r = ::send(sv[1], chunk + sent, n - sent, MSG_NOSIGNAL);
      if (r > 0) sent += static_cast<std::size_t>(r);
      else if (r < 0 && errno != EINTR) ok = false;
    }
  }
  ::close(sv[1]);
  WaitFor(pid);
  return ok;
}

bool IsPrinterDevice(PCSZ name) { return name && ::strcasecmp(name, "prn") == 0; }

APIRET PrintFile(PCSZ source) {
  struct stat st {};
  if (::stat(source, &st) != 0) return FromErrno(errno);
  // A name that begins with '-' must not be taken for an option of lp.
  std::string file = source[0] == '-' ? std::string("./") + source : std::string(source);
  Argv argv{"lp", file};
  Record(startedPrograms, argv);
  SpawnIo io;
  io.quiet = true;
  // lp only hands the job to the spooler, so its answer comes soon; one that
  // waits for a spooler out of reach is given up on.
  const pid_t pid = Spawn(argv, io);
  int status = 0;
  if (pid < 0 || WaitForAtMost(pid, PrintWaitMs, &status) != pid) return ERROR_GEN_FAILURE;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? NO_ERROR : ERROR_GEN_FAILURE;
}

APIRET CopyFile(PCSZ source, PCSZ target) {
  int in = ::open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return FromErrno(errno);
  struct stat st {};
  ::fstat(in, &st);
  int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    APIRET rc = FromErrno(errno);
    ::close(in);
    return rc;
  }
  APIRET rc = NO_ERROR;
  char buf[kCopyChunkBytes];
  for (;;) {
    ssize_t got = ::read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) rc = ERROR_GEN_FAILURE;
      break;
    }
    for (ssize_t done = 0; done < got && rc == NO_ERROR;) {
      ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(got - done));
      if (w > 0) done += w;
      else if (w < 0 && errno != EINTR) rc = ERROR_GEN_FAILURE;
    }
    if (rc != NO_ERROR) break;
  }
  ::close(in);
  if (::close(out) != 0 && rc == NO_ERROR) rc = ERROR_GEN_FAILURE;
  return rc;
}

}  // namespace

APIRET DosBeep(ULONG frequencyHz, ULONG ms) {
  Record(beeps, ostest::Beep{frequencyHz, ms});
  if (silentBeeps.load()) return NO_ERROR;
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  if (CanPlaySound()) PlayTone(frequencyHz, ms);
  // The caller counts on the call lasting the tone's length, sound or not.
  std::this_thread::sleep_until(end);
  return NO_ERROR;
}

APIRET DosSleep(ULONG ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return NO_ERROR;
}

APIRET DosDelete(PCSZ fileName) {
  if (!fileName || !*fileName) return ERROR_FILE_NOT_FOUND;
  return ::unlink(fileName) == 0 ? NO_ERROR : FromErrno(errno);
}

APIRET DosCreateDir(PCSZ path, void*) {
  if (!path || !*path) return ERROR_PATH_NOT_FOUND;
  // A user directory holds that user's settings, login password included.
  if (::mkdir(path, 0700) == 0) return NO_ERROR;
  return errno == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(errno);
}

APIRET DosSetCurrentDir(PCSZ path) {
  if (!path || !*path) return ERROR_PATH_NOT_FOUND;
  if (::chdir(path) == 0) return NO_ERROR;
  return errno == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(errno);
}

APIRET DosCopy(PCSZ source, PCSZ target, ULONG) {
  if (!source || !*source || !target || !*target) return ERROR_FILE_NOT_FOUND;
  if (IsPrinterDevice(target)) return PrintFile(source);
  return CopyFile(source, target);
}

APIRET DosStartSession(const STARTDATA* data, ULONG* sessionId, ULONG* processId) {
  if (!data || !data->PgmName || !*data->PgmName) return ERROR_FILE_NOT_FOUND;
  Argv argv{data->PgmName};
  for (auto& word : SplitArgumentWords(data->PgmInputs)) argv.push_back(std::move(word));
  if (data->PgmArgument) argv.emplace_back(data->PgmArgument);
  Record(startedPrograms, argv);
  SpawnIo io;
  io.newSession = true;  // independent of our terminal and process group
  pid_t pid = SpawnDetached(argv, io);
  if (pid < 0) return FromErrno(errno);
  if (sessionId) *sessionId = static_cast<ULONG>(pid);
  if (processId) *processId = static_cast<ULONG>(pid);
  return NO_ERROR;
}

std::vector<std::string> SplitArgumentWords(const char* text) {
  std::vector<std::string> words;
  if (!text) return words;
  std::string word;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || *p == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void OsQuickExit(int code) {
  std::fflush(nullptr);
  std::quick_exit(code);
}

std::string OsCurrentDir() {
  std::string dir(256, '\0');
  for (int tries = 0; tries < 8; ++tries) {
    if (::getcwd(dir.data(), dir.size())) {
      dir.resize(std::strlen(dir.c_str()));
      return dir;
    }
    if (errno != ERANGE) break;
    dir.resize(dir.size() * 4);
  }
  return {};
}

bool OsFileExists(PCSZ name) {
  struct stat st {};
  return name && *name && ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

namespace ostest {

std::vector<Beep> Beeps() {
  std::lock_guard<std::mutex> lock(recordMutex);
  return {beeps.begin(), beeps.end()};
}

void ClearBeeps() {
  std::lock_guard<std::mutex> lock(recordMutex);
  beeps.clear();
}

void SetSilentBeeps(bool silent) { silentBeeps.store(silent); }

std::vector<std::vector<std::string>> StartedPrograms() {
  std::lock_guard<std::mutex> lock(recordMutex);
  return {startedPrograms.begin(), startedPrograms.end()};
}

void ClearStartedPrograms() {
  std::lock_guard<std::mutex> lock(recordMutex);
  startedPrograms.clear();
}

}  // namespace ostest
