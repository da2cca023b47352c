// The widget behind a window of a registered class: it shows the window's
// backing image and turns Qt's mouse events into PM's button messages.
//
// Controls that leave mouse button 2 to their window (lists, buttons)
// ignore the press and release; Qt then hands the event on to the parent
// widget, so the parent window gets WM_BUTTON2DOWN / WM_BUTTON2UP with the
// position in its own PM coordinates, the way a main window that opens
// pop-up menus over its lists expects.
#include "platform/pm/pm_internal.h"

#include <QMouseEvent>
#include <QPaintEvent>

namespace {

class PmWidget : public QWidget {
 public:
  explicit PmWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (pmi::Window* w = pmi::FindByWidget(this)) pmi::PaintWindow(*w, this, e->region());
  }
  void mousePressEvent(QMouseEvent* e) override { deliver(e, Press); }
  void mouseReleaseEvent(QMouseEvent* e) override { deliver(e, Release); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { deliver(e, Double); }

 private:
  enum Phase { Press, Release, Double };

  void deliver(QMouseEvent* e, Phase phase) {
    static constexpr ULONG kButton1[] = {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK};
    static constexpr ULONG kButton2[] = {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK};
    const ULONG* table = nullptr;
    if (e->button() == Qt::LeftButton) table = kButton1;
    else if (e->button() == Qt::RightButton) table = kButton2;
    pmi::Window* w = pmi::FindByWidget(this);
    if (!table || !w) {
      e->ignore();
      return;
    }
    e->accept();
    const POINTL p = pmi::LocalToPm(this, e->position().toPoint());
    pmi::Dispatch(w->rec.hwnd, table[phase], MPFROM2SHORT(SHORT(p.x), SHORT(p.y)), 0);
  }
};

}  // namespace

namespace pmi {

QWidget* NewClientWidget(QWidget* parent) { return new PmWidget(parent); }

}  // namespace pmi
