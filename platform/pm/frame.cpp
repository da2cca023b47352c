// The standard frame: a top-level window with title, menu bar, accelerators
// and icon from the resources, and the client window below the menu bar.
#include "platform/pm/pm_internal.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QShortcut>

#include <cctype>

namespace {

using pmi::Kind;
using pmi::Window;

// A frame the shell places: most of the screen, centred. On a small screen
// (800 x 600) a share alone gives a frame narrower than a window laid out for
// 640 x 480 and its row of toolbar buttons, so it is never smaller than that
// while the screen has room.
constexpr int kShellShareNum = 3, kShellShareDen = 4;
constexpr int kShellMinCx = 680, kShellMinCy = 480;

// Turns Qt's close event into a WM_CLOSE for FrameProc, which passes it to the client. The widget
// itself stays open until something destroys or hides it.
class PmFrame : public QMainWindow {
 protected:
  void closeEvent(QCloseEvent* e) override {
    // Closing is the program's decision: it hears WM_CLOSE and may quit.
    e->ignore();
    if (Window* w = pmi::FindByWidget(this)) pmi::Dispatch(w->rec.hwnd, WM_CLOSE, 0, 0);
  }
};

// The frame does no command handling of its own: commands, control notices and help go to the
// client, or answer 0 when there is none. WM_CLOSE goes the same way, but without a client the
// default procedure takes it.
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = pmi::Find(hwnd);
  const HWND client = w ? w->client : 0;
  switch (msg) {
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_HELP: return client ? WinSendMsg(client, msg, mp1, mp2) : 0;
    case WM_SYSCOMMAND:
      // Closing through a system command joins the path of the title bar's close button. Other
      // system commands are ignored.
      return SHORT1FROMMP(mp1) == SHORT(SC_CLOSE) ? pmi::Dispatch(hwnd, WM_CLOSE, 0, 0) : 0;
    case WM_CLOSE:
      if (client) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Gives 0 for a key it does not know, which makes KeyOf return an empty sequence and
// InstallAccelerators skip the entry.
int VirtualKey(USHORT vk) {
  switch (vk) {
    case VK_BACKSPACE: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ENTER: return Qt::Key_Return;
    case VK_ESC: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PAGEUP: return Qt::Key_PageUp;
    case VK_PAGEDOWN: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default:
      // Both sides number the function keys in a row, so VK_F1 + 4 becomes Qt::Key_F5. The range
      // ends at F24.
      if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
      return 0;
  }
}

// The Qt key combination of an accelerator, or an empty sequence.
QKeySequence KeyOf(const AccelEntry& e) {
  int key = 0;
  if (e.flags & AF_VIRTUALKEY) {
    key = VirtualKey(e.key);
  } else if (e.key >= 'a' && e.key <= 'z') {
    // Qt has one code per letter, so 'c' and 'C' give the same key. An upper case letter does not
    // imply Shift; that comes only from AF_SHIFT.
    key = Qt::Key_A + (e.key - 'a');
  } else if (e.key > ' ' && e.key < 0x7f) {
    key = e.key;  // Qt's codes for printable ASCII are the characters (letters upper case)
  }
  if (!key) return {};
  int mods = 0;
  if (e.flags & AF_SHIFT) mods |= Qt::SHIFT;
  if (e.flags & AF_CONTROL) mods |= Qt::CTRL;
  if (e.flags & AF_ALT) mods |= Qt::ALT;
  return QKeySequence(key | mods);
}

// Letters taken by Alt accelerators, in lower case. The menu bar gives up its own mnemonic for
// them, since Qt would otherwise find two takers for one key. Combinations with Ctrl and virtual
// keys do not collide with a mnemonic and are left out.
std::string AltLetters(const AccelTable* table) {
  std::string letters;
  if (!table) return letters;
  for (const AccelEntry& e : table->entries)
    if ((e.flags & AF_ALT) && !(e.flags & AF_CONTROL) && !(e.flags & AF_VIRTUALKEY) && e.key < 0x80 &&
        std::isalpha(e.key))
      letters += static_cast<char>(std::tolower(e.key));
  return letters;
}

void InstallAccelerators(QWidget* frame, HWND hwnd, const AccelTable& table) {
  for (const AccelEntry& e : table.entries) {
    const QKeySequence keys = KeyOf(e);
    if (keys.isEmpty()) continue;
    // The frame is the parent, so the shortcuts are deleted with it.
    auto* shortcut = new QShortcut(keys, frame);
    shortcut->setContext(Qt::WindowShortcut);
    const USHORT command = e.command;
    // Captures copies of the handle and the command, so the shortcut does not depend on the table
    // entry. The command is posted, not sent, so the program handles it after the key event is
    // over.
    auto fire = [hwnd, command] {
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(SHORT(command)), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    };
    QObject::connect(shortcut, &QShortcut::activated, shortcut, fire);
    // Qt emits this signal in place of activated when several shortcuts share a key. Without the
    // connection such a key would do nothing.
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, shortcut, fire);
  }
}

// On 1920 x 1080 the share gives 1440 x 810, placed at 240,135. On 800 x 600 it would give 600 x
// 450, so the minimum of 680 x 480 applies, placed at 60,60. The outer min keeps the frame within
// a smaller screen.
void ShellPosition(QWidget* frame) {
  const int sw = pmi::ScreenWidth(), sh = pmi::ScreenHeight();
  const int cx = std::min(sw, std::max(kShellMinCx, sw * kShellShareNum / kShellShareDen));
  const int cy = std::min(sh, std::max(kShellMinCy, sh * kShellShareNum / kShellShareDen));
  frame->setGeometry((sw - cx) / 2, (sh - cy) / 2, cx, cy);
}

// CustomizeWindowHint turns off Qt's default decorations, so each one appears only when its FCF_
// bit asks for it. FCF_SYSMENU also brings the title bar and the close button.
Qt::WindowFlags FrameFlags(ULONG fcf) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (fcf & (FCF_TITLEBAR | FCF_SYSMENU)) flags |= Qt::WindowTitleHint;
  if (fcf & FCF_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (fcf & FCF_MINBUTTON) flags |= Qt::WindowMinimizeButtonHint;
  if (fcf & FCF_MAXBUTTON) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

}  // namespace

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* createFlags, PCSZ clientClass,
                        PCSZ title, ULONG clientStyle, HMODULE, ULONG resourceId, HWND* clientOut) {
  // Set before anything can fail, so a failed call leaves no stale handle with the caller.
  if (clientOut) *clientOut = 0;
  const ULONG fcf = createFlags ? *createFlags : 0;
  return pmi::OnMain([&]() -> HWND {
    Window& f = pmi::NewRecord(Kind::Frame, WC_FRAME, parent, 0, resourceId, frameStyle,
                               title ? title : "");
    f.rec.proc = FrameProc;
    const HWND hwnd = f.rec.hwnd;
    auto* frame = new PmFrame;
    frame->setWindowFlags(FrameFlags(fcf));
    pmi::AttachWidget(f, frame);
    if (title) frame->setWindowTitle(pmi::ToQt(title));
    if (fcf & FCF_ICON) {
      if (const QPixmap* icon = PmBitmapPixmap(PmBitmapFromResource(resourceId)))
        frame->setWindowIcon(QIcon(*icon));
    }
    // Looked up before the menu is built, because BuildMenu needs the Alt letters to keep free.
    const AccelTable* accel = (fcf & FCF_ACCELTABLE) ? PmFindAccelTable(resourceId) : nullptr;
    if (fcf & FCF_MENU) {
      if (const MenuTemplate* menu = PmFindMenu(resourceId))
        f.menu = pmi::BuildMenu(*menu, hwnd, hwnd, frame->menuBar(), AltLetters(accel));
    }
    if (accel) InstallAccelerators(frame, hwnd, *accel);
    if (fcf & FCF_SHELLPOSITION) ShellPosition(frame);

    HWND client = 0;
    if (clientClass && *clientClass) {
      // Created at size 0 and without WM_CREATE. The message follows below, once the client sits
      // in the frame and has its size.
      client = pmi::CreateWindowNoCreateMsg(hwnd, clientClass, "", clientStyle | WS_VISIBLE, 0, 0, 0,
                                            0, hwnd, HWND_TOP, FID_CLIENT);
      Window* c = pmi::Find(client);
      if (!c) {
        WinDestroyWindow(hwnd);
        return 0;
      }
      // From here on the frame's layout places the client, and ApplyGeometry leaves managed
      // windows alone.
      c->managed = true;
      frame->setCentralWidget(c->rec.widget);
      c->rec.widget->show();
      f.client = client;
      // Runs the layout now instead of at the first show, so a client that asks for its size
      // during WM_CREATE gets the real one.
      if (frame->layout()) frame->layout()->activate();
      // The client's start-up runs before the frame is shown.
      if (pmi::Dispatch(client, WM_CREATE, 0, 0) != 0 || !pmi::Find(hwnd)) {
        WinDestroyWindow(hwnd);
        return 0;
      }
    }
    // Written only after WM_CREATE has succeeded, so during the client's start-up the caller's
    // variable still holds 0.
    if (clientOut) *clientOut = client;
    if (frameStyle & WS_VISIBLE) {
      frame->show();
      // Showing can deliver events that run program code, so the frame is looked up again before
      // its record is touched.
      if (Window* again = pmi::Find(hwnd)) again->visible = true;
    }
    return hwnd;
  });
}
