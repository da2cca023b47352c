// Scripted answers for boxes and dialogs, records of what was shown, and
// user input as a test gives it. Works without a display.
#include "platform/pm/testhook.h"

#include "platform/pm/pm_internal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

// Qt's own entry for shortcut matching, the one its test library uses for
// synthetic keys.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace {

// One queued message box answer. An empty caption matches a box of any caption, and a delayMs of
// -1 comes from the ExpectMessageBox overload that takes no delay.
struct BoxAnswer {
  std::string caption;
  ULONG result;
  int delayMs;
};

// State shared by both halves of this file: the pmtest functions fill the queues and read the
// records, while the pmi functions consume the queues and append to the records. The mutex guards
// every field, so each access takes it first.
struct Scripts {
  std::mutex mutex;
  std::deque<BoxAnswer> boxes;
  std::deque<std::string> files;
  std::deque<pmtest::DialogAnswer> dialogs;
  std::vector<pmtest::ShownBox> shownBoxes;
  std::vector<ULONG> shownDialogs;
  HWND lastPopup = 0;
  std::map<HWND, std::vector<pmtest::WatchedEvent>> watched;
};

// Set while any window is watched, so unwatched sends cost one load.
std::atomic<bool> g_watching{false};

// Allocated on first use and never deleted, so a call made late in the program's exit still finds
// a valid object.
Scripts& S() {
  static auto* s = new Scripts;
  return *s;
}

QWidget* WidgetOf(HWND hwnd) {
  pmi::Window* w = pmi::Find(hwnd);
  return w ? w->rec.widget : nullptr;
}

// Delivers the event synchronously, so the target's handler has finished when this returns. The
// held buttons are the state after the event: a press or double click includes the button, a
// release has none.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& local, Qt::MouseButton button) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                Qt::NoModifier);
  QCoreApplication::sendEvent(target, &e);
}

// The deepest visible widget under a point of `widget`, and the point in it.
QWidget* DeepestAt(QWidget* widget, QPoint* local) {
  QWidget* child = widget->childAt(*local);
  if (!child) return widget;
  *local = child->mapFrom(widget, *local);
  return child;
}

// Searches depth first. An entry that opens a submenu is searched but never matched itself, even
// if it carries the id. The isValid test matters for id 0, because an action without data would
// also convert to 0.
QAction* FindAction(const QList<QAction*>& actions, ULONG id) {
  for (QAction* a : actions) {
    if (a->menu()) {
      if (QAction* inner = FindAction(a->menu()->actions(), id)) return inner;
    } else if (!a->isSeparator() && a->data().isValid() && a->data().toUInt() == id) {
      return a;
    }
  }
  return nullptr;
}

}  // namespace

namespace pmi {

// Takes the oldest answer for this dialog id and leaves the others in their order: with answers
// queued for 10, 20, 10, a take for 20 leaves 10, 10. Returns false with the script untouched when
// none matches.
bool TakeDialogScript(ULONG dialogId, DialogScript* script) {
  std::lock_guard<std::mutex> lock(S().mutex);
  for (auto it = S().dialogs.begin(); it != S().dialogs.end(); ++it) {
    if (it->dialogId != dialogId) continue;
    script->fields = it->fields;
    script->pressId = it->pressId;
    S().dialogs.erase(it);
    return true;
  }
  return false;
}

void NoteDialogShown(ULONG dialogId) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().shownDialogs.push_back(dialogId);
}

// The first entry that fits wins, so an earlier entry with an empty caption is used up before a
// later one that names this caption exactly.
bool TakeMessageBoxScript(const std::string& caption, ULONG* result, int* delayMs) {
  std::lock_guard<std::mutex> lock(S().mutex);
  for (auto it = S().boxes.begin(); it != S().boxes.end(); ++it) {
    if (!it->caption.empty() && it->caption != caption) continue;
    *result = it->result;
    *delayMs = it->delayMs;
    S().boxes.erase(it);
    return true;
  }
  return false;
}

void NoteMessageBox(const std::string& caption, const std::string& text, ULONG style, ULONG result) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().shownBoxes.push_back(pmtest::ShownBox{caption, text, style, result});
}

// Strictly first in, first out. The return value tells whether an answer was queued; an empty path
// is an answer too and still returns true.
bool TakeFileDialogScript(std::string* path) {
  std::lock_guard<std::mutex> lock(S().mutex);
  if (S().files.empty()) return false;
  *path = S().files.front();
  S().files.pop_front();
  return true;
}

// Keeps only the latest handle and is not told when the menu closes, so OpenPopupMenu checks
// visibility when asked.
void NotePopup(HWND menu) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().lastPopup = menu;
}

