// The compose window's procedure: the initial content, the commands of the
// menu bar and the buttons through one table, and closing with a question
// when there is something to lose.
#include "compose/compose_window.h"

#include "data/encoded_words.h"

#include "shell/help.h"
#include "compose/compose_window_parts.h"
#include "compose/reply_header_worker.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "articles/article_worker.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"
#include "resources/compose_ids.h"
#include "resources/resource_ids.h"
#include "shell/messages.h"

#include <map>
#include <vector>

namespace {

constexpr char kTextDiscard[] = "Discard this message?";
constexpr ULONG kEntryFields[] = {DID_COMPOSE_FROM, DID_COMPOSE_SUBJECT, DID_COMPOSE_NEWSGROUPS,
                                  DID_COMPOSE_EMAIL_TO};

std::map<HWND, ComposeState>& States() {
  static std::map<HWND, ComposeState> states;
  return states;
}

void SendToBody(HWND dlg, ULONG msg) { WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, msg, 0, 0); }

void InitCompose(HWND dlg, const ComposeOpening* open) {
  static const ComposeOpening kNothing;
  if (!open) open = &kNothing;
  WinLoadMenu(dlg, NULLHANDLE, MENU_COMPOSE);
  WinCheckButton(dlg, DID_COMPOSE_POST, 1);
  WinCheckButton(dlg, DID_COMPOSE_MAIL, 1);
  WinCheckButton(dlg, DID_COMPOSE_WORLD, 1);
  for (ULONG id : kEntryFields)
    WinSendDlgItemMsg(dlg, id, EM_SETTEXTLIMIT, MPFROMSHORT(kComposeFieldChars), 0);
  WinSetDlgItemText(dlg, DID_COMPOSE_NEWSGROUPS, open->group.c_str());
  WinSetDlgItemText(dlg, DID_COMPOSE_SUBJECT, open->subject.c_str());
  WinSetDlgItemText(dlg, DID_COMPOSE_EMAIL_TO, open->emailTo.c_str());
  const LONG writeAt = ImportIntoBody(dlg, open->lead, -1);
  const LONG end = ImportIntoBody(dlg, open->tail, -1);
  WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_SETSEL, MPFROMLONG(writeAt), MPFROMLONG(writeAt));
  // Attachments go where the initial text ends (after the signature).
  WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_SETINSERTMARK, MPFROMLONG(end), 0);
  WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_RESETUNDO, 0, 0);
  WinSetDlgItemText(dlg, DID_COMPOSE_FROM,
                    ComposeFromText(settings.emailAddress, settings.realName).c_str());
  States()[dlg] = ComposeState{open->references, open->inReplyTo};
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_COMPOSE_BODY));
}

bool BodyHasText(HWND dlg) {
  return ExportBody(dlg).find_first_not_of(" \t\r\n") != std::string::npos;
}

// Cancel, Abort Message and the close box: what the user wrote is dropped
// only when they say so.
void Discard(HWND dlg) {
  if (BodyHasText(dlg) &&
      WinMessageBox(HWND_DESKTOP, dlg, kTextDiscard, kComposeCaption, 0, MB_YESNO | MB_ICONQUESTION) !=
          MBID_YES)
    return;
  CloseComposeWindow(dlg);
}

void Undo(HWND dlg) { SendToBody(dlg, MLM_UNDO); }
void Clear(HWND dlg) { SendToBody(dlg, MLM_CLEAR); }
void Copy(HWND dlg) { SendToBody(dlg, MLM_COPY); }
void Cut(HWND dlg) { SendToBody(dlg, MLM_CUT); }
void Paste(HWND dlg) { SendToBody(dlg, MLM_PASTE); }
void Help(HWND dlg) { ShowComposeHelpText(dlg); }

// The fetched header of the replied article, unless one is known already.
void TakeReplyHeader(HWND dlg, const ReplyHeader* header) {
  auto it = States().find(dlg);
  if (!header || it == States().end() || !it->second.references.empty()) return;
  it->second.references = FollowUpReferences(*header);
  it->second.inReplyTo = header->messageId;
}

struct ComposeCommand {
  ULONG id;
  void (*handler)(HWND);
};

