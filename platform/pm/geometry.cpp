// Positions, sizes, visibility, focus and coordinate mapping.
//
// A child keeps the PM rectangle the program gave it (origin lower left of
// the parent) and is placed from it whenever the parent changes size, so a
// child nobody moves keeps its distance from the parent's bottom edge.
// A child of size 0 is not shown.
#include "platform/pm/pm_internal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

using pmi::Kind;
using pmi::Window;

// Direct children of the desktop have their y counted from the bottom of the screen, not of a
// parent widget.
bool IsTopLevel(const Window& w) { return pmi::IsDesktop(w.rec.parent); }

// The PM rectangle of a window as it is on the screen now.
void CurrentRect(const Window& w, LONG* x, LONG* y, LONG* cx, LONG* cy) {
  QWidget* widget = w.rec.widget;
  // Qt or the user can move these windows, so only the widget knows where they are. For other
  // children the record is the truth, even while the widget is hidden.
  const bool fromWidget = widget && (IsTopLevel(w) || w.managed || w.kind == Kind::Menu);
  if (!fromWidget) {
    *x = w.rec.x; *y = w.rec.y; *cx = w.rec.cx; *cy = w.rec.cy;
    return;
  }
  const QRect g = widget->geometry();
  // The height PM y is counted from. On a screen 1080 high, a frame at Qt y 100 that is 500 high
  // has PM y 480.
  const LONG outer = widget->isWindow() ? pmi::ScreenHeight()
                     : widget->parentWidget() ? widget->parentWidget()->height() : 0;
  *x = g.x();
  *y = outer - (g.y() + g.height());
  *cx = g.width();
  *cy = g.height();
}

void SetTopLevel(Window& w, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  QWidget* widget = w.rec.widget;
  if (!widget) return;
  // Starts from the current rectangle, and the flags replace only the parts they name. Position
  // and size are needed together, because the Qt y depends on both.
  LONG cx0, cy0, x0, y0;
  CurrentRect(w, &x0, &y0, &cx0, &cy0);
  if (fl & SWP_MOVE) { x0 = x; y0 = y; }
  // A new size alone keeps the lower left corner: on a screen 1080 high, a window at PM y 480 that
  // grows from 500 to 600 moves from Qt y 100 to 0.
  if (fl & SWP_SIZE) { cx0 = cx; cy0 = cy; }
  // Restoring comes before the new geometry and minimising or maximising after it, so the
  // rectangle is set on the window in its normal state.
  if (fl & SWP_RESTORE) widget->showNormal();
  if ((fl & (SWP_MOVE | SWP_SIZE)) && cx0 > 0 && cy0 > 0) {
    widget->setGeometry(x0, pmi::ScreenHeight() - (y0 + cy0), cx0, cy0);
    w.rec.x = x0; w.rec.y = y0; w.rec.cx = cx0; w.rec.cy = cy0;
  }
  if (fl & SWP_HIDE) { w.visible = false; widget->hide(); }
  if (fl & SWP_SHOW) { w.visible = true; widget->show(); }
  if (fl & SWP_MINIMIZE) widget->showMinimized();
  if (fl & SWP_MAXIMIZE) widget->showMaximized();
  // Among top-level windows only top and bottom are told apart: an insertBehind other than
  // HWND_BOTTOM raises the window.
  if ((fl & SWP_ZORDER) && insertBehind != HWND_BOTTOM) widget->raise();
  if ((fl & SWP_ZORDER) && insertBehind == HWND_BOTTOM) widget->lower();
  if (fl & SWP_ACTIVATE) {
    widget->raise();
    widget->activateWindow();
  }
}

}  // namespace

namespace pmi {

// The height desktop coordinates are flipped against, or 0 when there is no primary screen.
LONG ScreenHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}
LONG ScreenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