void NoteWatchedMessage(HWND hwnd, ULONG msg, MPARAM mp1) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(S().mutex);
  // Uses find rather than operator[], so a window nobody watches never gains a record; only
  // WatchWindow creates entries.
  auto it = S().watched.find(hwnd);
  if (it != S().watched.end())
    it->second.push_back(pmtest::WatchedEvent{msg, static_cast<long>(LONGFROMMP(mp1)), {}});
}

void NoteWatchedText(HWND hwnd, const std::string& text) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(S().mutex);
  auto it = S().watched.find(hwnd);
  if (it != S().watched.end()) it->second.push_back(pmtest::WatchedEvent{0, 0, text});
}

}  // namespace pmi

namespace pmtest {

void EnsureApplication() { pmi::EnsureApp(); }

void WatchWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // Creates the entry if it is missing and empties it if it exists. The entry is what makes the
  // Note functions record this window, and g_watching lets them get as far as looking for it.
  S().watched[hwnd].clear();
  g_watching = true;
}

// Returns a copy, so the caller can walk it while further events are being recorded.
std::vector<WatchedEvent> WatchedEvents(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  auto it = S().watched.find(hwnd);
  return it == S().watched.end() ? std::vector<WatchedEvent>{} : it->second;
}

void StopWatching() {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().watched.clear();
  g_watching = false;
}

void ExpectMessageBox(const std::string& caption, ULONG result) {
  ExpectMessageBox(caption, result, -1);
}

void ExpectMessageBox(const std::string& caption, ULONG result, int delayMs) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().boxes.push_back(BoxAnswer{caption, result, delayMs});
}

void ExpectFileDialog(const std::string& path) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().files.push_back(path);
}

void ExpectDialog(DialogAnswer answer) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().dialogs.push_back(std::move(answer));
}

// Clears only the answers and leaves the shown and watched records alone. With two boxes and one
// file path left over it returns 3, which lets a test notice answers that were never asked for.
int ClearExpectations() {
  std::lock_guard<std::mutex> lock(S().mutex);
  const int left = static_cast<int>(S().boxes.size() + S().files.size() + S().dialogs.size());
  S().boxes.clear();
  S().files.clear();
  S().dialogs.clear();
  return left;
}

std::vector<ShownBox> ShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().shownBoxes;
}

std::vector<ULONG> ShownDialogs() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().shownDialogs;
}

void ClearShown() {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().shownBoxes.clear();
  S().shownDialogs.clear();
}

// Tests the condition before running any events, so one that already holds returns at once, even
// with a timeout of 0. Otherwise it runs the loop in slices of about 5 ms and tests again after
// each. The time limit is checked only between slices, so a slow handler can overrun it.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  pmi::EnsureApp();
  QElapsedTimer clock;
  clock.start();
  bool ok = done();
  while (!ok && clock.elapsed() < timeoutMs) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    ok = done();
  }
  return ok;
}

