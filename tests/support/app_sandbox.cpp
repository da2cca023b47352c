/*
 * Moves the whole process into a fresh temporary tree while the object lives: the constructor
 * saves the working directory and two environment variables before replacing them, and the
 * destructor restores them and deletes the tree.
 */
#include "app_sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

void SetOrUnset(const char* name, bool had, const std::string& value) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

AppSandbox::AppSandbox() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tw-app-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
  root_ = pattern;
  startDir_ = root_ + "/start";
  const std::string home = root_ + "/home";
  std::filesystem::create_directories(startDir_);
  std::filesystem::create_directories(home + "/.config");
  oldCwd_ = std::filesystem::current_path().string();
  if (const char* h = std::getenv("HOME")) hadHome_ = true, oldHome_ = h;
  if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = c;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  std::filesystem::current_path(startDir_);
}

AppSandbox::~AppSandbox() {
  std::error_code ec;
  // Leaves the tree before deleting it; the error_code form reports a failure without throwing
  // from the destructor.
  std::filesystem::current_path(oldCwd_, ec);
  SetOrUnset("HOME", hadHome_, oldHome_);
  SetOrUnset("XDG_CONFIG_HOME", hadConfig_, oldConfig_);
  std::filesystem::remove_all(root_, ec);
}
