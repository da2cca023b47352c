// Shared inside the window-system layer: the window table, the main-thread
// rule, and the pieces the layer's files hand each other. Not for use above
// platform/.
#pragma once
#include "platform/pm/control.h"
#include "platform/pm/resource.h"

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <QRegion>
#include <QString>
#include <QThread>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class QEventLoop;

namespace pmi {

enum class Kind {
  Client,   // a window of a registered class (has a procedure)
  Control,  // a built-in control
  Frame,    // a standard frame
  Dialog,   // a dialog (has a procedure)
  Menu,     // a menu bar or pop-up menu
};

// A modal run of a dialog, shared by the loop that waits and WinDismissDlg.
struct DialogRun {
  QEventLoop* loop = nullptr;
  bool dismissed = false;
  ULONG result = DID_ERROR;
};

struct Window {
  WindowRec rec;
  Kind kind = Kind::Control;
  bool visible = false;   // WS_VISIBLE as the program set it
  bool managed = false;   // placed by the frame's layout, not by its PM rectangle
  bool backed = false;    // shows a backing image (a window of our own widget)
  std::map<ULONG, std::string> presParams;
  // Backing image of windows with a procedure: what the screen shows.
  QImage image;
  bool needsPaint = true;        // the next paint event sends WM_PAINT
  LONG sizedCx = 0, sizedCy = 0; // size last reported with WM_SIZE
  // Dialogs.
  ULONG dialogId = 0;
  std::shared_ptr<DialogRun> run;
  // Frames.
  HWND client = 0;
  HWND menu = 0;
};

// ------------------------------------------------------------ threads
inline bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
inline bool HaveApplication() { return QCoreApplication::instance() != nullptr; }

// Runs `f` on the main thread and returns its result: directly when called
// there, otherwise as a blocking queued call (the main thread never waits
// for a worker, so this cannot deadlock). Without an application it
// returns a default value.
template <class F>
auto OnMain(F&& f) -> decltype(f()) {
  using R = decltype(f());
  if (OnMainThread()) return f();
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return R();
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(app, [&f] { f(); }, Qt::BlockingQueuedConnection);
  } else {
    R result{};
    QMetaObject::invokeMethod(app, [&f, &result] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

// ------------------------------------------------------------ modal loops
// A nested loop (a dialog, a message box, a file dialog) registers how to
// end it for as long as it runs. WM_QUIT ends every registered loop, as a
// quit ends a modal loop in PM: otherwise a box left open behind another
// window would keep the program alive after Exit had already done its
// shutdown work.
class ModalScope {
 public:
  explicit ModalScope(std::function<void()> end);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  std::function<void()> end_;
};

// ------------------------------------------------------------ the table
// All of these run on the main thread.
Window* Find(HWND hwnd);
Window* FindByWidget(const QWidget* widget);
// Makes a record with a fresh handle (never reused), in the table.
Window& NewRecord(Kind kind, const std::string& className, HWND parent, HWND owner, ULONG id,
                  ULONG style, const std::string& text);
// Connects `widget` to the record: lookup by widget, resize and paint
// handling, removal when Qt deletes it.
void AttachWidget(Window& w, QWidget* widget);
// Children of `parent` in creation order.
std::vector<HWND> ChildrenOf(HWND parent);
// Thread-safe: is the handle a live window (cheap check before a send).
bool IsLive(HWND hwnd);
// The widget children of `parent` go into (nullptr for the desktop).
QWidget* ParentWidget(HWND parent);
bool IsDesktop(HWND hwnd);
// Creates a window of a registered class or a built-in control without
// sending WM_CREATE; returns 0 for an unknown class.
HWND CreateWindowNoCreateMsg(HWND parent, const char* className, const char* text, ULONG style,
                             LONG x, LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind,
                             ULONG id);
// Calls the window's procedure or control handler (main thread).
MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Creates the application object and the poster when there are none.
void EnsureApp();

// ------------------------------------------------------------ geometry
// Re-applies the stored PM rectangle of `w` to its widget.
void ApplyGeometry(Window& w);
void ApplyChildren(HWND parent);
LONG ScreenHeight();
LONG ScreenWidth();
// PM point in a window (or the desktop) to Qt global coordinates and back.
bool PmToGlobal(HWND hwnd, LONG x, LONG y, QPoint* global);
bool GlobalToPm(HWND hwnd, const QPoint& global, LONG* x, LONG* y);
// Widget-local Qt point to the PM point of that widget.
inline POINTL LocalToPm(const QWidget* widget, const QPoint& p) {
  return POINTL{p.x(), widget->height() - 1 - p.y()};
}

// ------------------------------------------------------------ drawing
// Makes sure the backing image matches the widget's size.
void EnsureImage(Window& w);
// The paint event of a window with a procedure: shows `region` of its image.
void PaintWindow(Window& w, QWidget* widget, const QRegion& region);
QColor ColorOf(LONG colorIndex);

// ------------------------------------------------------------ menus
// Builds a menu window from a template: a menu bar when `bar` is given,
// otherwise a pop-up menu. Commands go to the record's owner.
// Alt+letter accelerators of a frame take precedence over the menu bar's
// mnemonics: `reservedAlt` lists the letters whose titles get none.
HWND BuildMenu(const MenuTemplate& tpl, HWND parent, HWND owner, QWidget* bar,
               const std::string& reservedAlt = {});
// Widget of a new window of our own (registered classes, dialog pages).
QWidget* NewClientWidget(QWidget* parent);

// ------------------------------------------------------------ resources
const StringResource* FindString(ULONG id);
const BitmapResource* FindBitmap(ULONG id);

// ------------------------------------------------------------ text
// Bytes as the program gives them: UTF-8 when valid, Latin-1 otherwise.
QString ToQt(const std::string& bytes);
std::string FromQt(const QString& text);
LONG CopyOut(const std::string& text, LONG bufferSize, char* buffer);
// "~" marks the mnemonic; Qt wants "&", and a literal "&" doubled.
QString Mnemonic(const std::string& text);

// ------------------------------------------------------------ test hook
struct DialogScript {
  std::vector<std::pair<ULONG, std::string>> fields;
  ULONG pressId = 0;
};
bool TakeDialogScript(ULONG dialogId, DialogScript* script);
void NoteDialogShown(ULONG dialogId);
// A scripted message box answer: found says whether one was waiting;
// delayMs < 0 answers at once without showing.
bool TakeMessageBoxScript(const std::string& caption, ULONG* result, int* delayMs);
void NoteMessageBox(const std::string& caption, const std::string& text, ULONG style, ULONG result);
bool TakeFileDialogScript(std::string* path);
void NotePopup(HWND menu);
// Records what reaches a window a test watches (main thread only).
void NoteWatchedMessage(HWND hwnd, ULONG msg, MPARAM mp1);
void NoteWatchedText(HWND hwnd, const std::string& text);

}  // namespace pmi
