// Dialogs from resource templates, modal and modeless.
//
// A modal dialog runs a nested loop until WinDismissDlg. With an owner
// window the owner is blocked meanwhile (window-modal); with the desktop as
// owner nothing else is. Either way the loop keeps dispatching, so worker
// messages reach other windows while the dialog is open.
#include "platform/pm/pm_internal.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>

#include <cstring>

namespace {

using pmi::Kind;
using pmi::Window;

// The push button Enter presses: the one with BS_DEFAULT that can be used.
HWND DefaultButton(HWND dlg) {
  // Takes the first match in child order and skips a disabled one; with none the result is 0 and
  // Enter does nothing.
  for (HWND h : pmi::ChildrenOf(dlg)) {
    Window* c = pmi::Find(h);
    if (!c || c->rec.className != WC_BUTTON) continue;
    if ((c->rec.style & BS_PRIMARYSTYLES) != BS_PUSHBUTTON || !(c->rec.style & BS_DEFAULT)) continue;
    if (c->rec.widget && c->rec.widget->isEnabled()) return h;
  }
  return 0;
}

// Keys and the close button become messages to the dialog procedure, which decides what happens.
// QDialog's own handling would close the dialog directly.
class PmDialog : public QDialog {
 public:
  explicit PmDialog(QWidget* parent) : QDialog(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    Window* w = pmi::FindByWidget(this);
    if (!w) return QWidget::keyPressEvent(e);
    const HWND hwnd = w->rec.hwnd;
    switch (e->key()) {
      case Qt::Key_Escape:
        e->accept();
        WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(SHORT(DID_CANCEL)), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        e->accept();
        if (Window* b = pmi::Find(DefaultButton(hwnd)))
          WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(SHORT(b->rec.id)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return;
      default:
        // Goes past QDialog to QWidget, because QDialog has key handling of its own.
        QWidget::keyPressEvent(e);
    }
  }
  // The frame's close command; default processing turns it into WM_CLOSE.
  void closeEvent(QCloseEvent* e) override {
    // Refuses Qt's close, which would hide the dialog without a result being set. By default the
    // chain is SC_CLOSE, WM_CLOSE, a posted DID_CANCEL command, then WinDismissDlg.
    e->ignore();
    if (Window* w = pmi::FindByWidget(this))
      pmi::Dispatch(w->rec.hwnd, WM_SYSCOMMAND, MPFROMSHORT(SHORT(SC_CLOSE)), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }
};

bool IsCheckStyle(ULONG style) {
  switch (style & BS_PRIMARYSTYLES) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
    case BS_3STATE: case BS_AUTO3STATE: return true;
    default: return false;
  }
}

// A test's scripted answer: fill the fields, then press the button.
void ApplyScript(HWND dlg, const pmi::DialogScript& script) {
  // Fields whose id the dialog lacks are skipped. For check and radio buttons "1" means 1, "2"
  // means 2 and any other value 0.
  for (const auto& [id, value] : script.fields) {
    const HWND item = WinWindowFromID(dlg, id);
    Window* c = pmi::Find(item);
    if (!c) continue;
    if (c->rec.className == WC_BUTTON && IsCheckStyle(c->rec.style))
      pmi::Dispatch(item, BM_SETCHECK, value == "2" ? 2 : value == "1" ? 1 : 0, 0);
    else
      WinSetWindowText(item, value.c_str());
  }
  // The press is posted, so LoadDialog finishes first and the answer arrives like a user's.
  if (script.pressId == SC_CLOSE)
    WinPostMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SHORT(SC_CLOSE)), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  else if (script.pressId)
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(SHORT(script.pressId)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
}

// Builds the record, the widget and the controls, then sends WM_INITDLG. Gives 0 when the template
// is unknown or the procedure destroyed the dialog during WM_INITDLG.
HWND LoadDialog(HWND parent, HWND owner, PFNWP proc, ULONG id, void* createParams, bool modal) {
  const DialogTemplate* tpl = PmFindDialog(id);
  if (!tpl) return 0;
  const bool topLevel = pmi::IsDesktop(parent);
  Window& d = pmi::NewRecord(Kind::Dialog, WC_FRAME, parent, owner, id, tpl->style,
                             tpl->title ? tpl->title : "");
  d.rec.proc = proc ? proc : WinDefDlgProc;
  d.dialogId = id;
  // Shared, so WinProcessDlg can still read the result if the window record goes away while its
  // loop runs.
  d.run = std::make_shared<pmi::DialogRun>();
  const HWND hwnd = d.rec.hwnd;
  QWidget* widget = nullptr;
  if (topLevel) {
    Window* o = pmi::IsDesktop(owner) ? nullptr : pmi::Find(owner);
    // Window modality works on top-level windows, so an owner that is a control is replaced by the
    // window holding it.
    QWidget* ownerTop = (o && o->rec.widget) ? o->rec.widget->window() : nullptr;
    auto* dialog = new PmDialog(ownerTop);
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                            Qt::CustomizeWindowHint;
    dialog->setWindowFlags(flags);
    dialog->setWindowTitle(pmi::ToQt(d.rec.text));
    if (modal && ownerTop) dialog->setWindowModality(Qt::WindowModal);
    if (tpl->style & FCF_SIZEBORDER) dialog->resize(tpl->cx, tpl->cy);
    else dialog->setFixedSize(tpl->cx, tpl->cy);
    widget = dialog;
    d.managed = true;
  } else {
    // A page of a notebook or a pane of another window.
    widget = pmi::NewClientWidget(pmi::ParentWidget(parent));
    d.backed = true;
    d.visible = true;
    d.rec.cx = tpl->cx;
    d.rec.cy = tpl->cy;
  }
  pmi::AttachWidget(d, widget);
  if (!topLevel) pmi::ApplyGeometry(d);

  for (const DialogControl& c : tpl->controls) {
    const HWND item = pmi::CreateWindowNoCreateMsg(hwnd, c.className, c.text, c.style, c.x, c.y,
                                                   c.cx, c.cy, hwnd, HWND_TOP, c.id);
    // Creation above sends no WM_CREATE, so client windows get theirs here.
    if (item && pmi::Find(item) && pmi::Find(item)->kind == Kind::Client)
      pmi::Dispatch(item, WM_CREATE, 0, 0);
    if (item && c.font) WinSetPresParam(item, PP_FONTNAMESIZE, ULONG(std::strlen(c.font) + 1), c.font);
  }
  // Sent after the controls exist, so the procedure can fill them in.
  pmi::Dispatch(hwnd, WM_INITDLG, 0, MPFROMP(createParams));
  if (!pmi::Find(hwnd)) return 0;
  pmi::NoteDialogShown(id);
  pmi::DialogScript script;
  // Comes after WM_INITDLG so that scripted values replace those the procedure set.
  if (pmi::TakeDialogScript(id, &script)) ApplyScript(hwnd, script);
  return hwnd;
}

void Show(HWND dlg) {
  Window* w = pmi::Find(dlg);
  // A procedure may dismiss its dialog during WM_INITDLG; it must not appear afterwards.
  if (!w || !w->rec.widget || (w->run && w->run->dismissed)) return;
  if (w->rec.widget->isWindow()) {
    w->visible = true;
    w->rec.widget->show();
    w->rec.widget->raise();
    w->rec.widget->activateWindow();
  } else {
    w->visible = true;
    pmi::ApplyGeometry(*w);
  }
}

}  // namespace

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dlgProc, HMODULE, ULONG id, void* createParams) {
  return pmi::OnMain([&]() -> HWND {
    const HWND dlg = LoadDialog(parent, owner, dlgProc, id, createParams, false);
    Show(dlg);
    return dlg;
  });
}

