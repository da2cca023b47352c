// Password hashes through libxcrypt's re-entrant calls, so workers and the
// main thread may check passwords at the same time.
#include "platform/os/crypt.h"

#include <crypt.h>
#include <cstring>
#include <memory>

namespace {

// The hash of `password` under `setting` (a salt or a stored hash); empty on
// failure, which libxcrypt signals with a null or a text beginning with '*'.
std::string Crypt(const char* password, const char* setting) {
  auto data = std::make_unique<crypt_data>();  // large; kept off worker stacks
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* hashed = crypt_r(password, setting, data.get());
  std::string out = (hashed && hashed[0] != '*') ? hashed : "";
  explicit_bzero(data.get(), sizeof(crypt_data));
  return out;
}

}  // namespace

std::string HashPassword(const char* password) {
  if (!password) return {};
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
  std::string hash = Crypt(password, salt);
  return hash.rfind("$y$", 0) == 0 ? hash : std::string();
}

bool CheckPasswordHash(const char* password, const char* stored) {
  if (!password || !stored || stored[0] != '$') return false;
  std::string hash = Crypt(password, stored);
  std::size_t n = std::strlen(stored);
  if (hash.size() != n) return false;
  // Every byte is compared, so the time taken tells nothing about where a
  // guess went wrong.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < n; ++i)
    diff |= static_cast<unsigned char>(hash[i]) ^ static_cast<unsigned char>(stored[i]);
  return diff == 0;
}
