// The mail worker: its status texts, the tone, and what becomes of mail.txt.
#include "compose/mail_worker.h"
#include "compose/outgoing_files.h"
#include "compose_fixture.h"
#include "nntp/connection_test_helpers.h"
#include "support/scripted_nntp.h"
#include "support/smtp_server.h"

#include <unistd.h>
#include <vector>

namespace {

using composetest::ComposeTest;
using Reply = ScriptedNntpServer::Reply;

// Fills what a mail needs and leaves the newsgroup fields empty. The fixture below has a member of
// the same name that hides this function, so the tests call it as ::Mail.
OutgoingMessage Mail(const std::string& subject) {
  OutgoingMessage m;
  m.emailAddress = std::string("ann@") + SmtpServer::kDomain;
  m.realName = "Ann";
  m.emailTo = std::string("bob@") + SmtpServer::kDomain;
  m.subject = subject;
  m.body = "hello\r\n";
  return m;
}

// Gives the worker an already open mail.txt together with its name: the text is read through the
// open file, while the name is needed to remove the file after a success.
class MailWorkerTest : public ComposeTest {
 protected:
  void Mail(const std::string& server) {
    MailStart start;
    Set(start.mailServer, server);
    Set(start.emailAddress, std::string("ann@") + SmtpServer::kDomain);
    start.recipient = std::string("bob@") + SmtpServer::kDomain;
    start.mailFile = "mail.txt";
    ASSERT_TRUE(start.mail.open("mail.txt", TextFile::Read));
    // The start data owns the open file, so it is moved into the worker and must not be used here
    // afterwards.
    RunWorker(MailWorker, std::move(start));
  }
};

TEST_F(MailWorkerTest, ATakenMailIsGoneAndArrives) {
  SmtpServer* srv = SmtpServer::Shared(SmtpServer::Aiosmtpd);
  if (!srv->available()) GTEST_SKIP() << srv->skipReason();
  // The server is shared with other tests, so their mails are cleared away before the arrivals are
  // counted.
  srv->clearMails();
  ASSERT_TRUE(WriteMailFile(::Mail("worker mail"), "mail.txt"));
  Mail(srv->server());
  EXPECT_EQ(Status(), "Mail Successfully Sent..");
  EXPECT_FALSE(OsFileExists("mail.txt"));
  const auto mails = srv->waitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].find("Subject: worker mail"), std::string::npos);
}

// One dialogue with the outcome expected of it. The reply to the recipient defaults to acceptance,
// so just the cases that stop there have to name one.
struct OutcomeCase {
  const char* name;
  Reply greeting;
  Reply afterText;
  std::string status;
  bool beep;
  Reply rcpt{"250 ok"};
};

TEST_F(MailWorkerTest, RefusalsKeepTheMail) {
  // The limit is lowered so that the slow cases end soon. They send a byte every 100 ms, so no
  // single wait comes near 800 ms, but the whole replies of 21, 18 and 12 bytes take about 2100,
  // 1800 and 1200 ms. The limit therefore has to cover the complete reply.
  nntp::ServerReplyTimeLimitMs = 800;
  const char* tooSlow = "The server's reply took too long; the connection was closed.";
  const OutcomeCase cases[] = {
      {"greeting 421", Reply{"421 busy"}, Reply{"250 ok"}, "Connect Error.", false},
      {"text refused", Reply{"220 ready"}, Reply{"554 no"}, "Server Error, Mail Not Sent.", true},
      {"recipient refused", Reply{"220 ready"}, Reply{"250 ok"}, "Cannot mail, Server Error.", false,
       Reply{"501 bad address"}},
      {"a greeting of a byte every 100 ms", Reply::Trickle("220 a slow greeting\r\n", 100), Reply{"250 ok"},
       tooSlow, false},
      {"a recipient reply of a byte every 100 ms", Reply{"220 ready"}, Reply{"250 ok"}, tooSlow, false,
       Reply::Trickle("250 recipient ok\r\n", 100)},
      {"an answer to the text of a byte every 100 ms", Reply{"220 ready"}, Reply::Trickle("250 queued\r\n", 100),
       tooSlow, true},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ostest::ClearBeeps();
    ASSERT_TRUE(WriteMailFile(::Mail("kept"), "mail.txt"));
    ScriptedNntpServer srv(c.greeting);
    // The server's reply to "data" has two stages, the go-ahead and the answer after the text. The
    // second is copied from the case, including its raw and trickle settings, or the slow answer
    // would come at full speed.
    Reply data{"354 go ahead"};
    data.readArticle = true;
    data.afterArticle = c.afterText.lines;
    data.afterArticleRaw = c.afterText.raw;
    data.afterArticleTrickleMs = c.afterText.trickleMs;
    srv.on("data", data);
    srv.on("rcpt", c.rcpt);
    // The empty pattern answers the commands that have no reply of their own, such as helo and
    // mail from.
    srv.on("", Reply{"250 ok"});
    ASSERT_TRUE(srv.start());
    Mail(srv.server());
    EXPECT_EQ(Status(), c.status);
    EXPECT_TRUE(OsFileExists("mail.txt"));
    // The tone belongs to failures after the text was sent; those at the greeting or the recipient
    // stay silent. The check is fatal because the next lines read the first element.
    ASSERT_EQ(ostest::Beeps().size(), c.beep ? 1u : 0u);
    if (c.beep) {
      EXPECT_EQ(ostest::Beeps()[0].ms, 50u);
    }
  }
  // The limit is shared by the whole program, so the usual value is put back for later tests.
  nntp::ServerReplyTimeLimitMs = nntp::kReplyTimeLimitMs;
}

