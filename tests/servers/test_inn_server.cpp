// The private INN instance the network tests rely on: its ports answer, it
// carries the test data the other tests expect, accepts posts, demands
// AUTHINFO on its second port and speaks TLS on three more.
#include "support/inn_server.h"

#include "platform/os/socket.h"
#include "support/test_certs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bounds the wait for a server that stays silent, so a test fails instead of hanging.
constexpr int kReadTimeoutMs = 20'000;
constexpr int kMaxReplyLines = 100'000;
constexpr int kLineBytes = 1000;

// A bare NNTP client: one status line per command, multi-line data read up
// to the terminator with the dot-stuffing left in place.
class Client {
 public:
  // Tries the first resolved address only and does not read the greeting. The caller reads it with
  // line(), on a TLS port only after startTls().
  bool open(int port) {
    std::vector<NetAddress> addrs;
    if (!ResolveHost(InnServer::kHost, addrs) || addrs.empty()) return false;
    if (!stream_.connect(addrs[0], static_cast<USHORT>(port))) return false;
    stream_.setReadTimeout(kReadTimeoutMs);
    return true;
  }
  TlsResult startTls(TlsPeer& peer) { return stream_.startTls(InnServer::kHost, peer); }
  // Returns the line without its CR and LF. A blank line and a failed read both give "", so a
  // caller that must tell them apart looks at the stream's state, as data() does.
  std::string line() {
    char buf[kLineBytes];
    if (!stream_.readLine(buf, sizeof buf)) return "";
    std::string text = buf;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  std::string command(const std::string& text) {
    stream_.printf("%s\r\n", text.c_str());
    // The command has to be on its way before line() starts waiting for the answer.
    stream_.flush();
    return line();
  }
  // Data lines of a multi-line reply, without the terminating ".".
  std::vector<std::string> data() {
    std::vector<std::string> lines;
    // The bound ends the loop even if the terminator never comes.
    for (int i = 0; i < kMaxReplyLines; ++i) {
      std::string l = line();
      // An empty line is data while the stream is Ok, such as a blank line in a body; it ends the
      // reply only once the stream has failed. What was read until then is still returned.
      if (l == "." || (l.empty() && stream_.state() != SocketStream::Ok)) break;
      lines.push_back(l);
    }
    return lines;
  }
  // Sends the text as it is: the caller supplies the line ends, the dot-stuffing and the closing
  // "." line, and reads the reply with line().
  void send(const std::string& raw) {
    stream_.write(raw.data(), raw.size());
    stream_.flush();
  }

 private:
  SocketStream stream_;
};

// An empty reply gives "", so a lost connection shows up as a mismatched code and not as an
// exception.
std::string Code(const std::string& reply) { return reply.substr(0, 3); }

class InnServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    srv_ = InnServer::Shared();
    // Skipping in SetUp keeps the test body from running, so the bodies can use the ports without
    // asking again.
    if (!srv_->available()) GTEST_SKIP() << srv_->skipReason();
  }
  // A connection to the open port with the greeting read.
  std::unique_ptr<Client> Reader() {
    auto c = std::make_unique<Client>();
    // The ASSERT macros need a void function, so a failure here is recorded and the caller still
    // gets a client.
    EXPECT_TRUE(c->open(srv_->port()));
    EXPECT_EQ("200", Code(c->line()));
    return c;
  }
  InnServer* srv_ = nullptr;
};

// The whole reply is compared: "211 9 1 9" is the code, the count, and the lowest and highest
// number. An empty group has its high mark one below the low one, hence "0 1 0".
TEST_F(InnServerTest, GroupsCarryTheirArticles) {
  struct Case {
    const char* group;
    std::string reply;
  } cases[] = {
      {InnServer::kThreadsGroup, "211 9 1 9 tw.test.threads"},
      {InnServer::kEmptyGroup, "211 0 1 0 tw.test.empty"},
      {InnServer::kBigGroup, "211 0 1 0 tw.test.big"},
  };
  auto c = Reader();
  for (const auto& k : cases) EXPECT_EQ(k.reply, c->command(std::string("group ") + k.group));
  EXPECT_EQ(9, srv_->threadsArticles());
  // The members' group stays out of reach without a login.
  EXPECT_NE("211", Code(c->command(std::string("group ") + InnServer::kAuthGroup)));
}

