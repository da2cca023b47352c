// Threads, the message loop, sent and posted messages, and window texts.
//
// Only the main thread runs a loop. A posted message becomes an event on
// one receiver, so messages posted from any thread are handled in the order
// they were posted; a sent message from a worker runs on the main thread
// while the worker waits, and is answered in nested loops (modal dialogs,
// message boxes) as well.
#include "platform/pm/pm_internal.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <vector>

namespace {

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent {
 public:
  PostedMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
      : QEvent(kPostedMessage), hwnd(hwnd), msg(msg), mp1(mp1), mp2(mp2) {}
  HWND hwnd;
  ULONG msg;
  MPARAM mp1, mp2;
};

QEventLoop* g_mainLoop = nullptr;
bool g_quitPending = false;

// How to end each nested loop now running, innermost last (main thread).
std::vector<std::function<void()>*>& ModalEnders() {
  static std::vector<std::function<void()>*> enders;
  return enders;
}

// Ends every nested loop now running; each returns as if cancelled.
void EndModalLoops() {
  const std::vector<std::function<void()>*> running = ModalEnders();
  for (auto it = running.rbegin(); it != running.rend(); ++it) (**it)();
}

class Poster : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kPostedMessage) return QObject::event(e);
    auto* m = static_cast<PostedMessage*>(e);
    if (m->msg == WM_QUIT) {
      g_quitPending = true;
      EndModalLoops();
      if (g_mainLoop) g_mainLoop->quit();
    } else {
      pmi::Dispatch(m->hwnd, m->msg, m->mp1, m->mp2);
    }
    return true;
  }
};

std::atomic<Poster*> g_poster{nullptr};
std::atomic<ULONG> g_nextHab{2};

}  // namespace

namespace pmi {

// Nested loops end innermost first, so the scopes leave in that order.
ModalScope::ModalScope(std::function<void()> end) : end_(std::move(end)) { ModalEnders().push_back(&end_); }

ModalScope::~ModalScope() { ModalEnders().pop_back(); }

void EnsureApp() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "tidewell";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Qt's raster engine splits every fill more than about a hundred rows
    // tall (a scroll bar's groove, a frame's sides) over the global thread
    // pool and waits for the parts. Waking a thread per part costs more
    // than such fills take, and on a busy machine the paint then waits for
    // threads to be scheduled; one helper takes all the parts in turn.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
  }
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    app->setQuitOnLastWindowClosed(false);
  if (!g_poster.load() && OnMainThread()) g_poster.store(new Poster);
}

}  // namespace pmi

// ---------------------------------------------------------------- threads

HAB WinInitialize(ULONG) {
  // The first thread to initialise owns the windows and runs the loop.
  if (!pmi::HaveApplication()) {
    pmi::EnsureApp();
    return 1;
  }
  if (pmi::OnMainThread()) {
    pmi::EnsureApp();
    return 1;
  }
  return g_nextHab.fetch_add(1);
}

BOOL WinTerminate(HAB) { return TRUE; }
HMQ WinCreateMsgQueue(HAB hab, LONG) { return hab ? hab : 1; }
BOOL WinDestroyMsgQueue(HMQ) { return TRUE; }

// ---------------------------------------------------------------- messages

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Poster* poster = g_poster.load();
  if (!poster) return FALSE;
  if (msg != WM_QUIT && !pmi::IsLive(hwnd)) return FALSE;
  QCoreApplication::postEvent(poster, new PostedMessage(hwnd, msg, mp1, mp2));
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // A worker must not block on a window that is gone.
  if (!pmi::IsLive(hwnd)) return 0;
  return pmi::OnMain([&]() -> MRESULT {
    pmi::NoteWatchedMessage(hwnd, msg, mp1);
    return pmi::Dispatch(hwnd, msg, mp1, mp2);
  });
}

