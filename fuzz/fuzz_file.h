// What every reader target shares: the input written to a file of its own
// in a private directory, since the readers take file names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fuzz {

// A directory of this process's own, made once and left to the system's
// temporary cleaning (a fuzzer run ends by exiting).
inline const std::string& Dir() {
  static const std::string dir = [] {
    // Memory-backed where there is one: the rewrites wait for the disk.
    char shm[] = "/dev/shm/tw-fuzz-XXXXXX";
    char pattern[] = "/tmp/tw-fuzz-XXXXXX";
    if (const char* fast = ::mkdtemp(shm)) return std::string(fast);
    const char* made = ::mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return dir;
}

inline std::string Path(const char* name) { return Dir() + "/" + name; }

inline void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stops the run with a message when a property does not hold.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// After the table read from the input is written once, the file reads back
// to a table that writes the same bytes: nothing shifts or grows from one
// rewrite to the next. `read` and `write` take a file name and say whether
// they succeeded.
template <class Reader, class Writer>
void CheckRewriteIsStable(Reader read, Writer write) {
  const std::string once = Path("once"), twice = Path("twice");
  Check(write(once.c_str()), "the table writes");
  Check(read(once.c_str()), "the rewrite reads");
  Check(write(twice.c_str()), "the table writes again");
  Check(Read(once) == Read(twice), "a rewrite reads back to the same file");
}

}  // namespace fuzz
