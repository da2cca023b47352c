// scripts/start-dir, which scripts/run starts TideWell in: the directory it
// names for each environment, made readable by its owner only, and an
// existing one left as it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The status is the raw value waitpid stores, so 0 means a normal exit with code 0. It stays -1
// when the pipe cannot be made, which fails the tests' check for 0.
struct ScriptRun {
  int status = -1;
  std::string out;
};

// Runs the script with exactly `env` as its environment (PATH added).
ScriptRun StartDir(const std::vector<std::string>& env) {
  const std::string script = std::string(TW_SOURCE_DIR) + "/scripts/start-dir";
  std::vector<std::string> vars = env;
  vars.push_back(std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  // These pointers lead into the strings of vars, so vars must be complete before the first one is
  // taken; a later push_back could move the strings.
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    char* argv[] = {const_cast<char*>(script.c_str()), nullptr};
    execve(script.c_str(), argv, envp.data());
    // Reached only when execve fails. _exit leaves the buffers and exit handlers copied from the
    // test process alone, and 127 makes the status non-zero.
    _exit(127);
  }
  // The parent's copy of the write end has to go, or read would never report the end of the
  // output.
  close(pipeFds[1]);
  ScriptRun run;
  char buf[512];
  // The output is drained before waiting: a script that filled the pipe would block and never
  // exit.
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  waitpid(pid, &run.status, 0);
  if (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
  return run;
}

// Gives 0 for a path that cannot be examined, which matches neither mode the tests expect.
unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class StartDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tw-start-dir-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // mkdtemp has put the real name into pattern. Links in it are resolved, so home_ is one fixed
    // spelling to compare the script's output with.
    home_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(home_); }
  fs::path home_;
};

TEST_F(StartDirectoryTest, NamesAndMakesTheDirectoryForEachEnvironment) {
  const struct {
    const char* what;
    std::vector<std::string> env;  // besides HOME
    const char* dir;               // under the home
  } cases[] = {
      {"by default", {}, ".local/share/tidewell"},
      {"under XDG_DATA_HOME", {"XDG_DATA_HOME=@/data"}, "data/tidewell"},
      {"a relative XDG_DATA_HOME is ignored", {"XDG_DATA_HOME=data"}, ".local/share/tidewell"},
      {"TW_START_DIR names another", {"XDG_DATA_HOME=@/data", "TW_START_DIR=@/mine/start"},
       "mine/start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory left by the previous case would hide a script that failed to make its own.
    fs::remove_all(home_);
    fs::create_directory(home_);
    std::vector<std::string> env{"HOME=" + home_.string()};
    for (std::string v : c.env) {
      // The @ stands for the home, whose name is known only at run time: "XDG_DATA_HOME=@/data"
      // becomes the home's path plus "/data". "XDG_DATA_HOME=data" has none and stays relative.
      if (const auto at = v.find('@'); at != std::string::npos) v.replace(at, 1, home_.string());
      env.push_back(v);
    }

    const ScriptRun run = StartDir(env);

    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (home_ / c.dir).string());
    EXPECT_TRUE(fs::is_directory(home_ / c.dir));
    EXPECT_EQ(ModeOf(home_ / c.dir), 0700u);
  }
}

TEST_F(StartDirectoryTest, AnExistingDirectoryKeepsItsModeAndFiles) {
  const fs::path dir = home_ / ".local/share/tidewell";
  fs::create_directories(dir);
  // Set explicitly because the umask shapes what create_directories makes. 0750 differs from the
  // 0700 of a new directory, so a script that reset the mode would be noticed.
  chmod(dir.c_str(), 0750);
  { std::FILE* f = std::fopen((dir / "user.lst").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }

  const ScriptRun run = StartDir({"HOME=" + home_.string()});

  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir.string());
  EXPECT_EQ(ModeOf(dir), 0750u);
  EXPECT_TRUE(fs::exists(dir / "user.lst"));
}

}  // namespace
