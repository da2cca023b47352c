// The SMTP transaction: a mail delivered to aiosmtpd and to exim with its
// headers, its dots unstuffed and its envelope; and the replies real servers
// do not give on demand, from a scripted one.
#include "compose/outgoing_files.h"
#include "compose/smtp_dialogue.h"
#include "compose_temp_dir.h"
#include "nntp/connection_test_helpers.h"
#include "platform/os/socket.h"
#include "platform/os/textfile.h"
#include "support/scripted_nntp.h"
#include "support/smtp_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using smtp::MailOutcome;

// Sends sample mails through the SMTP transaction and checks both ends of it: what a real server
// delivers, and how each scripted reply steers the client. Both transaction tests build a message
// with SampleMail and pass it to SendMail, which writes it to mail.txt, opens a connection and
// runs the transaction. That file has a relative name, so each case sets up its ComposeTempDir
// first. The real servers are searched by a subject that Unique makes different for every process
// and call, so another run's mail is not mistaken for this one.
std::string Unique(const char* what) {
  static std::atomic<int> n{0};
  return std::string(what) + " " + std::to_string(::getpid()) + "-" + std::to_string(n++);
}

// The body holds the awkward cases for dot stuffing: a line that is only a dot, a line that begins
// with one, and a last line without a line end.
OutgoingMessage SampleMail(const std::string& subject, const std::string& to) {
  OutgoingMessage m;
  m.emailAddress = std::string("ann@") + SmtpServer::kDomain;
  m.realName = "Ann Example";
  m.emailTo = to;
  m.subject = subject;
  m.body = "first\r\n.\r\n.x\r\nlast";
  return m;
}

