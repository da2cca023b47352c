// Send: the entry into post.txt and the mail into mail.txt, then the window
// closes and the workers start. A file that cannot be written keeps the
// window open with everything in it.
#include "compose/compose_window_parts.h"
#include "compose/mail_worker.h"
#include "compose/outgoing_files.h"
#include "compose/post_worker.h"
#include "compose/smtp_dialogue.h"
#include "data/settings.h"
#include "nntp/queued_posts.h"
#include "platform/pm/pm.h"
#include "resources/compose_ids.h"
#include "shell/windows.h"

#include <vector>

namespace {

// The editor's text crosses in pieces of this many bytes.
constexpr ULONG kExportPieceBytes = 512;

constexpr char kTextNoNewsgroups[] =
    "Newsgroups is empty. Enter the groups to post to, or uncheck Post to send only the mail.";
constexpr char kTextNoRecipient[] =
    "Email To is empty. Enter the address to mail to, or check Post to send only the article.";
constexpr char kTextPostNotWritten[] =
    "The article could not be added to post.txt, so nothing was sent. Your text is still here.";
constexpr char kTextMailNotWritten[] =
    "The mail could not be written to mail.txt, so it was not sent. Your text is still here.";
constexpr char kTextMailNotWrittenPostQueued[] =
    "The article was queued for posting, but the mail could not be written to mail.txt and was "
    "not sent. Post is now unchecked, so Send mails the text without posting it again.";

std::string FieldText(HWND dlg, ULONG id) {
  char text[kComposeFieldChars + 1] = {};
  WinQueryDlgItemText(dlg, id, sizeof text, text);
  return text;
}

bool Checked(HWND dlg, ULONG id) { return WinQueryButtonCheckstate(dlg, id) != 0; }

// The message as the window holds it; the From headers come from the settings.
OutgoingMessage ReadMessage(HWND dlg) {
  const ComposeState state = ComposeStateOf(dlg);
  OutgoingMessage m;
  m.organization = settings.organization;
  m.emailAddress = settings.emailAddress;
  m.realName = settings.realName;
  m.newsgroups = FieldText(dlg, DID_COMPOSE_NEWSGROUPS);
  m.subject = FieldText(dlg, DID_COMPOSE_SUBJECT);
  m.emailTo = FieldText(dlg, DID_COMPOSE_EMAIL_TO);
  m.local = Checked(dlg, DID_COMPOSE_LOCAL);
  m.references = state.references;
  m.inReplyTo = state.inReplyTo;
  m.body = ExportBody(dlg);
  return m;
}

}  // namespace

std::string ExportBody(HWND dlg) {
  const HWND body = WinWindowFromID(dlg, DID_COMPOSE_BODY);
  char piece[kExportPieceBytes];
  WinSendMsg(body, MLM_SETIMPORTEXPORT, MPFROMP(piece), MPFROMLONG(sizeof piece));
  std::string text;
  IPT at = 0;
  ULONG left = static_cast<ULONG>(LONGFROMMR(WinSendMsg(body, MLM_QUERYTEXTLENGTH, 0, 0)));
  while (left > 0) {
    const LONG n = LONGFROMMR(WinSendMsg(body, MLM_EXPORT, MPFROMP(&at), MPFROMP(&left)));
    if (n <= 0) break;
    text.append(piece, static_cast<std::size_t>(n));
  }
  return text;
}

LONG ImportIntoBody(HWND dlg, const std::string& text, LONG at) {
  const HWND body = WinWindowFromID(dlg, DID_COMPOSE_BODY);
  if (text.empty()) return at < 0 ? LONGFROMMR(WinSendMsg(body, MLM_QUERYTEXTLENGTH, 0, 0)) : at;
  std::vector<char> buffer(text.begin(), text.end());
  WinSendMsg(body, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(static_cast<LONG>(buffer.size())));
  IPT ipt = at;
  WinSendMsg(body, MLM_IMPORT, MPFROMP(&ipt), MPFROMLONG(static_cast<LONG>(buffer.size())));
  WinSendMsg(body, MLM_SETIMPORTEXPORT, 0, 0);
  return ipt;
}

void SendComposedMessage(HWND dlg) {
  const bool post = Checked(dlg, DID_COMPOSE_POST);
  const OutgoingMessage message = ReadMessage(dlg);
  // Mail is checked by default: with nobody to mail to, a post goes alone
  // rather than with a mail the server can only refuse.
  const bool recipient = !WithoutBlanks(message.emailTo).empty();
  const bool mail = Checked(dlg, DID_COMPOSE_MAIL) && recipient;
  if (!post && !recipient && Checked(dlg, DID_COMPOSE_MAIL)) {
    TellComposeProblem(dlg, kTextNoRecipient);
    return;
  }
  // The server would refuse the article, and a refused one stays queued.
  if (post && WithoutBlanks(message.newsgroups).empty()) {
    TellComposeProblem(dlg, kTextNoNewsgroups);
    return;
  }
  if (post && !AppendPostEntry(message, nntp::kPostQueueFile)) {
    TellComposeProblem(dlg, kTextPostNotWritten);
    return;
  }
  if (mail && !WriteMailFile(message, kMailFileName)) {
    if (post) WinCheckButton(dlg, DID_COMPOSE_POST, 0);
    TellComposeProblem(dlg, post ? kTextMailNotWrittenPostQueued : kTextMailNotWritten);
    if (post) PostQueuedEntry(MainWindow);
    return;
  }
  CloseComposeWindow(dlg);
  if (post) PostQueuedEntry(MainWindow);
  if (mail && !StartMailWorker(MainWindow, message.emailTo.c_str(), kMailFileName))
    WinSetWindowText(StatusLine, smtp::kTextMailNotSent);
}
