// The window table: handles, records, classes, creation and destruction.
// Handles are never reused, so a stale handle a worker still holds finds
// nothing instead of somebody else's window.
#include "platform/pm/pm_internal.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QResizeEvent>

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace pmi {
// DropRecord calls this when the record has already left the table, so Find no longer knows the
// handle it is given.
void ForgetPresentationSpaces(HWND hwnd);   // drawing.cpp
}  // namespace pmi

namespace {

using pmi::Kind;
using pmi::Window;

constexpr HWND kFirstHandle = 0x1000;

// What WinRegisterClass stores for a class name. Creation copies proc into the window's record, so
// registering the name again affects only windows created later.
struct ClassInfo {
  PFNWP proc;
  ULONG style;
};

// Owns every window record. It has no lock, so it is used on the main thread only, which the Win
// functions reach through OnMain. The records sit behind unique_ptr, so a Window pointer stays
// valid while others come and go, until its own record is dropped. Iteration follows the handles,
// which is creation order.
std::map<HWND, std::unique_ptr<Window>>& Table() {
  static auto* table = new std::map<HWND, std::unique_ptr<Window>>;
  return *table;
}
// The way back from a widget to its handle. The keys are raw pointers, so an entry must go when
// its record does, or a new widget at the same address would find the old handle.
std::unordered_map<const QWidget*, HWND>& ByWidget() {
  static auto* map = new std::unordered_map<const QWidget*, HWND>;
  return *map;
}
std::map<std::string, ClassInfo>& Classes() {
  static auto* classes = new std::map<std::string, ClassInfo>;
  return *classes;
}
std::map<std::string, const ControlClass*>& ControlClasses() {
  static auto* classes = new std::map<std::string, const ControlClass*>;
  return *classes;
}

// Workers look at this before they block in a send to a window.
std::mutex& LiveMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Mirrors the handles in Table under its own mutex, so other threads can ask whether a window
// exists without touching the unlocked table.
std::unordered_set<HWND>& Live() {
  static auto* live = new std::unordered_set<HWND>;
  return *live;
}

HWND g_nextHandle = kFirstHandle;

// Removes a record whose widget is already gone (or going).
void DropRecord(HWND hwnd, bool widgetGone) {
  auto& table = Table();
  auto it = table.find(hwnd);
  if (it == table.end()) return;
  // The record leaves the table before the rest of the teardown, so code called from here that
  // looks the handle up finds nothing and a nested drop returns at once. The local pointer keeps
  // the record alive until the end.
  std::unique_ptr<Window> w = std::move(it->second);
  table.erase(it);
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    Live().erase(hwnd);
  }
  // The pointer serves only as a map key and is not dereferenced, so this works for a widget that
  // has already been deleted.
  if (w->rec.widget) ByWidget().erase(w->rec.widget);
  if (widgetGone) w->rec.widget = nullptr;
  // A loop still running for this window would otherwise wait on a window that no longer exists. A
  // result already given is kept; without one the run ends with DID_ERROR.
  if (w->run) {
    if (!w->run->dismissed) w->run->result = DID_ERROR;
    w->run->dismissed = true;
    if (w->run->loop) w->run->loop->quit();
  }
  pmi::ForgetPresentationSpaces(hwnd);
  if (w->rec.control && w->rec.control->destroy) w->rec.control->destroy(w->rec);
}

// Resize and paint bookkeeping for every window widget.
class Tracker : public QObject {
 public:
  // Returns false on every path, so the widget still gets the event itself. The cast relies on
  // AttachWidget installing this filter on widgets only.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::Resize) return false;
    auto* widget = static_cast<QWidget*>(obj);
    Window* w = pmi::FindByWidget(widget);
    if (!w) return false;
    const HWND hwnd = w->rec.hwnd;
    pmi::ApplyChildren(hwnd);
    if (w->kind != Kind::Client && w->kind != Kind::Dialog) return false;
    const LONG cx = widget->width(), cy = widget->height();
    // A resize to the size already reported sends no second WM_SIZE.
    if (cx == w->sizedCx && cy == w->sizedCy) return false;
    const LONG oldCx = w->sizedCx, oldCy = w->sizedCy;
    // The new size is stored before the dispatch, so a resize made inside the WM_SIZE handler
    // compares against it. Growing from 300x200 to 400x200 sends 300,200 in the first parameter
    // and 400,200 in the second. The record is not touched after the dispatch, because the handler
    // may destroy the window.
    w->sizedCx = cx;
    w->sizedCy = cy;
    w->needsPaint = true;
    pmi::EnsureImage(*w);
    pmi::Dispatch(hwnd, WM_SIZE, MPFROM2SHORT(SHORT(oldCx), SHORT(oldCy)),
                  MPFROM2SHORT(SHORT(cx), SHORT(cy)));
    return false;
  }
};

