// Saving the current article - head.txt, then article.txt - to a file the
// user names. An existing file gets the article appended or is overwritten,
// in both cases behind a dashed separator.
#include <cstring>

#include "app/command_handlers.h"
#include "articles/article_worker.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "resources/article_action_ids.h"
#include "resources/resource_ids.h"

namespace {

constexpr const char* kSaveDialogTitle = "Save Message";
constexpr const char* kProposedName = "message.txt";
constexpr const char* kSavedCaption = "File Saved";
constexpr const char* kNotSavedCaption = "Error, File Not Saved";
// An empty line, then 57 dashes: what stands before a copy added to a file
// that existed.
constexpr const char* kSeparator = "\n---------------------------------------------------------\n";
// The longest line written whole; a longer one goes out in pieces of this
// length, each a line of its own.
constexpr int kNewFileLineChars = 999;
constexpr int kExistingFileLineChars = 1499;

enum class Course { Append, Overwrite, Cancel };

// A piece that only carries the line end of a longer line cut before it is
// that line's end, not an empty line of its own.
bool IsLineEndOnly(const char* piece) {
  return std::strcmp(piece, "\n") == 0 || std::strcmp(piece, "\r\n") == 0;
}

// Copies `source` into `target` in lines of at most `lineChars`, each cut at
// its first carriage return and ended by one line feed. A missing source
// copies nothing.
void CopyLines(TextFile& target, const char* source, int lineChars) {
  TextFile in(source, TextFile::Read);
  if (!in) return;
  char piece[kExistingFileLineChars + 1];
  bool continues = false;  // the last piece ended without its line end
  while (in.gets(piece, lineChars + 1)) {
    const bool ended = std::strchr(piece, '\n') != nullptr;
    if (continues && IsLineEndOnly(piece)) {
      continues = false;
      continue;
    }
    continues = !ended;
    piece[std::strcspn(piece, "\r\n")] = '\0';
    target.puts(piece);
    target.puts("\n");
  }
}

bool WriteArticle(TextFile& target, int lineChars) {
  CopyLines(target, kHeadFileName, lineChars);
  CopyLines(target, kArticleFileName, lineChars);
  return target.close();
}

MRESULT FileExistsDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND: {
      const ULONG id = static_cast<USHORT>(SHORT1FROMMP(mp1));
      const bool known = id == DID_FILE_EXISTS_APPEND || id == DID_FILE_EXISTS_OVERWRITE;
      WinDismissDlg(dlg, known ? id : DID_FILE_EXISTS_CANCEL);
      return 0;
    }
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

Course AskFileExists(HWND hwndMain) {
  switch (WinDlgBox(HWND_DESKTOP, hwndMain, FileExistsDlgProc, NULLHANDLE, DLG_FILE_EXISTS, nullptr)) {
    case DID_FILE_EXISTS_APPEND: return Course::Append;
    case DID_FILE_EXISTS_OVERWRITE: return Course::Overwrite;
    default: return Course::Cancel;
  }
}

bool SaveToNewFile(const char* name) {
  if (!OsFileExists(kHeadFileName)) return false;
  TextFile out(name, TextFile::Write);
  return out && WriteArticle(out, kNewFileLineChars);
}

bool SaveToExistingFile(HWND hwndMain, const char* name) {
  const Course course = AskFileExists(hwndMain);
  if (course == Course::Cancel || !OsFileExists(kHeadFileName)) return false;
  TextFile out(name, course == Course::Append ? TextFile::Append : TextFile::Write);
  if (!out) return false;
  out.puts(kSeparator);
  return WriteArticle(out, kExistingFileLineChars);
}

}  // namespace

void SaveCurrentArticle(HWND hwndMain) {
  FILEDLG dialog;
  dialog.fl = FDS_SAVEAS_DIALOG | FDS_CENTER | FDS_ENABLEFILELB;
  dialog.pszTitle = kSaveDialogTitle;
  std::strcpy(dialog.szFullFile, kProposedName);
  if (!WinFileDlg(HWND_DESKTOP, hwndMain, &dialog) || dialog.lReturn != DID_OK) return;
  const char* name = dialog.szFullFile;
  const bool saved = OsFileExists(name) ? SaveToExistingFile(hwndMain, name) : SaveToNewFile(name);
  WinMessageBox(HWND_DESKTOP, hwndMain, name, saved ? kSavedCaption : kNotSavedCaption, 0,
                MB_OK | (saved ? MB_INFORMATION : MB_ERROR));
}