BOOL WinGetMsg(HAB, QMSG* msg, HWND, ULONG, ULONG) {
  // Qt's loop dispatches everything itself; the PM loop above only has to
  // learn when WM_QUIT came.
  if (!pmi::OnMainThread()) return FALSE;
  if (!g_quitPending) {
    QEventLoop loop;
    QEventLoop* outer = g_mainLoop;
    g_mainLoop = &loop;
    loop.exec();
    g_mainLoop = outer;
  }
  g_quitPending = false;
  if (msg) *msg = QMSG{0, WM_QUIT, 0, 0, 0, {0, 0}};
  return FALSE;
}

MRESULT WinDispatchMsg(HAB, QMSG* msg) {
  if (!msg || msg->msg == WM_NULL) return 0;
  return WinSendMsg(msg->hwnd, msg->msg, msg->mp1, msg->mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
  switch (msg) {
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
    case WM_ERASEBACKGROUND: return FALSE;
    default: return 0;
  }
}

MRESULT WinSendDlgItemMsg(HWND dlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return pmi::OnMain([&]() -> MRESULT {
    const HWND item = WinWindowFromID(dlg, id);
    return item ? pmi::Dispatch(item, msg, mp1, mp2) : 0;
  });
}

MRESULT PmNotifyOwner(WindowRec& w, USHORT code, MPARAM mp2) {
  const HWND owner = w.owner ? w.owner : w.parent;
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(SHORT(w.id), SHORT(code)), mp2);
}

void PmPostCommand(HWND owner, ULONG id, USHORT source) {
  WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(SHORT(id)), MPFROM2SHORT(SHORT(source), TRUE));
}

// ---------------------------------------------------------------- text

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  if (!pmi::IsLive(hwnd)) return FALSE;
  const std::string value = text ? text : "";
  return pmi::OnMain([&]() -> BOOL {
    pmi::Window* w = pmi::Find(hwnd);
    if (!w) return FALSE;
    pmi::NoteWatchedText(hwnd, value);
    w->rec.text = value;
    if (w->rec.control && w->rec.control->setText) {
      w->rec.control->setText(w->rec, value);
    } else if (w->rec.widget && w->rec.widget->isWindow()) {
      w->rec.widget->setWindowTitle(pmi::ToQt(value));
    }
    return TRUE;
  });
}

BOOL WinPostWindowText(HWND hwnd, PCSZ text) {
  if (!pmi::IsLive(hwnd)) return FALSE;
  if (pmi::OnMainThread()) return WinSetWindowText(hwnd, text);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return FALSE;
  // Queued on the application object like the sent calls, so it keeps its
  // place among them and among posted messages.
  QMetaObject::invokeMethod(
      app, [hwnd, value = std::string(text ? text : "")] { WinSetWindowText(hwnd, value.c_str()); },
      Qt::QueuedConnection);
  return TRUE;
}

namespace {
std::string TextOf(HWND hwnd) {
  return pmi::OnMain([&]() -> std::string {
    pmi::Window* w = pmi::Find(hwnd);
    if (!w) return {};
    if (w->rec.control && w->rec.control->getText) return w->rec.control->getText(w->rec);
    return w->rec.text;
  });
}
}  // namespace

LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, char* buffer) {
  if (buffer && bufferSize > 0) buffer[0] = '\0';
  if (!pmi::IsLive(hwnd)) return 0;
  return pmi::CopyOut(TextOf(hwnd), bufferSize, buffer);
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  if (!pmi::IsLive(hwnd)) return 0;
  return static_cast<LONG>(TextOf(hwnd).size());
}

BOOL WinSetDlgItemText(HWND dlg, ULONG id, PCSZ text) {
  const HWND item = WinWindowFromID(dlg, id);
  return item ? WinSetWindowText(item, text) : FALSE;
}

ULONG WinQueryDlgItemText(HWND dlg, ULONG id, LONG bufferSize, char* buffer) {
  if (buffer && bufferSize > 0) buffer[0] = '\0';
  const HWND item = WinWindowFromID(dlg, id);
  return item ? static_cast<ULONG>(WinQueryWindowText(item, bufferSize, buffer)) : 0;
}
