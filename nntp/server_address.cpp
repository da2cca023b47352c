// Splitting the server setting into host and port.
#include "nntp/server_address.h"

#include "data/text_lines.h"

#include <cstring>

namespace nntp {
namespace {

// Only 1 to 65535 written with plain digits is a port; a sign, blanks, a
// leading "0x" or trailing letters are refused instead of read as a number.
bool ParsePort(const char* text, USHORT& port) {
  constexpr int kMaxPortDigits = 5;
  unsigned long value = 0;
  int digits = 0;
  for (const char* p = text; *p; ++p) {
    // The digit count is checked before the value grows, so it never passes 99999 and cannot
    // overflow. Leading zeros count too: "00119" gives 119, "000119" is refused.
    if (*p < '0' || *p > '9' || ++digits > kMaxPortDigits) return false;
    value = value * 10 + static_cast<unsigned long>(*p - '0');
  }
  if (digits == 0 || value == 0 || value > 65535) return false;
  port = static_cast<USHORT>(value);
  return true;
}

// Writes host and port to `out` only once both have passed, so an error leaves it untouched. A
// null `portText` means no port was given and takes the default; an empty one, as in "host:", is a
// bad port.
ServerAddressError Finish(std::string host, const char* portText, USHORT defaultPort,
                          ServerAddress& out) {
  if (host.empty() || host.size() > kMaxServerHostBytes) return ServerAddressError::NoHost;
  USHORT port = defaultPort;
  if (portText && !ParsePort(portText, port)) return ServerAddressError::BadPort;
  out.host = std::move(host);
  out.port = port;
  return ServerAddressError::None;
}

// Takes "nntps://" or "nntp://" off the front; true for the TLS scheme.
bool TakeScheme(PCSZ& setting, bool& tls) {
  static constexpr char kTls[] = "nntps://", kPlain[] = "nntp://";
  tls = false;
  if (StartsWithIgnoringCase(setting, kTls)) {
    // sizeof counts the closing null, hence 9 - 1 = 8 characters skipped.
    setting += sizeof kTls - 1;
    tls = true;
  } else if (StartsWithIgnoringCase(setting, kPlain)) {
    setting += sizeof kPlain - 1;
  }
  return tls;
}

ServerAddressError ParseHostPort(PCSZ setting, USHORT defaultPort, ServerAddress& out) {
  if (!*setting) return ServerAddressError::NoHost;

  if (setting[0] == '[') {
    const char* close = std::strchr(setting, ']');
    if (!close) return ServerAddressError::BadBrackets;
    const char* after = close + 1;
    if (*after != '\0' && *after != ':') return ServerAddressError::BadBrackets;
    // "[::1]:563" gives host "::1" and port text "563"; "[::1]" passes null.
    return Finish(std::string(setting + 1, close), *after ? after + 1 : nullptr, defaultPort, out);
  }

  const char* colon = std::strchr(setting, ':');
  // Only a single colon splits off a port; with two or more the whole text is the host.
  if (colon && !std::strchr(colon + 1, ':'))
    return Finish(std::string(setting, colon), colon + 1, defaultPort, out);
  return Finish(setting, nullptr, defaultPort, out);
}

}  // namespace

ServerAddressError ParseServerAddress(PCSZ setting, USHORT defaultPort, ServerAddress& out) {
  out = ServerAddress{};
  out.port = defaultPort;
  if (!setting || !*setting) return ServerAddressError::NoHost;
  bool tls = false;
  if (TakeScheme(setting, tls)) defaultPort = kNntpsPort;
  ServerAddressError error = ParseHostPort(setting, defaultPort, out);
  if (error == ServerAddressError::None) out.tls = tls || out.port == kNntpsPort;
  return error;
}

}  // namespace nntp
