// The news-server setting: "host", "host:port", "[IPv6]:port" or "[IPv6]",
// each optionally after "nntps://" (TLS from the first byte, port 563 unless
// given) or "nntp://".
#pragma once
#include "platform/types.h"
#include <string>

namespace nntp {

constexpr USHORT kNntpPort = 119;
// NNTP over TLS: a server on this port speaks TLS from the first byte.
constexpr USHORT kNntpsPort = 563;
// A host name of the setting; longer texts are refused, not cut.
constexpr std::size_t kMaxServerHostBytes = 256;

struct ServerAddress {
  std::string host;  // name, dotted IPv4 or IPv6 literal, without brackets
  USHORT port = kNntpPort;
  bool tls = false;  // "nntps://" or port 563: TLS before the greeting
};

enum class ServerAddressError {
  None,
  NoHost,      // empty setting, ":119", "[]"
  BadPort,     // "host:", "host:0", "host:99999", "host:12ab"
  BadBrackets, // "[::1", "[::1]x"
};

// A bare IPv6 literal ("::1") has more than one colon and takes the default
// port; write "[::1]:563" to give it a port. The scheme is matched without
// regard to letter case; "nntps://" makes 563 the default port.
ServerAddressError ParseServerAddress(PCSZ setting, USHORT defaultPort, ServerAddress& out);

}  // namespace nntp
