// The user profile: application and key names to bytes, in one file under
// the user's configuration directory ($XDG_CONFIG_HOME/tidewell/, by
// default ~/.config/tidewell/).
//
// The file is text, one entry a line: application, a tab, key, a tab, the
// value in hexadecimal. Names escape backslash, tab, CR, LF and other
// control bytes as \xHH. Every change rewrites the whole file through a
// temporary that is renamed over it, so a crash leaves the old or the new
// profile, never half of one.
#include "platform/pm/pm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kFileName = "profile";
constexpr const char* kHeader = "# TideWell user profile";
constexpr std::size_t kMaxValueBytes = 1 << 20;
constexpr std::size_t kMaxLineBytes = 2 * kMaxValueBytes + 4096;

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

struct Profile {
  std::mutex mutex;
  std::string path;  // the file the entries were read from
  Entries entries;
};

Profile& P() {
  static auto* p = new Profile;
  return *p;
}

std::string ProfileDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
  else return {};
  return base + "/tidewell";
}

std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\' || c < 0x20 || c == 0x7f) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& s, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') { *out += s[i]; continue; }
    if (i + 3 >= s.size()) return false;
    if (s[i + 1] != 'x') return false;
    const int hi = HexDigit(s[i + 2]), lo = HexDigit(s[i + 3]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 3;
  }
  return true;
}

std::string ToHex(const std::string& data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (unsigned char c : data) { out += digits[c >> 4]; out += digits[c & 15]; }
  return out;
}

bool FromHex(const std::string& hex, std::string* out) {
  if (hex.size() % 2) return false;
  out->clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Reads the file when the configuration directory changed since last time
// (tests point it elsewhere); a damaged line is skipped, not fatal.
void Load(Profile& p) {
  const std::string dir = ProfileDir();
  const std::string path = dir.empty() ? std::string() : dir + "/" + kFileName;
  if (path == p.path) return;
  p.path = path;
  p.entries.clear();
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > kMaxLineBytes || line.empty() || line[0] == '#') continue;
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    std::string app, key, value;
    if (!Unescape(line.substr(0, t1), &app) || !Unescape(line.substr(t1 + 1, t2 - t1 - 1), &key) ||
        !FromHex(line.substr(t2 + 1), &value))
      continue;
    p.entries[{app, key}] = value;
  }
}

bool Save(const Profile& p) {
  if (p.path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(p.path).parent_path(), ec);
  const std::string temp = p.path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << kHeader << '\n';
    for (const auto& [names, value] : p.entries)
      out << Escape(names.first) << '\t' << Escape(names.second) << '\t' << ToHex(value) << '\n';
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), p.path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

BOOL PrfQueryProfileSize(HINI ini, PCSZ app, PCSZ key, ULONG* size) {
  if (ini != HINI_USERPROFILE || !app || !key || !size) return FALSE;
  Profile& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  Load(p);
  auto it = p.entries.find({app, key});
  if (it == p.entries.end()) return FALSE;
  *size = static_cast<ULONG>(it->second.size());
  return TRUE;
}

BOOL PrfQueryProfileData(HINI ini, PCSZ app, PCSZ key, void* buffer, ULONG* size) {
  if (ini != HINI_USERPROFILE || !app || !key || !size) return FALSE;
  Profile& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  Load(p);
  auto it = p.entries.find({app, key});
  if (it == p.entries.end()) return FALSE;
  const ULONG n = std::min<ULONG>(*size, static_cast<ULONG>(it->second.size()));
  if (buffer && n) std::memcpy(buffer, it->second.data(), n);
  *size = n;
  return TRUE;
}

BOOL PrfWriteProfileData(HINI ini, PCSZ app, PCSZ key, const void* data, ULONG size) {
  if (ini != HINI_USERPROFILE || !app || size > kMaxValueBytes) return FALSE;
  Profile& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  Load(p);
  if (!key) {
    // No key: the whole application goes.
    for (auto it = p.entries.begin(); it != p.entries.end();)
      it = it->first.first == app ? p.entries.erase(it) : std::next(it);
  } else if (!data) {
    p.entries.erase({app, key});
  } else {
    p.entries[{app, key}] = std::string(static_cast<const char*>(data), size);
  }
  return Save(p) ? TRUE : FALSE;
}
