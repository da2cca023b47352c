// The standard file dialog: open or save as, with a title and an initial
// name; the full path comes back in the caller's structure.
#include "platform/pm/pm_internal.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// What WinFileDlg returns for a dialog that has already ended: not a window
// of the table, but not the failure value either.
constexpr HWND kEndedDialog = 0xfffffff0;

QWidget* OwnerWidget(HWND parent, HWND owner) {
  for (HWND h : {owner, parent}) {
    if (pmi::IsDesktop(h)) continue;
    pmi::Window* w = pmi::Find(h);
    if (w && w->rec.widget) return w->rec.widget->window();
  }
  return nullptr;
}

std::string AskUser(QWidget* ownerWidget, const FILEDLG& fd) {
  const bool save = fd.fl & FDS_SAVEAS_DIALOG;
  QFileDialog dialog(ownerWidget, pmi::ToQt(fd.pszTitle ? fd.pszTitle : ""));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The program asks its own question about a file that exists.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (fd.pszOKButton) dialog.setLabelText(QFileDialog::Accept, pmi::ToQt(fd.pszOKButton));
  const QString initial = pmi::ToQt(fd.szFullFile);
  if (!initial.isEmpty()) {
    const QFileInfo info(initial);
    if (info.fileName().contains(u'*') || info.fileName().contains(u'?')) {
      dialog.setDirectory(info.path());
      dialog.setNameFilter(info.fileName());
    } else {
      if (info.path() != QLatin1String(".")) dialog.setDirectory(info.path());
      dialog.selectFile(info.fileName());
    }
  }
  if (ownerWidget) dialog.setWindowModality(Qt::WindowModal);
  int answer = QDialog::Rejected;
  {
    // A quit while the dialog is open cancels it.
    const pmi::ModalScope scope([&dialog] { dialog.reject(); });
    answer = dialog.exec();
  }
  if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return pmi::FromQt(dialog.selectedFiles().first());
}

}  // namespace

HWND WinFileDlg(HWND parent, HWND owner, FILEDLG* fd) {
  if (!fd) return 0;
  return pmi::OnMain([&]() -> HWND {
    std::string path;
    if (!pmi::TakeFileDialogScript(&path)) path = AskUser(OwnerWidget(parent, owner), *fd);
    // A path that does not fit is refused rather than cut into another name.
    if (path.empty() || path.size() >= sizeof fd->szFullFile) {
      fd->lReturn = DID_CANCEL;
      return kEndedDialog;
    }
    pmi::CopyOut(path, sizeof fd->szFullFile, fd->szFullFile);
    fd->lReturn = DID_OK;
    return kEndedDialog;
  });
}