// The wait text while the server is silent, then the dialogue from the
// greeting with this machine's name to the goodbye.
TEST_F(MailWorkerTest, WaitsWithItsTextAndGreetsWithTheMachinesName) {
  ASSERT_TRUE(WriteMailFile(::Mail("greeted"), "mail.txt"));
  Reply greeting{"220 ready"};
  // The greeting is held back until release, which keeps the worker waiting long enough for its
  // text to be seen.
  greeting.hold = true;
  ScriptedNntpServer srv(greeting);
  Reply data{"354 go ahead"};
  data.readArticle = true;
  data.afterArticle = {"250 ok"};
  srv.on("data", data);
  srv.on("quit", Reply{"221 bye"});
  srv.on("", Reply{"250 ok"});
  ASSERT_TRUE(srv.start());
  MailStart start;
  Set(start.mailServer, srv.server());
  Set(start.emailAddress, "ann@example.org");
  // The display name and the angle brackets must not go to the server: the command expected below
  // names the bare address.
  start.recipient = "Bob <bob@example.org>";
  start.mailFile = "mail.txt";
  ASSERT_TRUE(start.mail.open("mail.txt", TextFile::Read));
  EXPECT_TRUE(RunWorkerSeenWaiting(MailWorker, std::move(start), "Mailing article...Please Wait.",
                                   [&srv] { srv.release(); }));
  EXPECT_EQ(Status(), "Mail Successfully Sent..");
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(srv.commands(), (std::vector<std::string>{std::string("helo ") + host, "mail from: ann@example.org",
                                                      "rcpt to: bob@example.org", "data", "quit"}));
}

TEST_F(MailWorkerTest, NoServerThereSaysSo) {
  ASSERT_TRUE(WriteMailFile(::Mail("nowhere"), "mail.txt"));
  // Nothing listens on that port, so the connection itself fails. Its text differs from the
  // "Connect Error." of a server that answers with a refusing greeting.
  Mail("127.0.0.1:" + std::to_string(nntptest::ClosedPort()));
  EXPECT_EQ(Status(), "Connect error");
  EXPECT_TRUE(OsFileExists("mail.txt"));
}

// A second send replaces mail.txt while the first mail is on its way: the
// first worker's success must not delete the second mail.
TEST_F(MailWorkerTest, ALaterMailIsNotDeletedByTheEarlierOnesSuccess) {
  ASSERT_TRUE(WriteMailFile(::Mail("first"), "mail.txt"));
  ScriptedNntpServer srv(Reply{"220 ready"});
  Reply data{"354 go ahead"};
  data.readArticle = true;
  data.afterArticle = {"250 ok"};
  srv.on("data", data);
  srv.on("", Reply{"250 ok"});
  ASSERT_TRUE(srv.start());
  MailStart start;
  Set(start.mailServer, srv.server());
  start.recipient = "bob@example.org";
  start.mailFile = "mail.txt";
  // The first mail is opened before the second is written, so the worker keeps reading the first
  // text through its open file while the name already leads to the second. Swapping these steps
  // would send the second mail and test nothing.
  ASSERT_TRUE(start.mail.open("mail.txt", TextFile::Read));
  ASSERT_TRUE(WriteMailFile(::Mail("second"), "mail.txt"));
  RunWorker(MailWorker, std::move(start));
  EXPECT_EQ(Status(), "Mail Successfully Sent..");
  ASSERT_EQ(srv.articles().size(), 1u);
  EXPECT_NE(srv.articles()[0].find("Subject: first"), std::string::npos);
  EXPECT_NE(twtest::ReadTextFile("mail.txt").find("Subject: second"), std::string::npos);
}

}  // namespace
