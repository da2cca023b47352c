// A place for a test of the whole program to run in: a temporary start
// directory made current, and a temporary home so that the user profile
// (frame position, fonts and colours) is the test's own.
#pragma once
#include <string>

class AppSandbox {
 public:
  AppSandbox();
  ~AppSandbox();
  AppSandbox(const AppSandbox&) = delete;
  AppSandbox& operator=(const AppSandbox&) = delete;

  // The start directory (current while the sandbox lives).
  const std::string& startDir() const { return startDir_; }
  std::string file(const std::string& name) const { return startDir_ + "/" + name; }

 private:
  std::string root_, startDir_, oldCwd_, oldHome_, oldConfig_;
  bool hadHome_ = false, hadConfig_ = false;
};