// Moves the widget to the record's rectangle and brings its visibility in line. Menus and managed
// windows are skipped, because a second placement would work against the layout or Qt.
void ApplyGeometry(Window& w) {
  QWidget* widget = w.rec.widget;
  if (!widget || w.managed || w.kind == Kind::Menu) return;
  if (IsTopLevel(w)) {
    if (w.rec.cx > 0 && w.rec.cy > 0)
      widget->setGeometry(w.rec.x, ScreenHeight() - (w.rec.y + w.rec.cy), w.rec.cx, w.rec.cy);
    // Equal values mean the widget is hidden but wanted, or shown but not wanted. isVisible()
    // would not do here, as it is also false while a parent is hidden.
    if (widget->isHidden() == w.visible) widget->setVisible(w.visible);
    return;
  }
  QWidget* pw = ParentWidget(w.rec.parent);
  if (!pw || widget->parentWidget() != pw) return;  // taken over by a Qt layout
  const bool show = w.visible && w.rec.cx > 0 && w.rec.cy > 0;
  // The parent's present height gives the Qt y. A child with y 10 and cy 20 lies at 70 in a parent
  // 100 high and at 120 once the parent is 150 high, still 10 above the bottom.
  if (w.rec.cx > 0 && w.rec.cy > 0)
    widget->setGeometry(w.rec.x, pw->height() - (w.rec.y + w.rec.cy), w.rec.cx, w.rec.cy);
  if (widget->isHidden() == show) widget->setVisible(show);
}

// Needed after a change of the parent's height, which shifts the Qt y of its children. A handle
// whose window has gone in the meantime is skipped.
void ApplyChildren(HWND parent) {
  for (HWND h : ChildrenOf(parent))
    if (Window* c = Find(h)) ApplyGeometry(*c);
}

// A point names a pixel, so PM row 0 is the last Qt row: in a widget 100 high, y 0 becomes row 99.
// Rectangles use the height without the - 1 because they are given by their edges.
bool PmToGlobal(HWND hwnd, LONG x, LONG y, QPoint* global) {
  if (IsDesktop(hwnd)) {
    *global = QPoint(x, ScreenHeight() - 1 - y);
    return true;
  }
  Window* w = Find(hwnd);
  if (!w || !w->rec.widget) return false;
  *global = w->rec.widget->mapToGlobal(QPoint(x, w->rec.widget->height() - 1 - y));
  return true;
}

// The inverse of PmToGlobal for the same window. On failure x and y are left untouched.
bool GlobalToPm(HWND hwnd, const QPoint& global, LONG* x, LONG* y) {
  if (IsDesktop(hwnd)) {
    *x = global.x();
    *y = ScreenHeight() - 1 - global.y();
    return true;
  }
  Window* w = Find(hwnd);
  if (!w || !w->rec.widget) return false;
  const QPoint local = w->rec.widget->mapFromGlobal(global);
  *x = local.x();
  *y = w->rec.widget->height() - 1 - local.y();
  return true;
}

}  // namespace pmi

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w) return FALSE;
    if (IsTopLevel(*w)) {
      SetTopLevel(*w, insertBehind, x, y, cx, cy, fl);
      return TRUE;
    }
    // For a child only the record changes here, and ApplyGeometry places the widget from it. A
    // child that is hidden still remembers its rectangle this way.
    if (fl & SWP_MOVE) { w->rec.x = x; w->rec.y = y; }
    if (fl & SWP_SIZE) { w->rec.cx = cx; w->rec.cy = cy; }
    if (fl & SWP_SHOW) w->visible = true;
    if (fl & SWP_HIDE) w->visible = false;
    QWidget* widget = w->rec.widget;
    if (widget && (fl & SWP_ZORDER)) {
      // HWND_BOTTOM lowers the widget, a sibling puts it directly beneath that sibling, and other
      // values raise it. The parents are compared because stackUnder works only between siblings.
      Window* behind = pmi::Find(insertBehind);
      if (insertBehind == HWND_BOTTOM) widget->lower();
      else if (behind && behind->rec.widget && behind->rec.widget->parentWidget() == widget->parentWidget())
        widget->stackUnder(behind->rec.widget);
      else widget->raise();
    }
    pmi::ApplyGeometry(*w);
    // Focus comes last, when the widget has been placed and shown.
    if (widget && (fl & SWP_ACTIVATE)) widget->setFocus(Qt::OtherFocusReason);
    return TRUE;
  });
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp) {
  if (!swp) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w) return FALSE;
    *swp = SWP{};
    CurrentRect(*w, &swp->x, &swp->y, &swp->cx, &swp->cy);
    swp->hwnd = hwnd;
    // Reports the window's own flag, so a shown child of a hidden parent still has SWP_SHOW.
    // WinIsWindowVisible looks at the parents as well.
    if (w->visible) swp->fl |= SWP_SHOW;
    else swp->fl |= SWP_HIDE;
    if (w->rec.widget && w->rec.widget->isWindow()) {
      if (w->rec.widget->isMinimized()) swp->fl |= SWP_MINIMIZE;
      if (w->rec.widget->isMaximized()) swp->fl |= SWP_MAXIMIZE;
    }
    return TRUE;
  });
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
  if (!rect) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w) return FALSE;
    LONG x, y, cx, cy;
    CurrentRect(*w, &x, &y, &cx, &cy);
    *rect = RECTL{0, 0, cx, cy};
    return TRUE;
  });
}