Tracker& TheTracker() {
  static auto* tracker = new Tracker;
  return *tracker;
}

// PM's sibling order is Qt's child order reversed: the last child is on top.
std::vector<HWND> SiblingsTopFirst(HWND parent) {
  QWidget* pw = pmi::ParentWidget(parent);
  std::vector<HWND> out;
  if (!pw) {
    // Without a parent widget there is no Qt child order to read, so creation order stands in for
    // it, newest first: 0x1001 and 0x1002 come out as 0x1002, 0x1001.
    for (HWND h : pmi::ChildrenOf(parent)) out.insert(out.begin(), h);
    return out;
  }
  const QObjectList& kids = pw->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* cw = qobject_cast<QWidget*>(*it);
    if (!cw) continue;
    Window* w = pmi::FindByWidget(cw);
    // The Qt children can include widgets that are not windows of this table, or whose record
    // names another parent; both are left out.
    if (w && w->rec.parent == parent) out.push_back(w->rec.hwnd);
  }
  return out;
}

}  // namespace

namespace pmi {

// The pointer is good only until the record is dropped. Callers look the handle up again after
// anything that can run a window procedure.
Window* Find(HWND hwnd) {
  auto& table = Table();
  auto it = table.find(hwnd);
  return it == table.end() ? nullptr : it->second.get();
}

Window* FindByWidget(const QWidget* widget) {
  auto it = ByWidget().find(widget);
  return it == ByWidget().end() ? nullptr : Find(it->second);
}

bool IsLive(HWND hwnd) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  return Live().count(hwnd) != 0;
}

bool IsDesktop(HWND hwnd) { return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || hwnd == 0; }

// Enters the record before any widget exists; AttachWidget adds that later. Every form of desktop
// parent is stored as HWND_DESKTOP, so a search for top-level windows needs to compare only one
// value.
Window& NewRecord(Kind kind, const std::string& className, HWND parent, HWND owner, ULONG id,
                  ULONG style, const std::string& text) {
  auto w = std::make_unique<Window>();
  w->kind = kind;
  w->rec.hwnd = g_nextHandle++;
  w->rec.className = className;
  w->rec.parent = IsDesktop(parent) ? HWND_DESKTOP : parent;
  w->rec.owner = owner;
  w->rec.id = id;
  w->rec.style = style;
  w->rec.text = text;
  w->visible = (style & WS_VISIBLE) != 0;
  Window& ref = *w;
  Table()[ref.rec.hwnd] = std::move(w);
  std::lock_guard<std::mutex> lock(LiveMutex());
  Live().insert(ref.rec.hwnd);
  return ref;
}

void AttachWidget(Window& w, QWidget* widget) {
  w.rec.widget = widget;
  if (!widget) return;
  ByWidget()[widget] = w.rec.hwnd;
  widget->installEventFilter(&TheTracker());
  const HWND hwnd = w.rec.hwnd;
  // Covers widgets that Qt deletes by itself, for instance along with their parent. The handler
  // captures the handle, not the record, which may be gone by then, and does nothing if the record
  // now belongs to a different widget.
  QObject::connect(widget, &QObject::destroyed, widget, [hwnd, widget] {
    Window* rec = Find(hwnd);
    if (rec && rec->rec.widget == widget) DropRecord(hwnd, true);
  });
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  for (auto& [hwnd, w] : Table())
    if (w->rec.parent == parent) out.push_back(hwnd);
  return out;
}

// Null means that the new widget becomes a top-level one. An unknown handle also gives null, so
// creation checks the parent beforehand.
QWidget* ParentWidget(HWND parent) {
  if (IsDesktop(parent)) return nullptr;
  Window* p = Find(parent);
  if (!p) return nullptr;
  if (p->kind == Kind::Frame && p->client) {
    // A frame's other children share its area; Qt needs a real parent.
    return p->rec.widget;
  }
  return p->rec.widget;
}

