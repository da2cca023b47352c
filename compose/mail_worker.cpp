// The mail worker: its own connection to the mail server (port 25 unless the
// setting names another), with the time limits of the news connection.
#include "compose/mail_worker.h"

#include "compose/smtp_dialogue.h"
#include "nntp/worker_scope.h"
#include "platform/os/services.h"
#include "platform/os/socket.h"
#include "platform/os/thread.h"
#include "shell/windows.h"

#include <cstring>

void MailWorker(HWND, MailStart& start) {
  nntp::WorkerScope scope(StatusLine);
  nntp::StatusSink& status = scope.status();
  nntp::ServerConnection& conn = scope.connection();
  status.show(smtp::kTextMailing);
  if (nntp::OpenServerConnection(conn, start.mailServer, status, smtp::kSmtpPort) < 0) return;
  const smtp::MailEnvelope envelope{LocalHostName(), start.emailAddress, start.recipient};
  const smtp::MailOutcome outcome = smtp::RunMailTransaction(conn, envelope, start.mail);
  // A reply cut off for its time or its size says so rather than the
  // refusal of the step it ended.
  const char* why = conn.endText();
  const bool cutOff = outcome != smtp::MailOutcome::Sent && conn.lost() && why != nntp::kTextConnectionFailed;
  conn.close();
  status.show(cutOff ? why : smtp::MailOutcomeText(outcome));
  if (outcome == smtp::MailOutcome::Sent) {
    if (start.mail.refersTo(start.mailFile.c_str())) DosDelete(start.mailFile.c_str());
  } else if (outcome == smtp::MailOutcome::NotSent) {
    DosBeep(smtp::kMailFailedBeepHz, smtp::kMailFailedBeepMs);
  }
  start.mail.close();
}

bool StartMailWorker(HWND hwndMain, const char* recipient, const char* mailFile) {
  MailStart start;
  std::memcpy(start.mailServer, settings.mailServer, sizeof start.mailServer);
  std::memcpy(start.emailAddress, settings.emailAddress, sizeof start.emailAddress);
  start.mailServer[sizeof start.mailServer - 1] = '\0';
  start.emailAddress[sizeof start.emailAddress - 1] = '\0';
  start.recipient = recipient;
  start.mailFile = mailFile;
  if (!start.mail.open(mailFile, TextFile::Read)) return false;
  return StartWorker(MailWorker, hwndMain, std::move(start));
}