BOOL WinShowWindow(HWND hwnd, BOOL show) {
  // The zeros are not used, since neither SWP_MOVE nor SWP_SIZE is set.
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
  return pmi::OnMain([&]() -> BOOL {
    // Climbs to the top level: one hidden window on the way is enough for FALSE, and at the top
    // the widget itself answers.
    for (Window* w = pmi::Find(hwnd); w; w = pmi::Find(w->rec.parent)) {
      if (IsTopLevel(*w)) return w->rec.widget && w->rec.widget->isVisible();
      if (!w->visible) return FALSE;
    }
    return FALSE;
  });
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w) return FALSE;
    if (enable) w->rec.style &= ~WS_DISABLED;
    else w->rec.style |= WS_DISABLED;
    if (w->rec.widget) w->rec.widget->setEnabled(enable != 0);
    return TRUE;
  });
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    // isEnabled() is also false while a parent widget is disabled, so this can differ from the
    // window's own WS_DISABLED bit.
    return w && w->rec.widget && w->rec.widget->isEnabled();
  });
}

// While updates are off, drawing still goes into the backing image; it shows when they are turned
// on again.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w || !w->rec.widget) return FALSE;
    w->rec.widget->setUpdatesEnabled(enable != 0);
    if (enable) w->rec.widget->update();
    return TRUE;
  });
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w || !w->rec.widget) return FALSE;
    // The rectangle is ignored and the whole window repaints. The flag makes PaintWindow send the
    // messages, and update() only schedules the paint event, so several calls in a row can end in
    // one repaint.
    w->needsPaint = true;
    w->rec.widget->update();
    return TRUE;
  });
}

BOOL WinUpdateWindow(HWND hwnd) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w || !w->rec.widget) return FALSE;
    // repaint() paints before it returns, where update() would wait for the event loop. WM_PAINT
    // goes out only if needsPaint is set; otherwise the image is just copied again.
    w->rec.widget->repaint();
    return TRUE;
  });
}

BOOL WinSetFocus(HWND, HWND hwnd) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w || !w->rec.widget) return FALSE;
    if (w->rec.widget->isWindow()) w->rec.widget->activateWindow();
    w->rec.widget->setFocus(Qt::OtherFocusReason);
    return TRUE;
  });
}

HWND WinQueryFocus(HWND) {
  return pmi::OnMain([&]() -> HWND {
    // The focus can sit on an inner widget of a control that has no record of its own, so the
    // search climbs to the nearest one that has.
    for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
      if (Window* w = pmi::FindByWidget(f)) return w->rec.hwnd;
    return 0;
  });
}

BOOL WinPtInRect(HAB, const RECTL* rect, const POINTL* point) {
  if (!rect || !point) return FALSE;
  // Left and bottom edges are inside, right and top outside: for 0,0 to 10,10 the point 9,9 is in
  // and 10,10 is not.
  return point->x >= rect->xLeft && point->x < rect->xRight && point->y >= rect->yBottom &&
         point->y < rect->yTop;
}

BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count) {
  if (!points || count < 0) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    // Each point goes through screen coordinates and is overwritten only when both steps succeed.
    // With count 0 neither window is checked and the answer is TRUE.
    for (LONG i = 0; i < count; ++i) {
      QPoint global;
      if (!pmi::PmToGlobal(from, points[i].x, points[i].y, &global)) return FALSE;
      if (!pmi::GlobalToPm(to, global, &points[i].x, &points[i].y)) return FALSE;
    }
    return TRUE;
  });
}

LONG WinQuerySysValue(HWND, LONG index) {
  return pmi::OnMain([&]() -> LONG {
    switch (index) {
      case SV_CXSCREEN: return pmi::ScreenWidth();
      case SV_CYSCREEN: return pmi::ScreenHeight();
      default: return 0;
    }
  });
}
