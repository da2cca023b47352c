// Decoded files never land outside the decode directory: a begin line is
// outside input, and a name such as "../news.rc" or "C:\news.rc" must not
// reach any other folder.
#include "uudecode/output_names.h"

#include <cstdio>
#include <cstring>

#include "platform/os/services.h"
#include "uudecode/yenc_decoder.h"

namespace {

// Generated names tried before giving up.
constexpr int kMaxGeneratedNames = 100000;

// Cuts the text to fit and always ends it with NUL, unless `size` is 0, when nothing is written.
void Copy(char* out, std::size_t size, const char* text, std::size_t n) {
  if (size == 0) return;
  if (n >= size) n = size - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

void BeginLineName(const char* line, char* out, std::size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  if (IsYencBeginLine(line)) {
    char name[kDecodeNameChars + 1];
    YencFileName(line, name, sizeof name);
    Copy(out, size, name, std::strlen(name));
    return;
  }
  char name[kDecodeNameChars + 1] = {};
  // The mode is read but not counted, so 1 means a name was found. "begin 644 my file.txt" gives
  // "my"; the width 255 matches the buffer, which has one more byte for the NUL.
  if (std::sscanf(line, "begin %*o %255s", name) == 1) Copy(out, size, name, std::strlen(name));
}

void PlainFileName(const char* name, char* out, std::size_t size) {
  const char* plain = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') plain = p + 1;
  Copy(out, size, plain, std::strlen(plain));
}

bool IsUsableFileName(const char* plain) {
  return plain[0] != '\0' && std::strcmp(plain, ".") != 0 && std::strcmp(plain, "..") != 0;
}

void DecodeDirectory(const char* setting, char* out, std::size_t size) {
  if (setting[0] != '\0') {
    Copy(out, size, setting, std::strlen(setting));
    return;
  }
  // The result is not looked at, since the folder usually exists already and the call then changes
  // nothing.
  DosCreateDir(kDefaultDecodeDirectory);
  Copy(out, size, kDefaultDecodeDirectory, sizeof kDefaultDecodeDirectory - 1);
}

bool DecodeOutputPath(const char* directory, const char* beginName, char* out, std::size_t size) {
  char plain[kDecodeNameChars + 1];
  PlainFileName(beginName, plain, sizeof plain);
  // Dropping the folders can still leave "" (from "a/") or ".." (from "a/.."), hence this test.
  if (IsUsableFileName(plain)) {
    const int n = std::snprintf(out, size, "%s/%s", directory, plain);
    // snprintf returns the full length needed, so a cut path, which would name another file, is
    // refused. An existing file of this name is not checked for.
    return n >= 0 && static_cast<std::size_t>(n) < size;
  }
  // Nothing is reserved: until a file is created under the returned name, another call gives the
  // same one.
  for (int k = 1; k <= kMaxGeneratedNames; ++k) {
    const int n = std::snprintf(out, size, "%s/decoded-%d", directory, k);
    if (n < 0 || static_cast<std::size_t>(n) >= size) return false;
    if (!OsFileExists(out)) return true;
  }
  return false;
}
