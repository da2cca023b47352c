// Operating-system services: beeps, files and directories, printing, starting
// programs without a shell, worker threads, the quick process end.
#include "platform/os/services.h"
#include "platform/os/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pthread.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

// Checks the operating-system calls against the real system, with files in a throwaway directory
// and programs that are really started. Beeps and program starts are read back from records kept
// behind ostest, which a test clears before it counts on them. Results that come from another
// process or a detached thread cannot be joined, so the tests poll for them with WaitUntil.
// Current directory and PATH belong to the whole process, so tests that change them hold a
// ProcessState.
constexpr int kWaitSteps = 1000;  // of 10 ms: what a started program may take

class TempDir {
 public:
  // mkdtemp writes the real name over the X's in pattern. If it fails, path_ stays empty and the
  // destructor removes nothing.
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tw-services-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    // Taking an error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

template <typename Pred>
bool WaitUntil(Pred pred) {
  // At most 1000 steps of 10 ms, about ten seconds. The condition is asked once more after the
  // last sleep, so a change during that sleep still counts.
  for (int i = 0; i < kWaitSteps; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

// A file that cannot be opened gives an empty string. Binary mode keeps the line ends as they are
// on disk.
std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts PATH back and returns to the old directory however a test ends.
class ProcessState {
 public:
  // Takes the old values when it is made, so it has to be declared before the test changes either
  // of them.
  ProcessState() : dir_(OsCurrentDir()) {
    if (const char* p = std::getenv("PATH")) path_ = p;
  }
  ~ProcessState() {
    ::setenv("PATH", path_.c_str(), 1);
    DosSetCurrentDir(dir_.c_str());
  }

 private:
  std::string dir_, path_;
};

}  // namespace

TEST(Beep, EveryCallIsRecordedAndLastsItsDuration) {
  ostest::ClearBeeps();
  ostest::SetSilentBeeps(true);
  EXPECT_EQ(DosBeep(50, 500), NO_ERROR);
  EXPECT_EQ(DosBeep(500, 500), NO_ERROR);
  ostest::SetSilentBeeps(false);
  // Started after the two silent calls, so that only the 30 ms tone is measured.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosBeep(100, 30), NO_ERROR);
  // The callers rely on the call returning after the tone, sound or not.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  // Silent calls are recorded like the others, hence three entries, in the order of the calls.
  auto got = ostest::Beeps();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].frequencyHz, 50u);
  EXPECT_EQ(got[0].ms, 500u);
  EXPECT_EQ(got[1].frequencyHz, 500u);
  EXPECT_EQ(got[2].frequencyHz, 100u);
  EXPECT_EQ(got[2].ms, 30u);
  ostest::ClearBeeps();
  EXPECT_TRUE(ostest::Beeps().empty());
}

TEST(SplitArgumentWords, SplitsAtBlanksOnlyAndInterpretsNothing) {
  // Runs of blanks and tabs separate words and never yield an empty one. Quotes do not group:
  // "quoted words" becomes two words, each keeping its quote mark.
  const struct { const char* text; Words words; } cases[] = {
      {"http://example.com/a?b=c&d=e", {"http://example.com/a?b=c&d=e"}},
      {"  -new-window\t http://x.org  ", {"-new-window", "http://x.org"}},
      {"a; rm -rf x", {"a;", "rm", "-rf", "x"}},
      {"$(id) `id` \"quoted words\" 'q' *", {"$(id)", "`id`", "\"quoted", "words\"", "'q'", "*"}},
      {"a|b>c<d", {"a|b>c<d"}},
      {"", {}},
      {" \t ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitArgumentWords(c.text), c.words) << c.text;
  EXPECT_TRUE(SplitArgumentWords(nullptr).empty());
}

TEST(StartSession, StartsTheProgramWithWordsAsArgvAndReapsIt) {
  TempDir dir;
  ostest::ClearStartedPrograms();
  // Through a shell this would make "a" and run a second touch, and $(x)
  // would be a command substitution.
  std::string inputs = dir.file("a;touch") + " " + dir.file("$(x)");
  STARTDATA sd;
  sd.PgmTitle = "Browser";
  sd.PgmName = "touch";
  sd.PgmInputs = inputs.c_str();
  sd.PgmControl = SSF_CONTROL_MAXIMIZE;
  ULONG session = 0, pid = 0;
  ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR);
  EXPECT_GT(pid, 0u);
  // The program runs on its own after the start. touch takes its arguments in order, so once the
  // last file exists the first one must exist too.
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(dir.file("$(x)")); }));
  EXPECT_TRUE(fs::exists(dir.file("a;touch")));
  EXPECT_FALSE(fs::exists(dir.file("a")));
  // Reaped by the layer: once gone, not even a zombie answers.
  EXPECT_TRUE(WaitUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }));
  EXPECT_EQ(ostest::StartedPrograms(),
            (std::vector<Words>{{"touch", dir.file("a;touch"), dir.file("$(x)")}}));
}

