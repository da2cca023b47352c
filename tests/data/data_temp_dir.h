// A temporary directory for one test, removed with everything in it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

// Gives a test a directory of its own, made on construction and deleted with its contents on
// destruction. The methods take names relative to it. An empty path_ means that no directory could
// be made, and the destructor then removes nothing.
class DataTempDir {
 public:
  DataTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-data-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~DataTempDir() {
    // With an error code a failed removal is not thrown out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the directory while the other object still uses it.
  DataTempDir(const DataTempDir&) = delete;
  DataTempDir& operator=(const DataTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes can be read back at
    // once.
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  unsigned permissions(const std::string& name) const {
    struct stat st {};
    return ::stat(file(name).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }

 private:
  std::string path_;
};

// Logical lines joined with the CR LF that text mode stores for each.
inline std::string CrLf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}
