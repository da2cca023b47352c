// Sending the mail the compose window wrote to mail.txt, over SMTP to the
// mail server of the settings, whether or not the news server is reachable.
#pragma once
#include "data/settings.h"
#include "platform/os/textfile.h"
#include "platform/types.h"

#include <string>

// What the worker takes along: the settings as they were at the send, the
// recipient, and mail.txt already open, so that a later send that replaces
// the file does not change this mail.
struct MailStart {
  char mailServer[kSettingsTextBytes] = {};
  char emailAddress[kSettingsTextBytes] = {};
  std::string recipient;
  std::string mailFile;
  TextFile mail;
};

// The thread: "Mailing article...Please Wait.", the transaction, its outcome
// on the status line. mail.txt is deleted when the mail was taken (unless a
// later send replaced it meanwhile); otherwise it stays, and the short tone
// sounds when the server refused the text.
void MailWorker(HWND hwndMain, MailStart& start);

// Starts a MailWorker for `mailFile` and `recipient`. False when the file
// cannot be opened or no thread could be made.
bool StartMailWorker(HWND hwndMain, const char* recipient, const char* mailFile);