// Unlike RunUntil this does not poll: a helper thread sleeps on the flag while the calling thread
// runs a single event loop.
bool RunUntilFlag(std::atomic<int>& flag, int value, int timeoutMs) {
  pmi::EnsureApp();
  if (flag.load() == value) return true;
  QEventLoop loop;
  std::atomic<bool> stop{false};
  // The waiter sleeps on the flag itself and posts the loop's end to the
  // main thread, so the loop ends the moment the value is stored rather than
  // at the next turn of a polling timer.
  std::thread waiter([&] {
    // A wake only means that the flag changed, so the value is read again each time. Waiting for 0
    // while the flag goes from 2 to 1 wakes the thread once and puts it back to sleep on 1.
    for (int seen = flag.load(); seen != value && !stop.load(); seen = flag.load()) flag.wait(seen);
    // The quit is queued rather than called directly because the loop belongs to another thread.
    // If the value arrives before exec starts, the queued call waits and ends the loop once it
    // runs; a direct quit at that point would be lost.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  stop = true;
  flag.notify_all();
  // The thread refers to the loop, the stop flag and the arguments by reference, so it must be
  // finished before any of them goes out of scope.
  waiter.join();
  // The waiter's quit may still be queued: it goes with the loop.
  return flag.load() == value;
}

void RunFor(int ms) {
  // The condition never holds, so the time limit alone ends the run.
  RunUntil([] { return false; }, ms);
}

void ClickButton2(HWND hwnd, LONG x, LONG y, bool release) {
  pmi::OnMain([&] {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    // PM counts y upwards from the bottom row and Qt counts downwards from the top. In a widget
    // 100 pixels high, PM y 0 becomes Qt y 99 and PM y 99 becomes 0.
    QPoint local(x, widget->height() - 1 - y);
    QWidget* target = DeepestAt(widget, &local);
    SendMouse(target, QEvent::MouseButtonPress, local, Qt::RightButton);
    if (release) SendMouse(target, QEvent::MouseButtonRelease, local, Qt::RightButton);
  });
}

void ClickButton1(HWND hwnd) {
  pmi::OnMain([&] {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    QPoint local(widget->width() / 2, widget->height() / 2);
    // The event is sent straight to a widget, without Qt's own search by position, so the
    // innermost child has to be found here or a container would receive the click.
    QWidget* target = DeepestAt(widget, &local);
    SendMouse(target, QEvent::MouseButtonPress, local, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, local, Qt::LeftButton);
  });
}

std::string ClipboardText() {
  return pmi::OnMain([] { return QApplication::clipboard()->text().toStdString(); });
}

void ClearClipboard() {
  pmi::OnMain([] { QApplication::clipboard()->clear(); });
}

void DoubleClickItem(HWND listBox, LONG index) {
  pmi::OnMain([&] {
    QWidget* widget = WidgetOf(listBox);
    if (!widget) return;
    // The handle's widget may be the item view itself or a container holding one; both are
    // accepted.
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view) view = widget->findChild<QAbstractItemView*>();
    if (!view || !view->model()) return;
    const QModelIndex item = view->model()->index(index, 0);
    if (!item.isValid()) return;
    // Scrolling comes first because visualRect is in viewport coordinates, and an item out of view
    // would give a point outside the viewport.
    view->scrollTo(item);
    const QPoint at = view->visualRect(item).center();
    QWidget* port = view->viewport();
    // The same four events a real double click produces. They go to the viewport, since that is
    // the widget in which an item view receives its mouse input.
    SendMouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    SendMouse(port, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  });
}

void PressKey(HWND hwnd, int qtKey, int qtModifiers, const std::string& text) {
  pmi::OnMain([&] {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    // Shortcuts only match in the active window, as for a user's key.
    QWidget* top = widget->window();
    if (QApplication::activeWindow() != top) {
      top->activateWindow();
      // Activation is only a request to the window system, so the loop runs until it takes effect.
      // After 500 ms the key is sent anyway.
      RunUntil([top] { return QApplication::activeWindow() == top; }, 500);
    }
    widget->setFocus(Qt::OtherFocusReason);
    const auto mods = Qt::KeyboardModifiers(qtModifiers);
    const QString qtext = QString::fromUtf8(text.c_str());
    // Shortcuts get the first chance. When one takes the key, the widget must not see it as well,
    // or a single key press would act twice.
    if (qt_sendShortcutOverrideEvent(widget, 0, qtKey, mods, qtext, false, 1)) return;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, qtext);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, qtext);
    QCoreApplication::sendEvent(widget, &release);
  });
}

std::vector<SIZEL> NotebookTabSizes(HWND notebook) {
  return pmi::OnMain([&]() -> std::vector<SIZEL> {
    std::vector<SIZEL> sizes;
    QWidget* widget = WidgetOf(notebook);
    QTabBar* bar = widget ? widget->findChild<QTabBar*>() : nullptr;
    if (!bar) return sizes;
    // Tab sizes depend on the style and font, which a widget that was never shown may not have
    // applied yet.
    bar->ensurePolished();
    for (int i = 0; i < bar->count(); ++i) sizes.push_back(SIZEL{bar->tabRect(i).width(), bar->tabRect(i).height()});
    return sizes;
  });
}

HWND OpenPopupMenu() {
  return pmi::OnMain([&]() -> HWND {
    HWND last;
    {
      // The lock covers only the read of the handle and is released before the window lookup.
      std::lock_guard<std::mutex> lock(S().mutex);
      last = S().lastPopup;
    }
    QWidget* widget = WidgetOf(last);
    return widget && widget->isVisible() ? last : 0;
  });
}

bool ChooseMenuItem(HWND frameOrMenu, ULONG id) {
  return pmi::OnMain([&]() -> bool {
    pmi::Window* w = pmi::Find(frameOrMenu);
    // A frame or dialog leads to its menu window; any other handle must already be a menu. A frame
    // without a menu finds nothing here and the call returns false.
    if (w && (w->kind == pmi::Kind::Frame || w->kind == pmi::Kind::Dialog)) w = pmi::Find(w->menu);
    if (!w || w->kind != pmi::Kind::Menu || !w->rec.widget) return false;
    QAction* action = FindAction(w->rec.widget->actions(), id);
    if (!action || !action->isEnabled()) return false;
    // The pop-up closes before the action fires, so the command's handler does not run with the
    // menu still on screen.
    if (auto* popup = qobject_cast<QMenu*>(w->rec.widget)) popup->hide();
    action->trigger();
    return true;
  });
}

}  // namespace pmtest
