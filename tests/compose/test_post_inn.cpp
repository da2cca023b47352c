// A follow-up with an attachment posted to the project's INN server by the
// posting worker and read back with its headers and its body.
#include "compose/outgoing_files.h"
#include "compose/post_worker.h"
#include "compose/uuencode.h"
#include "compose_fixture.h"
#include "nntp/connection_test_helpers.h"
#include "nntp/server_connection.h"
#include "support/inn_server.h"

#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

using composetest::ComposeTest;

// The data lines of the multi-line reply to `command`, each as received.
std::vector<std::string> Lines(nntp::ServerConnection& conn, const std::string& command) {
  // The list is empty when the command can't be sent, when no reply comes or when the reply
  // doesn't start with 2. If the connection breaks later, the lines received so far are returned.
  std::vector<std::string> out;
  if (!conn.send("%s\r\n", command.c_str()) || !conn.readLine() || conn.line[0] != '2') return out;
  while (conn.readLine() && !nntp::IsTerminatorLine(conn.line)) out.emplace_back(conn.line);
  return out;
}

TEST_F(ComposeTest, AFollowUpWithAnAttachmentIsReadBackFromTheServer) {
  InnServer& inn = *InnServer::Shared();
  if (!inn.available()) GTEST_SKIP() << inn.skipReason();
  static int run = 0;
  // The group may still hold articles of earlier runs, so the process id and a counter make the
  // subject distinct, also when the test repeats within one process.
  const std::string subject = "Re: compose " + std::to_string(::getpid()) + "." + std::to_string(++run);
  // 149 bytes: the last encoded line carries 14 and begins with ".".
  std::ofstream("pic.bin", std::ios::binary) << std::string(149, '\x7f');
  // The encoder leaves its result in uu.tmp, which the body below takes in, so this step has to
  // succeed first.
  ASSERT_EQ(EncodeAttachment("pic.bin"), AttachEncoding::Encoded);
  OutgoingMessage m;
  m.organization = "Example Org";
  m.emailAddress = "ann@example.org";
  m.realName = "Ann Example";
  m.newsgroups = InnServer::kPostGroup;
  m.subject = subject;
  m.references = "<first@example.org> <second@example.org>";
  m.body = "Hello,\r\n.\r\n" + twtest::ReadTextFile("uu.tmp");
  ASSERT_TRUE(AppendPostEntry(m, "post.txt"));

  PostStart start;
  Set(start.news.server, inn.server());
  RunWorker(PostWorker, start);
  EXPECT_EQ(Status(), "Posting Successful");
  EXPECT_FALSE(OsFileExists("post.txt"));

  nntp::ServerConnection conn;
  nntptest::RecordedStatus status;
  ASSERT_EQ(nntp::OpenServerConnection(conn, inn.server().c_str(), status), 0);
  // Takes the greeting off the connection; otherwise it would be read as the reply to the group
  // command.
  conn.readLine();
  ASSERT_TRUE(nntp::SelectGroup(conn, InnServer::kPostGroup));
  nntp::GroupReply group;
  // SelectGroup leaves the server's reply in conn.line, and the lowest and highest article numbers
  // for the xhdr range come from it.
  nntp::ParseGroupReply(conn.line, group);
  std::string number;
  // A line reads "number subject". The line end is part of the search, so a subject ending in ".1"
  // doesn't match one ending in ".12". The number is the part before the first blank.
  for (const std::string& line :
       Lines(conn, "xhdr subject " + std::to_string(group.low) + "-" + std::to_string(group.high)))
    if (line.find(subject + "\r\n") != std::string::npos) number = line.substr(0, line.find(' '));
  ASSERT_FALSE(number.empty()) << "the article is not in the group";
  const std::vector<std::string> head = Lines(conn, "head " + number);
  // Lines are kept with their CR LF, so the comparison covers the whole header and not just its
  // beginning.
  auto has = [&head](const std::string& line) {
    for (const std::string& h : head)
      if (h == line + "\r\n") return true;
    return false;
  };
  EXPECT_TRUE(has("Organization: Example Org"));
  EXPECT_TRUE(has("From: ann@example.org (Ann Example)"));
  EXPECT_TRUE(has("References: <first@example.org> <second@example.org>"));
  EXPECT_TRUE(has("X-Newsreader: TideWell For Linux V0.99b35 - Final"));
  // Lines are read back as sent, their dots still stuffed on the wire.
  std::vector<std::string> body = Lines(conn, "body " + number);
  // Nine lines are needed because index 8 is read below. The entry has two empty lines behind its
  // headers: the first ends them and the second is body[0]. After the begin line at 3, the 149
  // bytes fill three lines of 45 at 4 to 6, the last 14 bytes stand at 7 and the zero-length line
  // at 8.
  ASSERT_GE(body.size(), 9u);
  EXPECT_EQ(body[0], "\r\n");
  EXPECT_EQ(body[1], "Hello,\r\n");
  EXPECT_EQ(body[2], "..\r\n");
  EXPECT_EQ(body[3], "begin 755 pic.bin \r\n");
  EXPECT_EQ(body[7].substr(0, 2), "..") << "the 14-byte line, its dot stuffed";
  EXPECT_EQ(body[8], "`\r\n");
}

}  // namespace