// A window procedure comes first, then the control class's message hook, then the default
// handling. A handle that is no longer known gives 0.
MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (w->rec.proc) return w->rec.proc(hwnd, msg, mp1, mp2);
  if (w->rec.control && w->rec.control->message) return w->rec.control->message(w->rec, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Builds the record and widget but sends no WM_CREATE; that is left to the caller. A name in
// Classes hides a control class of the same name. An unknown class or parent returns 0 before any
// record is made.
HWND CreateWindowNoCreateMsg(HWND parent, const char* className, const char* text, ULONG style,
                             LONG x, LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind,
                             ULONG id) {
  if (!className) return 0;
  const std::string name = className;
  const ClassInfo* cls = nullptr;
  auto it = Classes().find(name);
  if (it != Classes().end()) cls = &it->second;
  const ControlClass* control = cls ? nullptr : PmFindControlClass(name);
  if (!cls && !control) return 0;
  if (!IsDesktop(parent) && !Find(parent)) return 0;

  // The record comes before the widget because a control's create hook is handed it, with position
  // and size already filled in.
  Window& w = NewRecord(cls ? Kind::Client : Kind::Control, name, parent, owner, id, style,
                        text ? text : "");
  w.rec.x = x;
  w.rec.y = y;
  w.rec.cx = cx;
  w.rec.cy = cy;
  const HWND hwnd = w.rec.hwnd;
  QWidget* pw = ParentWidget(parent);
  QWidget* widget = nullptr;
  if (cls) {
    w.rec.proc = cls->proc;
    w.backed = true;
    widget = NewClientWidget(pw);
  } else {
    w.rec.control = control;
    widget = control->create ? control->create(w.rec, pw) : nullptr;
    if (!widget) {
      DropRecord(hwnd, true);
      return 0;
    }
  }
  Window* again = Find(hwnd);  // create hooks may have added records
  if (!again) return 0;
  AttachWidget(*again, widget);
  if (style & WS_DISABLED) widget->setEnabled(false);
  // Stacking applies only among children of one Qt parent. A sibling given as insertBehind puts
  // the new widget directly beneath it; any other value except HWND_BOTTOM, including a stale
  // handle, puts it on top.
  if (pw) {
    Window* behind = Find(insertBehind);
    if (insertBehind == HWND_BOTTOM) widget->lower();
    else if (behind && behind->rec.widget && behind->rec.widget->parentWidget() == pw)
      widget->stackUnder(behind->rec.widget);
    else widget->raise();
  }
  ApplyGeometry(*again);
  return hwnd;
}

QString ToQt(const std::string& bytes) {
  if (bytes.empty()) return QString();
  const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const QString text = QString::fromUtf8(raw);
  // Bytes that survive the round trip were valid UTF-8. A lone 0xE9 decodes to the replacement
  // character, which encodes to different bytes, so the text is read as Latin-1 instead and gives
  // an e with an acute accent.
  if (text.toUtf8() == raw) return text;
  return QString::fromLatin1(raw);
}

std::string FromQt(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Returns the bytes copied, without the terminator. For the bytes 6E C3 A9 and a buffer of 3, n
// starts at 2, steps back from the continuation byte A9 to 1, and only the first letter is copied.
// A buffer of 1 receives just the terminator and gives 0.
LONG CopyOut(const std::string& text, LONG bufferSize, char* buffer) {
  if (!buffer || bufferSize <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufferSize - 1));
  // The text is UTF-8: a cut never splits a character.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

// Turns PM's mnemonic mark into Qt's and doubles ampersands that are plain text: "~Cut & Paste"
// becomes "&Cut && Paste".
QString Mnemonic(const std::string& text) {
  const QString in = ToQt(text);
  QString out;
  out.reserve(in.size() + 2);
  for (QChar c : in) {
    if (c == u'&') out += QStringLiteral("&&");
    else if (c == u'~') out += u'&';
    else out += c;
  }
  return out;
}

}  // namespace pmi

// ---------------------------------------------------------------- control classes

void PmRegisterControlClass(const ControlClass* cls) {
  // Stores the pointer itself, and control windows keep it in their record, so the class must
  // outlive them. A later class of the same name replaces the earlier one for new windows.
  if (cls && cls->name) ControlClasses()[cls->name] = cls;
}

const ControlClass* PmFindControlClass(const std::string& name) {
  auto it = ControlClasses().find(name);
  return it == ControlClasses().end() ? nullptr : it->second;
}

WindowRec* PmWindow(HWND hwnd) {
  // Off the main thread this gives null rather than reading the unlocked table.
  Window* w = pmi::OnMainThread() ? pmi::Find(hwnd) : nullptr;
  return w ? &w->rec : nullptr;
}

WindowRec* PmWindowOfWidget(const QWidget* widget) {
  Window* w = pmi::OnMainThread() ? pmi::FindByWidget(widget) : nullptr;
  return w ? &w->rec : nullptr;
}

// ---------------------------------------------------------------- classes and windows

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG classStyle, ULONG) {
  if (!className || !*className || !proc) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    Classes()[className] = ClassInfo{proc, classStyle};
    return TRUE;
  });
}

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND insertBehind, ULONG id, void* controlData, void*) {
  return pmi::OnMain([&]() -> HWND {
    const HWND hwnd = pmi::CreateWindowNoCreateMsg(parent, className, text, style, x, y, cx, cy,
                                                   owner, insertBehind, id);
    Window* w = pmi::Find(hwnd);
    // Only windows of a registered class get WM_CREATE. Controls are returned as they are, and so
    // is the 0 of a failed creation.
    if (!w || w->kind != Kind::Client) return hwnd;
    // A procedure that answers WM_CREATE with TRUE refuses the window.
    if (pmi::Dispatch(hwnd, WM_CREATE, MPFROMP(controlData), 0) != 0) {
      WinDestroyWindow(hwnd);
      return 0;
    }
    // The procedure may have destroyed its own window during WM_CREATE and still answered 0, so
    // the handle is checked once more.
    return pmi::Find(hwnd) ? hwnd : 0;
  });
}

