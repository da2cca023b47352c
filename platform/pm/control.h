// Inside the layer: the window record and the hooks through which each
// built-in control class (list box, MLE, entry field, button, static,
// notebook) plugs into the window table. Not for use above platform/.
#pragma once
#include "platform/pm/pm.h"
#include <string>

class QWidget;

struct WindowRec {
  HWND hwnd = 0;
  std::string className;
  PFNWP proc = nullptr;        // registered classes and dialogs; nullptr for controls
  const struct ControlClass* control = nullptr;  // built-in controls
  ULONG id = 0;
  ULONG style = 0;
  HWND parent = 0;
  HWND owner = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // PM rectangle relative to the parent's client area
  std::string text;
  QWidget* widget = nullptr;   // what shows the window
  void* controlState = nullptr;  // owned by the control class (freed in destroy)
};

// A built-in control class. Every hook runs on the main thread.
struct ControlClass {
  const char* name;  // WC_ value
  // Makes the widget for `w` (style, text and id are set) under `parent`.
  QWidget* (*create)(WindowRec& w, QWidget* parent);
  // Handles the class's own messages (LM_, MLM_, BM_, EM_, BKM_, SM_ ...);
  // returns 0 for messages it does not know.
  MRESULT (*message)(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2);
  // Window text in and out (WinSetWindowText / WinQueryWindowText).
  void (*setText)(WindowRec& w, const std::string& text);
  std::string (*getText)(WindowRec& w);
  // Frees controlState; the widget itself is deleted by the table. When Qt
  // deleted the widget first (with a parent widget), `w.widget` is nullptr.
  void (*destroy)(WindowRec& w);
};
// Besides its own messages, `message` gets WM_PRESPARAMCHANGED (mp1 = the
// PP_ id) after the layer applied a font or colour to the widget.
//
// Mouse button 2: a control that leaves it to its window ignores the press
// and release events (e->ignore()). Qt hands them on to the parent widget,
// and the parent window gets WM_BUTTON2DOWN / WM_BUTTON2UP with the position
// in its own PM coordinates (pop-up menus over lists, toolbar hints).

// Called once per class from the control's own file (static registration).
void PmRegisterControlClass(const ControlClass* cls);
const ControlClass* PmFindControlClass(const std::string& name);

// Looks a window up on the main thread; nullptr for a stale handle (and on
// any other thread).
WindowRec* PmWindow(HWND hwnd);
// The window whose widget this is, or nullptr.
WindowRec* PmWindowOfWidget(const QWidget* widget);

// Notifications from a control to its owner, as PM gives them:
// WM_CONTROL mp1 = MPFROM2SHORT(id, code), mp2 = extra (the control's
// handle for lists and buttons, PAGESELECTNOTIFY* for notebooks) - sent.
MRESULT PmNotifyOwner(WindowRec& w, USHORT code, MPARAM mp2);
// WM_COMMAND mp1 = id, mp2 = MPFROM2SHORT(source, TRUE) - posted, as a push
// button gives it.
void PmPostCommand(HWND owner, ULONG id, USHORT source);

// Font and colour presentation parameters resolved for a widget.
void PmApplyFontNameSize(QWidget* widget, const char* fontNameSize);

// Bitmaps registered as resources, as a QPixmap-backed handle.
HBITMAP PmBitmapFromResource(ULONG id);
class QPixmap;
const QPixmap* PmBitmapPixmap(HBITMAP bitmap);
