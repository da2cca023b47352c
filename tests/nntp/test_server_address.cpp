// The server setting as users write it, with the port they mean or none.
#include "nntp/server_address.h"

#include <gtest/gtest.h>

#include <string>

using namespace nntp;

TEST(ServerAddress, SettingsSplitIntoHostAndPort) {
  // The accepted settings come first, then the refused ones. A single colon parts host and port,
  // while several without brackets are one IPv6 address: "::1" keeps port 119, and only
  // "[::1]:8119" can name another.
  const struct {
    const char* setting;
    // "nntps:/host" lacks the second slash, so it is no scheme: it reads as the host "nntps" with
    // the port "/host", and that gives BadPort.
    ServerAddressError error;
    const char* host;
    // Plain decimal digits from 1 to 65535. "00119" is 119, not octal, and 65536 is refused
    // instead of wrapping round to 0.
    USHORT port;
    bool tls = false;
  } cases[] = {
      {"news.example.com", ServerAddressError::None, "news.example.com", 119},
      {"news.example.com:563", ServerAddressError::None, "news.example.com", 563, true},
      {"nntps://news.example.com", ServerAddressError::None, "news.example.com", 563, true},
      {"NNTPS://news.example.com:8563", ServerAddressError::None, "news.example.com", 8563, true},
      {"nntps://[::1]:564", ServerAddressError::None, "::1", 564, true},
      {"nntps://127.0.0.1", ServerAddressError::None, "127.0.0.1", 563, true},
      {"nntp://news.example.com", ServerAddressError::None, "news.example.com", 119},
      {"nntp://news.example.com:563", ServerAddressError::None, "news.example.com", 563, true},
      {"127.0.0.1", ServerAddressError::None, "127.0.0.1", 119},
      {"127.0.0.1:1190", ServerAddressError::None, "127.0.0.1", 1190},
      {"[::1]:8119", ServerAddressError::None, "::1", 8119},
      {"[::1]", ServerAddressError::None, "::1", 119},
      {"[fe80::1%eth0]:119", ServerAddressError::None, "fe80::1%eth0", 119},
      {"::1", ServerAddressError::None, "::1", 119},
      {"2001:db8::7", ServerAddressError::None, "2001:db8::7", 119},
      {"host:65535", ServerAddressError::None, "host", 65535},
      {"host:00119", ServerAddressError::None, "host", 119},

      {"", ServerAddressError::NoHost, "", 119},
      {":119", ServerAddressError::NoHost, "", 119},
      {"[]:119", ServerAddressError::NoHost, "", 119},
      {"[::1", ServerAddressError::BadBrackets, "", 119},
      {"[::1]119", ServerAddressError::BadBrackets, "", 119},
      {"host:", ServerAddressError::BadPort, "", 119},
      {"host:0", ServerAddressError::BadPort, "", 119},
      {"host:65536", ServerAddressError::BadPort, "", 119},
      {"host:999999", ServerAddressError::BadPort, "", 119},
      {"host:12ab", ServerAddressError::BadPort, "", 119},
      {"host:+119", ServerAddressError::BadPort, "", 119},
      {"host:-1", ServerAddressError::BadPort, "", 119},
      {"host: 119", ServerAddressError::BadPort, "", 119},
      {"host:0x77", ServerAddressError::BadPort, "", 119},
      {"[::1]:", ServerAddressError::BadPort, "", 119},
      {"[::1]:nntp", ServerAddressError::BadPort, "", 119},
      {"nntps://", ServerAddressError::NoHost, "", 119},
      {"nntps://:563", ServerAddressError::NoHost, "", 119},
      {"nntps://host:", ServerAddressError::BadPort, "", 119},
      {"nntps:/host", ServerAddressError::BadPort, "", 119},
  };
  for (const auto& c : cases) {
    ServerAddress got;
    EXPECT_EQ(ParseServerAddress(c.setting, kNntpPort, got), c.error) << c.setting;
    // After an error only the code is checked; the host and port in those rows are fillers.
    if (c.error == ServerAddressError::None) {
      EXPECT_EQ(got.host, c.host) << c.setting;
      EXPECT_EQ(got.port, c.port) << c.setting;
      EXPECT_EQ(got.tls, c.tls) << c.setting;
    }
  }
}

TEST(ServerAddress, DefaultPortIsTheCallersAndOverlongHostsAreRefused) {
  ServerAddress got;
  // The default port comes from the caller, so the parser serves other protocols too, here with
  // 25.
  ASSERT_EQ(ParseServerAddress("mail.example.com", 25, got), ServerAddressError::None);
  EXPECT_EQ(got.port, 25);
  // A null setting is answered like an empty one.
  EXPECT_EQ(ParseServerAddress(nullptr, kNntpPort, got), ServerAddressError::NoHost);
  // The limit is inclusive: a host of exactly kMaxServerHostBytes characters still passes.
  std::string longest(kMaxServerHostBytes, 'a');
  EXPECT_EQ(ParseServerAddress(longest.c_str(), kNntpPort, got), ServerAddressError::None);
  // The port doesn't count towards the length; the host itself is one character over. It is
  // reported as NoHost, without an error code of its own.
  std::string tooLong = longest + "a:119";
  EXPECT_EQ(ParseServerAddress(tooLong.c_str(), kNntpPort, got), ServerAddressError::NoHost);
}
