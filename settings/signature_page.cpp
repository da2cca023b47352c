// The User page: the signature in an editor, loaded from tidewell.sig and
// written back to it on UM_SAVEPAGE.
#include <cstring>

#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "resources/settings_ids.h"
#include "settings/settings_notebook.h"

namespace {

// The file is read in pieces of at most 255 characters and the editor's text
// taken out in pieces of at most 512 bytes.
constexpr int kReadPieceBytes = 256;
constexpr ULONG kExportPieceBytes = 512;

// Each line of the file goes into the editor once, whether it ended in a line
// feed or in a carriage return and a line feed; the pieces of a longer line
// join up again.
void LoadSignature(HWND editor) {
  TextFile in(kSignatureFileName, TextFile::Read);
  if (!in) return;
  char piece[kReadPieceBytes];
  WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPFROMP(piece), MPFROMLONG(sizeof piece));
  IPT end = -1;
  while (in.gets(piece, sizeof piece)) {
    std::size_t n = std::strlen(piece);
    if (n >= 2 && piece[n - 2] == '\r' && piece[n - 1] == '\n') {
      piece[n - 2] = '\n';
      piece[--n] = '\0';
    }
    WinSendMsg(editor, MLM_IMPORT, MPFROMP(&end), MPFROMLONG(static_cast<LONG>(n)));
  }
}

// The editor's whole text; its line breaks become the file's CR LF.
bool WriteSignature(HWND editor) {
  TextFileRewrite out(kSignatureFileName);
  if (!out) return false;
  char piece[kExportPieceBytes + 1];
  WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPFROMP(piece), MPFROMLONG(kExportPieceBytes));
  IPT at = 0;
  ULONG left = ULONGFROMMP(WinSendMsg(editor, MLM_QUERYTEXTLENGTH, 0, 0));
  while (left > 0) {
    const LONG bytes = LONGFROMMR(WinSendMsg(editor, MLM_EXPORT, MPFROMP(&at), MPFROMP(&left)));
    if (bytes <= 0) break;
    // The editor gives its line breaks as CR LF; the text file writes CR LF
    // for each line end itself.
    std::size_t n = 0;
    for (LONG i = 0; i < bytes; ++i)
      if (!(piece[i] == '\r' && i + 1 < bytes && piece[i + 1] == '\n')) piece[n++] = piece[i];
    out.file().write(piece, n);
  }
  return out.commit();
}

void InitUserPage(HWND page) {
  const HWND editor = WinWindowFromID(page, DID_USER_SIGNATURE);
  WinSendMsg(editor, MLM_SETWRAP, MPFROMLONG(FALSE), 0);
  LoadSignature(editor);
}

void SaveUserPage(HWND page) {
  if (!WriteSignature(WinWindowFromID(page, DID_USER_SIGNATURE))) ReportFileNotSaved(page, kSignatureFileName);
}

}  // namespace

MRESULT UserPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitUserPage(page); return 0;
    case UM_SAVEPAGE: SaveUserPage(page); return 0;
    case WM_COMMAND: return 0;
  }
  return WinDefDlgProc(page, msg, mp1, mp2);
}
