// Text the compose window takes from files: a binary file uuencoded as an
// attachment, and a text file at the cursor.
#include "compose/compose_window_parts.h"
#include "compose/uuencode.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "resources/compose_ids.h"

#include <cstdio>
#include <string>

namespace {

constexpr char kAttachTitle[] = "Attach File";
constexpr char kImportTitle[] = "Import Text File";
constexpr char kAllFiles[] = "*.*";
// Lines of uu.tmp are read in pieces of at most this many characters.
constexpr int kInsertPieceChars = 999;
constexpr int kMessageTextBytes = 400;

// The path the user confirms in the file-open dialog; empty when cancelled.
std::string AskForFile(HWND dlg, const char* title) {
  FILEDLG fd;
  fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  fd.pszTitle = title;
  std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", kAllFiles);
  WinFileDlg(HWND_DESKTOP, dlg, &fd);
  return fd.lReturn == static_cast<LONG>(DID_OK) ? std::string(fd.szFullFile) : std::string();
}

std::string FileText(const char* name, int pieceChars) {
  TextFile file(name, TextFile::Read);
  std::string text;
  std::string piece(static_cast<std::size_t>(pieceChars) + 1, '\0');
  while (file && file.gets(piece.data(), pieceChars + 1)) text += piece.c_str();
  return text;
}

}  // namespace

void AttachBinaryFile(HWND dlg) {
  const std::string path = AskForFile(dlg, kAttachTitle);
  if (path.empty()) return;
  char text[kMessageTextBytes];
  switch (EncodeAttachment(path.c_str(), kUuWorkFile)) {
    case AttachEncoding::Encoded: break;
    case AttachEncoding::TooLarge:
      std::snprintf(text, sizeof text, "%s is too large to attach: an attachment may have at most %ld bytes.",
                    AttachmentName(path.c_str()), kAttachMaxBytes);
      TellComposeProblem(dlg, text);
      return;
    case AttachEncoding::Unreadable:
      std::snprintf(text, sizeof text, "%s cannot be read.", AttachmentName(path.c_str()));
      TellComposeProblem(dlg, text);
      return;
    case AttachEncoding::NoWorkFile:
      TellComposeProblem(dlg, "The attachment could not be written to uu.tmp.");
      return;
  }
  // Inserted where the last insertion ended, which has moved along with the
  // edits made before it; drawn once at the end.
  const LONG at = LONGFROMMR(WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_QUERYINSERTMARK, 0, 0));
  WinEnableWindowUpdate(dlg, FALSE);
  const LONG end = ImportIntoBody(dlg, FileText(kUuWorkFile, kInsertPieceChars), at);
  WinEnableWindowUpdate(dlg, TRUE);
  WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_SETINSERTMARK, MPFROMLONG(end), 0);
}

void ImportTextFile(HWND dlg) {
  const std::string path = AskForFile(dlg, kImportTitle);
  if (path.empty()) return;
  TextFile probe(path.c_str(), TextFile::Read);
  if (!probe) {
    char text[kMessageTextBytes];
    std::snprintf(text, sizeof text, "%s cannot be read.", AttachmentName(path.c_str()));
    TellComposeProblem(dlg, text);
    return;
  }
  probe.close();
  const std::string text = FileText(path.c_str(), kInsertPieceChars);
  WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_INSERT, MPFROMP(text.c_str()), 0);
}