BOOL WinDestroyWindow(HWND hwnd) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w) return FALSE;
    // The window and everything below it, parents before children.
    std::vector<HWND> doomed{hwnd};
    // The list grows while it is walked, hence the index: push_back can invalidate iterators. With
    // 0x1001 and 0x1002 in 0x1000, and 0x1003 in 0x1001, the order is 1000, 1001, 1002, 1003.
    // Windows that merely have this one as owner are not collected.
    for (std::size_t i = 0; i < doomed.size(); ++i)
      for (HWND child : pmi::ChildrenOf(doomed[i])) doomed.push_back(child);
    // Every procedure hears WM_DESTROY before any record is dropped here, so a parent's handler
    // can still reach its children. Each handle is looked up again because an earlier handler may
    // have destroyed it.
    for (HWND h : doomed) {
      Window* d = pmi::Find(h);
      if (d && (d->rec.proc)) pmi::Dispatch(h, WM_DESTROY, 0, 0);
    }
    w = pmi::Find(hwnd);
    QWidget* widget = w ? w->rec.widget : nullptr;
    // Records go children first. Handles already dropped by a handler are ignored, and the widget
    // pointer was read beforehand because the record holding it disappears here.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) DropRecord(*it, false);
    if (widget) {
      // The widget may be the one whose event handler brought us here.
      widget->hide();
      widget->deleteLater();
    }
    return TRUE;
  });
}

// Answers on the calling thread without a trip to the main one, through the locked set of live
// handles.
BOOL WinIsWindow(HAB, HWND hwnd) { return pmi::IsLive(hwnd) ? TRUE : FALSE; }

HWND WinWindowFromID(HWND parent, ULONG id) {
  return pmi::OnMain([&]() -> HWND {
    // Looks at direct children only. If several share the id, the one created first is returned.
    for (HWND h : pmi::ChildrenOf(pmi::IsDesktop(parent) ? HWND_DESKTOP : parent)) {
      Window* w = pmi::Find(h);
      if (w && w->rec.id == id) return h;
    }
    return 0;
  });
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  return pmi::OnMain([&]() -> HWND {
    Window* w = pmi::Find(hwnd);
    if (!w) return 0;
    switch (cmd) {
      case QW_PARENT: return w->rec.parent;
      case QW_OWNER: return w->rec.owner;
      case QW_FRAMEOWNER: return w->rec.owner;
      case QW_TOP:
      case QW_BOTTOM: {
        // Top and bottom refer to the children of hwnd, while next and previous below refer to its
        // siblings.
        const std::vector<HWND> kids = SiblingsTopFirst(hwnd);
        if (kids.empty()) return 0;
        return cmd == QW_TOP ? kids.front() : kids.back();
      }
      case QW_NEXT:
      case QW_PREV: {
        const std::vector<HWND> sibs = SiblingsTopFirst(w->rec.parent);
        for (std::size_t i = 0; i < sibs.size(); ++i) {
          if (sibs[i] != hwnd) continue;
          // The list runs from top to bottom, so next is the window beneath and previous the one
          // above. For B in A, B, C they give C and A; past either end the answer is 0.
          if (cmd == QW_NEXT) return i + 1 < sibs.size() ? sibs[i + 1] : 0;
          return i > 0 ? sibs[i - 1] : 0;
        }
        return 0;
      }
      default: return 0;
    }
  });
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  return pmi::OnMain([&]() -> USHORT {
    Window* w = pmi::Find(hwnd);
    return (w && index == QWS_ID) ? static_cast<USHORT>(w->rec.id) : 0;
  });
}

HWND WinQueryActiveWindow(HWND) {
  return pmi::OnMain([&]() -> HWND {
    QWidget* active = QApplication::activeWindow();
    // The active widget may have no record in the table, in which case the answer is 0, the same
    // as when no window is active.
    Window* w = active ? pmi::FindByWidget(active) : nullptr;
    return w ? w->rec.hwnd : 0;
  });
}