TEST(StartSession, TheLastArgumentGoesWholeAfterTheWords) {
  TempDir dir;
  ostest::ClearStartedPrograms();
  // Holds a blank, shell characters and a line end, and must still arrive as one argument. With -c
  // touch creates nothing, so the record is checked instead of the disk.
  const std::string whole = dir.file("a b;$(x)\r\nc");
  STARTDATA sd;
  sd.PgmName = "touch";
  sd.PgmInputs = "-c";
  sd.PgmArgument = whole.c_str();
  // The caller may pass null for the session and process numbers it does not want.
  ASSERT_EQ(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  EXPECT_EQ(ostest::StartedPrograms(), (std::vector<Words>{{"touch", "-c", whole}}));
}

TEST(StartSession, MissingProgramIsAFailureNotACrash) {
  STARTDATA sd;
  sd.PgmName = "tidewell-no-such-program";
  sd.PgmInputs = "x";
  // The failure has to show in the return value of the start itself, not only later in the started
  // process. A null name and a null structure are refused in the same way.
  EXPECT_NE(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  sd.PgmName = nullptr;
  EXPECT_NE(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  EXPECT_NE(DosStartSession(nullptr, nullptr, nullptr), NO_ERROR);
}

TEST(Files, DeleteCreateDirChangeDirAndCopy) {
  TempDir dir;
  // Declared after dir and so destroyed before it: the process leaves the directory before TempDir
  // removes it.
  ProcessState restore;
  std::string user = dir.file("alice");
  EXPECT_EQ(DosCreateDir(user.c_str()), NO_ERROR);
  struct stat st {};
  ASSERT_EQ(::stat(user.c_str(), &st), 0);
  // The mask covers all rights of group and others: mode 0700 leaves 0, while 0755 would leave
  // 0055.
  EXPECT_EQ(st.st_mode & 0077, 0u);  // nobody but the owner
  EXPECT_NE(DosCreateDir(user.c_str()), NO_ERROR);
  // Missing parents are not created on the way; the call fails instead.
  EXPECT_EQ(DosCreateDir(dir.file("none/deeper").c_str()), ERROR_PATH_NOT_FOUND);

  EXPECT_EQ(DosSetCurrentDir(user.c_str()), NO_ERROR);
  // The temporary directory may be reached through a symbolic link, and the system reports the
  // resolved path, so the expected one is resolved as well.
  EXPECT_EQ(fs::path(OsCurrentDir()), fs::canonical(user));
  EXPECT_EQ(DosSetCurrentDir(dir.file("missing").c_str()), ERROR_PATH_NOT_FOUND);

  // The stream is a temporary: it closes at the end of the statement, so the bytes are in the file
  // before the copy reads it. The name is relative to the directory just entered.
  std::ofstream("article.txt", std::ios::binary) << "Subject: x\r\n\r\nbody\r\n";
  EXPECT_TRUE(OsFileExists("article.txt"));
  // It exists, but a directory does not count as a file.
  EXPECT_FALSE(OsFileExists("."));
  EXPECT_EQ(DosCopy("article.txt", "saved.txt", 0), NO_ERROR);
  EXPECT_EQ(ReadBytes("saved.txt"), ReadBytes("article.txt"));
  EXPECT_EQ(DosCopy("absent.txt", "x.txt", 0), ERROR_FILE_NOT_FOUND);
  // A copy without a source must not leave an empty target behind.
  EXPECT_FALSE(OsFileExists("x.txt"));

  EXPECT_EQ(DosDelete("saved.txt"), NO_ERROR);
  EXPECT_FALSE(OsFileExists("saved.txt"));
  EXPECT_EQ(DosDelete("saved.txt"), ERROR_FILE_NOT_FOUND);
}

TEST(Files, PrintingStartsTheSpoolerWithTheFileAsItsArgument) {
  TempDir dir;
  ProcessState restore;
  ASSERT_EQ(DosSetCurrentDir(dir.path().c_str()), NO_ERROR);
  // The leading dash makes the name look like an option to the program that receives it.
  std::ofstream("-article.txt") << "text\r\n";
  std::ofstream("other.txt") << "text\r\n";

  // No spooler on PATH: a quiet failure, and the attempt is recorded.
  fs::create_directory("bin");
  ::setenv("PATH", (dir.path() + "/bin").c_str(), 1);
  ostest::ClearStartedPrograms();
  EXPECT_NE(DosCopy("other.txt", "prn", 0), NO_ERROR);
  EXPECT_EQ(ostest::StartedPrograms(), (std::vector<Words>{{"lp", "other.txt"}}));

  // A stand-in spooler that takes the file away shows it really ran, with the
  // file name as one argument that cannot pass for an option.
  const char* rm = fs::exists("/usr/bin/rm") ? "/usr/bin/rm" : "/bin/rm";
  fs::create_symlink(rm, "bin/lp");
  EXPECT_EQ(DosCopy("-article.txt", "PRN", 0), NO_ERROR);
  EXPECT_TRUE(WaitUntil([] { return !fs::exists("-article.txt"); }));
  // Only the name with a dash gets "./" in front; other.txt above was passed unchanged. The target
  // "PRN" is recognised in any mix of cases.
  EXPECT_EQ(ostest::StartedPrograms().back(), (Words{"lp", "./-article.txt"}));
  // A missing file is reported as such, although a spooler could be started.
  EXPECT_EQ(DosCopy("missing.txt", "Prn", 0), ERROR_FILE_NOT_FOUND);

  // A spooler that refuses the job fails the copy.
  fs::remove("bin/lp");
  fs::create_symlink(fs::exists("/usr/bin/false") ? "/usr/bin/false" : "/bin/false", "bin/lp");
  // false ends with a non-zero status, so the copy has to wait for the spooler and look at how it
  // ended.
  EXPECT_NE(DosCopy("other.txt", "prn", 0), NO_ERROR);
}

TEST(Worker, RunsDetachedWithItsArgumentAndStack) {
  struct Seen {
    std::atomic<int> done{0};
    std::atomic<HWND> arg{0};
    std::atomic<std::size_t> stack{0};
    std::atomic<int> detached{-1};
  };
  // Static, because the thread is detached and may still write here after a failed wait has ended
  // the test. It also lets the worker function do without captures.
  static Seen seen;
  ASSERT_TRUE(StartWorker(
      [](HWND hwnd) {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
          std::size_t size = 0;
          // Matches neither of the two detach states, so a query that fails cannot pass for a
          // result.
          int state = -1;
          pthread_attr_getstacksize(&attr, &size);
          pthread_attr_getdetachstate(&attr, &state);
          seen.stack = size;
          seen.detached = state;
          pthread_attr_destroy(&attr);
        }
        seen.arg = hwnd;
        // Set last: whoever sees 1 also finds the other values in place.
        seen.done = 1;
      },
      4711));
  ASSERT_TRUE(WaitUntil([] { return seen.done.load() == 1; }));
  EXPECT_EQ(seen.arg.load(), 4711u);
  EXPECT_GE(seen.stack.load(), kWorkerStackBytes);
  EXPECT_EQ(seen.detached.load(), PTHREAD_CREATE_DETACHED);
  EXPECT_FALSE(StartWorker(nullptr, 1));
}

// The record belongs to the worker: the starter's copy may change or go
// away at once. An exception leaving the worker unwinds its stack (its
// cleanup runs) and reaches the failure handler with the window handle.
TEST(Worker, OwnsItsStartRecordAndSurvivesAnException) {
  struct Record {
    std::string server;
    std::vector<int> numbers;
  };
  // The string and the count are not atomic. They are written before done is set and read only
  // after it was seen as 1.
  struct Seen {
    std::atomic<int> done{0};
    std::string server;
    std::size_t numbers = 0;
    std::atomic<int> cleanedUp{0};
    std::atomic<HWND> failedFor{0};
  };
  static Seen seen;
  {
    Record record{"news.example:119", {1, 2, 3}};
    ASSERT_TRUE(StartWorker<Record>(
        [](HWND, Record& r) {
          seen.server = r.server;
          seen.numbers = r.numbers.size();
          seen.done = 1;
        },
        1, record));
    record.server = "changed";
  }
  ASSERT_TRUE(WaitUntil([] { return seen.done.load() == 1; }));
  EXPECT_EQ(seen.server, "news.example:119");
  EXPECT_EQ(seen.numbers, 3u);

  // Has to be in place before the throwing worker starts.
  SetWorkerFailureHandler([](HWND hwnd) { seen.failedFor = hwnd; });
  struct Cleanup {
    ~Cleanup() { seen.cleanedUp = 1; }
  };
  ASSERT_TRUE(StartWorker(
      [](HWND) {
        Cleanup cleanup;
        throw std::runtime_error("broken");
      },
      4712));
  ASSERT_TRUE(WaitUntil([] { return seen.failedFor.load() == 4712u; }));
  // Needs no wait of its own: the stack must already be unwound when the handler stores the window
  // handle.
  EXPECT_EQ(seen.cleanedUp.load(), 1);
  // The handler is shared by the whole process, so it is taken out again before other tests run.
  SetWorkerFailureHandler(nullptr);
}

TEST(QuickExitDeathTest, EndsWithTheCodeAfterFlushingOutput) {
  TempDir dir;
  std::string name = dir.file("flushed.txt");
  // The block runs in a child process, so the exit ends only that one and the test can read the
  // file afterwards.
  EXPECT_EXIT(
      {
        FILE* f = std::fopen(name.c_str(), "w");
        std::fputs("still buffered", f);
        OsQuickExit(3);
      },
      ::testing::ExitedWithCode(3), "");
  // The file was neither flushed nor closed in the block, so the text can only be here if the exit
  // wrote out the buffers.
  EXPECT_EQ(ReadBytes(name), "still buffered");
}