const ComposeCommand kComposeCommands[] = {
    {MID_COMPOSE_SEND, SendComposedMessage},        {DID_COMPOSE_SEND, SendComposedMessage},
    {MID_COMPOSE_ABORT, Discard},           {DID_COMPOSE_CANCEL, Discard},
    {DID_CANCEL, Discard},                  {MID_COMPOSE_ATTACH, AttachBinaryFile},
    {DID_COMPOSE_ATTACH, AttachBinaryFile}, {MID_COMPOSE_IMPORT, ImportTextFile},
    {MID_COMPOSE_UNDO, Undo},               {MID_COMPOSE_CLEAR, Clear},
    {DID_COMPOSE_CLEAR, Clear},             {MID_COMPOSE_COPY, Copy},
    {DID_COMPOSE_COPY, Copy},               {MID_COMPOSE_CUT, Cut},
    {DID_COMPOSE_CUT, Cut},                 {MID_COMPOSE_PASTE, Paste},
    {DID_COMPOSE_PASTE, Paste},             {MID_COMPOSE_GENERAL_HELP, Help},
    {DID_COMPOSE_HELP, Help},
};

// Every command has its handler; anything else leaves the window as it is.
MRESULT OnCommand(HWND dlg, MPARAM mp1) {
  const ULONG id = static_cast<USHORT>(SHORT1FROMMP(mp1));
  for (const ComposeCommand& c : kComposeCommands) {
    if (c.id == id) {
      c.handler(dlg);
      break;
    }
  }
  return 0;
}

}  // namespace

ComposeState ComposeStateOf(HWND dlg) {
  auto it = States().find(dlg);
  return it == States().end() ? ComposeState{} : it->second;
}

void CloseComposeWindow(HWND dlg) { WinDestroyWindow(dlg); }

void TellComposeProblem(HWND dlg, const char* text) {
  WinMessageBox(HWND_DESKTOP, dlg, text, kComposeCaption, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

MRESULT ComposeDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitCompose(dlg, static_cast<const ComposeOpening*>(PVOIDFROMMP(mp2))); return MRFROMLONG(TRUE);
    case WM_COMMAND: return OnCommand(dlg, mp1);
    case WM_CLOSE: Discard(dlg); return 0;
    case WM_DESTROY: States().erase(dlg); return 0;
    case UM_REPLYHEADER: TakeReplyHeader(dlg, static_cast<const ReplyHeader*>(PVOIDFROMMP(mp1))); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

namespace {

bool FileExists(const char* name) { return OsFileExists(name); }

// What a Reply opens with: the record's subject and author when the table
// holds the article; the quote when article.txt is this article's body.
void PrepareReply(const char* number, ComposeOpening& open) {
  open.mode = ComposeReply;
  ReplyHeader header;
  const bool headIsThis = ReadReplyHeader(kHeadFileName, number, header);
  if (headIsThis) {
    open.references = FollowUpReferences(header);
    open.inReplyTo = header.messageId;
  } else {
    open.replyTo = number;
  }
  ArticleRecord record;
  open.tail = InitialTail(kSignatureFileName);
  if (!FindArticleRecord(number, record)) return;
  // Subject, recipient and quote as the reader saw them: decoded.
  open.subject = ReplySubject(DecodeHeaderText(record.subject));
  open.emailTo = DecodeHeaderText(record.author);
  // article.txt goes with head.txt: when that names another article, so
  // would the quote.
  const bool quote = headIsThis || !FileExists(kHeadFileName);
  open.lead = InitialLead(ComposeReply, open.emailTo, quote ? kArticleFileName : "",
                          headIsThis ? kHeadFileName : "");
}

}  // namespace

HWND OpenCompose(const char* replyTo) {
  ComposeOpening open;
  char group[kCurrentGroupBytes];
  CopyCurrentGroup(group, sizeof group);
  open.group = group;
  if (replyTo && *replyTo) PrepareReply(replyTo, open);
  else open.tail = InitialTail(kSignatureFileName);
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ComposeDlgProc, NULLHANDLE, DLG_COMPOSE, &open);
  if (dlg && !open.replyTo.empty()) StartReplyHeaderWorker(dlg, open.group.c_str(), open.replyTo.c_str());
  return dlg;
}

void OpenComposeWindow(HWND, const char* replyTo) { OpenCompose(replyTo); }