TEST_F(InnServerTest, HeadersOfTheThreadsGroup) {
  auto c = Reader();
  ASSERT_EQ("211", Code(c->command("group tw.test.threads")));

  // The open range "0-" covers the whole group, and each data line is an article number followed
  // by the header's text.
  ASSERT_EQ("221", Code(c->command("xhdr subject 0-")));
  EXPECT_EQ((std::vector<std::string>{"1 Hello", "2 Re: Hello", "3 RE: re: Hello",
                                      "4 Another topic", "5 Re: Another topic",
                                      "6 Re:Another topic", "7 Dot lines", "8 pic.gif (1/2)",
                                      "9 pic.gif (2/2)"}),
            c->data());

  ASSERT_EQ("221", Code(c->command("xhdr from 0-")));
  auto from = c->data();
  ASSERT_EQ(9u, from.size());
  EXPECT_EQ("1 Alice Example <alice@example.com>", from[0]);
  EXPECT_EQ("2 bob@example.net (Bob Builder)", from[1]);

  // Only articles that carry the header are listed; the computed count
  // covers all of them.
  ASSERT_EQ("221", Code(c->command("xhdr lines 0-")));
  EXPECT_EQ((std::vector<std::string>{"1 4", "3 4", "5 4", "7 6", "8 6", "9 8"}), c->data());
  ASSERT_EQ("221", Code(c->command("xhdr :lines 0-")));
  EXPECT_EQ(9u, c->data().size());

  // A range past the last article is answered with an empty list, not with an error code. The list
  // must still be read, as its terminator is on the way.
  EXPECT_EQ("221", Code(c->command("xhdr subject 100-")));
  EXPECT_TRUE(c->data().empty());
}

TEST_F(InnServerTest, BodyLinesStartingWithADotArriveStuffed) {
  auto c = Reader();
  ASSERT_EQ("211", Code(c->command("group tw.test.threads")));
  ASSERT_EQ("222", Code(c->command("body 7")));
  // On the wire "..hidden" stands for ".hidden" and ".." for a line holding a single dot. data()
  // stops only at exactly ".", so neither ends the body early.
  EXPECT_EQ((std::vector<std::string>{"The next line starts with a dot:", "..hidden",
                                      "...two dots", "..", "The line above is a single dot.",
                                      "End."}),
            c->data());
  // 423 answers a number the selected group does not have.
  EXPECT_EQ("423", Code(c->command("stat 4711")));
}

// The binary split over two articles decodes to the file the script wrote.
TEST_F(InnServerTest, SplitBinaryMatchesItsFile) {
  auto c = Reader();
  ASSERT_EQ("211", Code(c->command("group tw.test.threads")));
  std::vector<std::string> lines;
  // The parts are joined in article order, since only the first carries the "begin" line and only
  // the last the "end" line.
  for (const char* n : {"8", "9"}) {
    ASSERT_EQ("222", Code(c->command(std::string("body ") + n)));
    auto part = c->data();
    lines.insert(lines.end(), part.begin(), part.end());
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("begin 644 pic.gif", lines.front());
  EXPECT_EQ("end", lines.back());

  std::string decoded;
  // Leaves out the first and last line, "begin" and "end", which hold no data.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    // The first character gives the number of bytes in the line: 'M' is 77, and 77 - 32 = 45. A
    // backquote, 96 - 32 = 64, is masked to 0, so such a line adds nothing.
    int count = (l[0] - ' ') & 0x3f;
    // Four characters carry three bytes. The count is signed because it may pass below zero: 4
    // bytes go 4, 1, -2 and take two rounds.
    for (std::size_t p = 1; count > 0; p += 4, count -= 3) {
      // Characters missing at the end of a line count as zero bits, as a space would.
      auto six = [&](std::size_t k) { return k < l.size() ? (l[k] - ' ') & 0x3f : 0; };
      unsigned v = six(p) << 18 | six(p + 1) << 12 | six(p + 2) << 6 | six(p + 3);
      // Takes the bytes from the top of the 24 bits with shifts of 16, 8 and 0. The check against
      // count drops the padding: with 1 byte left, only the first is kept.
      for (int b = 0; b < 3 && b < count; ++b) decoded += static_cast<char>(v >> (16 - 8 * b));
    }
  }
  std::ifstream in(srv_->dataFile("pic.gif"), std::ios::binary);
  std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without this, a file that could not be opened would read as empty and could equal an empty
  // result.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected, decoded);
}

TEST_F(InnServerTest, LocalPostIsAcceptedAndReadable) {
  auto c = Reader();
  ASSERT_EQ("211", Code(c->command("group tw.test.post")));
  // 340 invites the article; the verdict, 240, comes only after the closing dot line has been
  // sent.
  ASSERT_EQ("340", Code(c->command("post")));
  c->send(
      "From: Test Poster <poster@example.com>\r\n"
      "Newsgroups: tw.test.post\r\n"
      "Subject: A post from the server test\r\n"
      "Distribution: local\r\n"
      "\r\n"
      "First line.\r\n"
      "..a stuffed dot line\r\n"
      ".\r\n");
  ASSERT_EQ("240", Code(c->line()));

  // Selecting the group again fetches its new marks. The article's number is taken from them
  // because it depends on what the group already holds.
  std::string group = c->command("group tw.test.post");
  ASSERT_EQ("211", Code(group));
  // "211 count low high name": the post is the highest article.
  std::istringstream fields(group);
  std::string code, count, low, last;
  fields >> code >> count >> low >> last;
  ASSERT_EQ("221", Code(c->command("xhdr subject " + last)));
  EXPECT_EQ((std::vector<std::string>{last + " A post from the server test"}), c->data());
  ASSERT_EQ("222", Code(c->command("body " + last)));
  // The line comes back still stuffed, as the client does not remove the extra dot.
  EXPECT_EQ((std::vector<std::string>{"First line.", "..a stuffed dot line"}), c->data());
}