// This machine's name as the system gives it.
std::string HostName() {
  // The array starts zeroed and the call is given one byte less than its size, so a name that is
  // cut off still ends in a zero byte.
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

MailOutcome SendMail(const std::string& server, const OutgoingMessage& m) {
  EXPECT_TRUE(WriteMailFile(m, "mail.txt"));
  TextFile mail("mail.txt", TextFile::Read);
  nntp::ServerConnection conn;
  nntptest::RecordedStatus status;
  // A function that returns a value cannot use ASSERT, so a failed connection is recorded as a
  // test failure and some outcome is returned. The record matters: a case that expects
  // GreetingRefused must not pass because nothing was connected.
  if (nntp::OpenServerConnection(conn, server.c_str(), status, smtp::kSmtpPort) != 0) {
    ADD_FAILURE() << "no connection to " << server;
    return MailOutcome::GreetingRefused;
  }
  // The Email To text goes in as the user typed it. The recipient checks below expect a bare
  // address, so "Bob <bob@...>" has to be reduced inside the transaction.
  return smtp::RunMailTransaction(conn, {LocalHostName(), m.emailAddress, m.emailTo}, mail);
}

// Lets the checks compare with bare line feeds, whichever line ends the server stored.
std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

struct RealServerCase {
  SmtpServer::Kind kind;
  // The text includes everything up to the address, for Exim also the opening bracket, because the
  // test appends the address directly.
  const char* senderHeader;     // how the server records the envelope
  const char* recipientHeader;
};

class RealSmtpServer : public testing::TestWithParam<RealServerCase> {};

TEST_P(RealSmtpServer, DeliversTheMailWithItsHeadersBodyAndEnvelope) {
  SmtpServer* srv = SmtpServer::Shared(GetParam().kind);
  if (!srv->available()) GTEST_SKIP() << srv->skipReason();
  ComposeTempDir dir;
  const std::string subject = Unique("Mail test");
  const std::string recipient = std::string("bob@") + SmtpServer::kDomain;
  ASSERT_EQ(SendMail(srv->server(), SampleMail(subject, "Bob <" + recipient + ">")), MailOutcome::Sent);
  std::string mail;
  // The mails handed back may not include this one, so a second round is made if the first has no
  // mail with the subject.
  for (int round = 0; round < 2 && mail.empty(); ++round)
    for (const std::string& m : srv->waitForMails(1))
      if (m.find(subject) != std::string::npos) mail = WithoutCr(m);
  ASSERT_FALSE(mail.empty()) << "the mail did not arrive";
  EXPECT_NE(mail.find(std::string(GetParam().senderHeader) + "ann@" + SmtpServer::kDomain), std::string::npos) << mail;
  EXPECT_NE(mail.find(std::string(GetParam().recipientHeader) + recipient), std::string::npos) << mail;
  // The domain is spelled out here and in the scripted commands, so these lines hold only while
  // SmtpServer::kDomain is tidewell.test.
  EXPECT_NE(mail.find("From: ann@tidewell.test (Ann Example)\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("To: Bob <" + recipient + ">\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Subject: " + subject + "\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("X-Newsreader: TideWell For Linux V0.99b35 - Final\n"), std::string::npos);
  // The three line feeds are the end of the last header, the blank separator line and an empty
  // line that opens the body. The dots arrive single again, and "last" has gained a line end.
  EXPECT_NE(mail.find("\n\n\nfirst\n.\n.x\nlast\n"), std::string::npos) << mail;
}

INSTANTIATE_TEST_SUITE_P(Servers, RealSmtpServer,
                         testing::Values(RealServerCase{SmtpServer::Aiosmtpd, "X-MailFrom: ", "X-RcptTo: "},
                                         RealServerCase{SmtpServer::Exim, "Return-path: <", "Envelope-to: "}),
                         [](const auto& info) {
                           // The suffix becomes part of the test name and must be unique. A third
                           // kind would also be called Exim here, so it needs its own name.
                           return std::string(info.param.kind == SmtpServer::Aiosmtpd ? "Aiosmtpd" : "Exim");
                         });

using Reply = ScriptedNntpServer::Reply;

Reply Lines(std::initializer_list<std::string> lines) { return Reply(lines); }

// Gives the DATA command and the text that follows it separate answers, so a case can accept the
// command and still reject the text.
Reply DataThen(const std::string& afterText) {
  Reply r{"354 go ahead"};
  r.readArticle = true;
  r.afterArticle = {afterText};
  return r;
}

struct ScriptedCase {
  const char* name;
  Reply greeting;
  std::vector<std::pair<std::string, Reply>> rules;
  MailOutcome outcome;
  // Compared as a whole, so a missing, extra or reordered command fails the case.
  std::vector<std::string> commands;  // what the client sent, in order
  std::string emailTo = "bob@example.org";
};

TEST(SmtpDialogue, RepliesDecideEachStep) {
  // The name is read from the system here, while SendMail passes LocalHostName(), so the
  // comparison does not rely on the function it checks.
  const std::string helo = "helo " + HostName();
  const std::vector<std::string> all = {helo, "mail from: ann@tidewell.test", "rcpt to: bob@example.org",
                                        "data", "quit"};
  const Reply ok{"250 ok"};
  // Similar replies lead to different ends. A 501 to helo is passed over but a 501 to rcpt ends
  // the mail, while a 550 to rcpt goes on to data. After a 221 to helo not even quit is sent;
  // after a refused rcpt or data it is.
  const ScriptedCase cases[] = {
      {"greeting 421", Lines({"421 busy"}), {}, MailOutcome::GreetingRefused, {}},
      {"greeting of several lines", Lines({"220-first", "220-second", "220 ready"}), {},
       MailOutcome::Sent, all},
      {"helo answered 501 goes on", Lines({"220 ready"}), {{"helo", Lines({"501 need a domain"})}},
       MailOutcome::Sent, all},
      {"helo answered 221 ends", Lines({"220 ready"}), {{"helo", Lines({"221 bye"})}},
       MailOutcome::Refused, {helo}},
      {"rcpt answered 550 goes on", Lines({"220 ready"}), {{"rcpt", Lines({"550 no such user"})}},
       MailOutcome::Sent, all},
      {"rcpt answered 501 ends", Lines({"220 ready"}), {{"rcpt", Lines({"501 bad address"})}},
       MailOutcome::Refused, {helo, "mail from: ann@tidewell.test", "rcpt to: bob@example.org", "quit"}},
      {"data refused: the text is never sent", Lines({"220 ready"}), {{"data", Lines({"554 no valid recipients"})}},
       MailOutcome::Refused, all},
      {"text answered 554", Lines({"220 ready"}), {{"data", DataThen("554 rejected")}}, MailOutcome::NotSent, all},
      {"empty Email To", Lines({"220 ready"}), {}, MailOutcome::Sent,
       {helo, "mail from: ann@tidewell.test", "rcpt to: ", "data", "quit"}, ""},
  };
  for (const ScriptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeTempDir dir;
    ScriptedNntpServer srv(c.greeting);
    // The case's rules are registered ahead of the general ones and have to win over them: the 554
    // to data would otherwise be hidden by the accepting rule. The empty prefix comes last and
    // answers whatever is left with 250.
    for (const auto& [prefix, reply] : c.rules) srv.on(prefix, reply);
    srv.on("data", DataThen("250 queued"));
    srv.on("quit", [](const std::string&) {
      Reply r{"221 bye"};
      r.then = Reply::Then::Close;
      return r;
    });
    srv.on("", ok);
    ASSERT_TRUE(srv.start());
    EXPECT_EQ(SendMail(srv.server(), SampleMail("Hi", c.emailTo)), c.outcome);
    // The command list is compared only after the connection has closed, so that a late quit is
    // not missed.
    srv.waitForClosed(nntptest::kServerWaitMs);
    EXPECT_EQ(srv.commands(), c.commands);
    // NotSent means the text went out and was then rejected, so the server holds an article for it
    // too. The refused data case has the same command list as a success, and only this count shows
    // that no text followed.
    const bool textSent = c.outcome == MailOutcome::Sent || c.outcome == MailOutcome::NotSent;
    ASSERT_EQ(srv.articles().size(), textSent ? 1u : 0u);
    // On the wire each leading dot is doubled: "." travels as ".." and ".x" as "..x".
    if (textSent) { EXPECT_NE(srv.articles()[0].find("\r\nfirst\r\n..\r\n..x\r\nlast"), std::string::npos); }
  }
}

TEST(SmtpDialogue, EnvelopeAddressOfTheUsualForms) {
  // An address in brackets wins over the name before it, and a name in parentheses is dropped.
  // Empty text stays empty, which gives the bare "rcpt to: " of the last scripted case.
  const std::pair<const char*, const char*> cases[] = {
      {"bob@example.org", "bob@example.org"},
      {"bob@example.org (Bob Example)", "bob@example.org"},
      {"Bob Example <bob@example.org>", "bob@example.org"},
      {"  bob@example.org  ", "bob@example.org"},
      {"", ""},
  };
  for (const auto& [text, address] : cases) {
    EXPECT_EQ(smtp::EnvelopeAddress(text), address) << text;
  }
}

}  // namespace
