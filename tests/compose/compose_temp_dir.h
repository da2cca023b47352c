// A temporary directory made current for one compose test, removed after.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// The current directory belongs to the whole process, so relative names such as "article.txt" land
// here while an object lives. Nested objects must end in reverse order.
class ComposeTempDir {
 public:
  ComposeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-compose-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, hence the modifiable string.
    if (::mkdtemp(pattern.data())) path_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ComposeTempDir() {
    std::error_code ec;
    // Leave the directory before removing it. The error_code forms keep a failure from throwing
    // out of the destructor.
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ComposeTempDir(const ComposeTempDir&) = delete;
  ComposeTempDir& operator=(const ComposeTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void writeBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string bytes(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
  std::filesystem::path old_;
};