// One connection walks through the login states in order.
TEST_F(InnServerTest, AuthPortDemandsALogin) {
  Client c;
  ASSERT_TRUE(c.open(srv_->authPort()));
  EXPECT_EQ("200", Code(c.line()));
  const std::string user = std::string("authinfo user ") + InnServer::kAuthUser;
  const std::string pass = std::string("authinfo pass ") + InnServer::kAuthPassword;
  // The order of the steps matters. 480 asks for a login, 482 answers a password sent before a
  // user, and 381 asks for the password. After the refusal, 481, the user is sent again; 281
  // accepts the login, the group opens, and a further login gets 502.
  struct Step {
    std::string command;
    const char* code;
  } steps[] = {
      {"group tw.test.auth", "480"},
      {"xhdr subject 0-", "480"},
      {pass, "482"},
      {user, "381"},
      {"authinfo pass not-the-password", "481"},
      {user, "381"},
      {pass, "281"},
      {"group tw.test.auth", "211"},
      {user, "502"},
  };
  for (const auto& s : steps) EXPECT_EQ(s.code, Code(c.command(s.command))) << s.command;
}

// The shared instance has the client trust its test CA.
using InnTlsTest = InnServerTest;

TEST_F(InnTlsTest, TlsPortSpeaksTlsFromTheFirstByteWithACertificateOfTheTestCa) {
  Client c;
  ASSERT_TRUE(c.open(srv_->tlsPort()));
  TlsPeer peer;
  // The handshake comes before the greeting is read, because on this port even the greeting is
  // encrypted.
  ASSERT_EQ(TlsResult::Ok, c.startTls(peer));
  EXPECT_TRUE(peer.trusted) << peer.problem;
  EXPECT_EQ("200", Code(c.line()));
  EXPECT_EQ("211 9 1 9 tw.test.threads", c.command("group tw.test.threads"));
  // Encryption alone does not open the members' group; the login is still needed.
  EXPECT_EQ("480", Code(c.command("group tw.test.auth")));
  EXPECT_EQ("381", Code(c.command(std::string("authinfo user ") + InnServer::kAuthUser)));
  EXPECT_EQ("281", Code(c.command(std::string("authinfo pass ") + InnServer::kAuthPassword)));
  EXPECT_EQ("211 2 1 2 tw.test.auth", c.command("group tw.test.auth"));
}

TEST_F(InnTlsTest, StartTlsPortOffersTheUpgradeOnlyBeforeIt) {
  Client c;
  ASSERT_TRUE(c.open(srv_->startTlsPort()));
  EXPECT_EQ("200", Code(c.line()));
  ASSERT_EQ("101", Code(c.command("capabilities")));
  // The list has to be read to its end, or its lines would be taken for the reply to the next
  // command.
  auto before = c.data();
  EXPECT_NE(std::find(before.begin(), before.end(), "STARTTLS"), before.end());
  ASSERT_EQ("382", Code(c.command("starttls")));
  TlsPeer peer;
  // The handshake follows directly on the 382. No second greeting comes after it, so the next line
  // read is the answer to "capabilities".
  ASSERT_EQ(TlsResult::Ok, c.startTls(peer));
  EXPECT_TRUE(peer.trusted) << peer.problem;
  ASSERT_EQ("101", Code(c.command("capabilities")));
  auto after = c.data();
  EXPECT_EQ(std::find(after.begin(), after.end(), "STARTTLS"), after.end());
  EXPECT_EQ("381", Code(c.command(std::string("authinfo user ") + InnServer::kAuthUser)));
  EXPECT_EQ("281", Code(c.command(std::string("authinfo pass ") + InnServer::kAuthPassword)));
  EXPECT_EQ("211 2 1 2 tw.test.auth", c.command("group tw.test.auth"));
}

TEST_F(InnTlsTest, SelfSignedPortShowsACertificateNoCaVouchesFor) {
  Client c;
  ASSERT_TRUE(c.open(srv_->selfSignedPort()));
  TlsPeer peer;
  // The handshake itself succeeds; the missing trust is reported in peer, with the reason and the
  // fingerprint, and the connection stays usable.
  ASSERT_EQ(TlsResult::Ok, c.startTls(peer));
  EXPECT_FALSE(peer.trusted);
  EXPECT_EQ("self-signed certificate", peer.problem);
  EXPECT_EQ(testcerts::OpensslFingerprint(srv_->selfSignedCertFile()), peer.fingerprint);
  EXPECT_EQ("200", Code(c.line()));
}

}  // namespace