ULONG WinProcessDlg(HWND dlg) {
  return pmi::OnMain([&]() -> ULONG {
    Window* w = pmi::Find(dlg);
    if (!w || w->kind != Kind::Dialog) return DID_ERROR;
    std::shared_ptr<pmi::DialogRun> run = w->run;
    if (!run->dismissed) {
      Show(dlg);
      QEventLoop loop;
      run->loop = &loop;
      {
        // A quit while the dialog runs ends it as cancelled.
        const pmi::ModalScope scope([&run, &loop] {
          run->result = DID_CANCEL;
          loop.quit();
        });
        // Checked again because showing the dialog may have dismissed it: a quit() before exec()
        // is lost, and the loop would go on waiting for another.
        if (!run->dismissed) loop.exec();
      }
      // loop is a local, so the pointer must be cleared before a later WinDismissDlg could use it.
      run->loop = nullptr;
    }
    run->dismissed = false;  // the dialog may be processed again
    return run->result;
  });
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE, ULONG id, void* createParams) {
  return pmi::OnMain([&]() -> ULONG {
    const HWND dlg = LoadDialog(parent, owner, dlgProc, id, createParams, true);
    if (!dlg) return DID_ERROR;
    const ULONG result = WinProcessDlg(dlg);
    // WinDismissDlg only hides the dialog, so the window is destroyed here.
    WinDestroyWindow(dlg);
    return result;
  });
}

// Hides the dialog and records the result without destroying it. With a loop running, quit() lets
// WinProcessDlg return; for a modeless dialog loop is null, and a later WinProcessDlg would return
// this result at once.
BOOL WinDismissDlg(HWND dlg, ULONG result) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(dlg);
    if (!w || w->kind != Kind::Dialog || !w->run) return FALSE;
    w->run->dismissed = true;
    w->run->result = result;
    w->visible = false;
    if (w->rec.widget) w->rec.widget->hide();
    if (w->run->loop) w->run->loop->quit();
    return TRUE;
  });
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return FALSE;
    // Any command left to the default dismisses the dialog with its id as result, so a procedure
    // must itself handle commands meant to keep it open.
    case WM_COMMAND: WinDismissDlg(hwnd, static_cast<USHORT>(SHORT1FROMMP(mp1))); return 0;
    case WM_SYSCOMMAND:
      return SHORT1FROMMP(mp1) == SHORT(SC_CLOSE) ? pmi::Dispatch(hwnd, WM_CLOSE, 0, 0) : 0;
    case WM_CLOSE:
      // Closing thus looks to the procedure like Cancel, and it can refuse by handling WM_COMMAND
      // itself.
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(SHORT(DID_CANCEL)), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
