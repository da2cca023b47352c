// The button control: push buttons (with text or a bitmap), check boxes and
// radio buttons. A push button posts WM_COMMAND to its owner; check boxes and
// radio buttons send WM_CONTROL BN_CLICKED, as PM's do.
#include "platform/pm/ctl_support.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Dynamic property holding the window text byte for byte as the program gave it. ShowText writes
// it and GetButtonText reads it back, because the Qt label is converted, and is empty on a bitmap
// button.
constexpr const char* kTextProperty = "pmText";

// The primary style is one number inside the masked bits, so it is compared for equality and never
// tested bit by bit.
ULONG Kind(ULONG style) { return style & BS_PRIMARYSTYLES; }
bool IsCheckBox(ULONG style) {
  const ULONG k = Kind(style);
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadio(ULONG style) { return Kind(style) == BS_RADIOBUTTON || Kind(style) == BS_AUTORADIOBUTTON; }
bool IsAuto(ULONG style) {
  const ULONG k = Kind(style);
  return k == BS_AUTOCHECKBOX || k == BS_AUTO3STATE || k == BS_AUTORADIOBUTTON;
}

class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // A null pointer leaves a null pixmap, which sends paintEvent back to Qt's ordinary painting.
  // The button keeps its own QPixmap, so the caller's need not outlive the call.
  void setBitmap(const QPixmap* pixmap) {
    bitmap_ = pixmap ? *pixmap : QPixmap();
    update();
  }
  bool hasBitmap() const { return !bitmap_.isNull(); }
  bool border = true;

 protected:
  // The bitmap fills the button inside its bevel and shifts when pressed.
  void paintEvent(QPaintEvent* e) override {
    if (bitmap_.isNull()) {
      QPushButton::paintEvent(e);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    if (border) painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // With a border, a 40 x 30 button scales the bitmap into 34 x 24 pixels at (3,3), or at (4,4)
    // while pressed. Without one it fills the whole button.
    const int margin = border ? 3 : 0;
    QRect area = rect().adjusted(margin, margin, -margin, -margin);
    if (isDown()) area.translate(1, 1);
    painter.drawPixmap(area, bitmap_);
  }

 private:
  QPixmap bitmap_;
};

// Manual check boxes and radio buttons only report the click; the owner
// sets the state.
template <class Base>
class ManualButton : public Base {
 public:
  using Base::Base;
  bool manual = false;

 protected:
  // Qt calls this during a click, before it emits clicked. So when Clicked notifies the owner, an
  // auto button already has its new state and a manual one still has its old.
  void nextCheckState() override {
    if (!manual) Base::nextCheckState();
  }
};
using CheckBox = ManualButton<QCheckBox>;
using RadioButton = ManualButton<QRadioButton>;

// CreateButton stores the pointer as a QAbstractButton*, so the cast from void* must name that
// same type. Null once DestroyButton has run.
QAbstractButton* Button(WindowRec& w) { return static_cast<QAbstractButton*>(w.controlState); }

void Clicked(QAbstractButton* button) {
  WindowRec* rec = pmctl::RecordOf(button);
  if (!rec) return;
  const ULONG style = rec->style;
  const HWND owner = rec->owner ? rec->owner : rec->parent;
  // Tested first, so the BS_SYSCOMMAND and BS_HELP bits count only for push buttons.
  if (IsCheckBox(style) || IsRadio(style)) {
    PmNotifyOwner(*rec, BN_CLICKED, MPFROMHWND(rec->hwnd));
  } else if (style & BS_SYSCOMMAND) {
    WinPostMsg(owner, WM_SYSCOMMAND, rec->id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  } else if (style & BS_HELP) {
    WinPostMsg(owner, WM_HELP, rec->id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  } else {
    PmPostCommand(owner, rec->id, CMDSRC_PUSHBUTTON);
  }
}

// Auto radio buttons of one group (WS_GROUP to the next WS_GROUP among the
// siblings) exclude each other.
void JoinRadioGroup(QRadioButton* radio, QWidget* parent, int group) {
  // Qt's own auto-exclusion covers all siblings under one parent and knows nothing of WS_GROUP, so
  // it is turned off and the QButtonGroup alone decides.
  radio->setAutoExclusive(false);
  if (!parent) return;
  const QString name = QStringLiteral("pmRadioGroup%1").arg(group);
  // The first radio button of group 2 creates "pmRadioGroup2" as a child of the parent; later ones
  // find it by name. Searching direct children only keeps out a group of the same number inside a
  // nested widget.
  auto* buttons = parent->findChild<QButtonGroup*>(name, Qt::FindDirectChildrenOnly);
  if (!buttons) {
    buttons = new QButtonGroup(parent);
    buttons->setObjectName(name);
  }
  buttons->addButton(radio);
}

// An exclusive group refuses to uncheck its checked button; PM lets the
// program clear a radio button.
void SetChecked(QAbstractButton* button, int state) {
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    // State 2 means partially checked only on a three-state box; on a two-state box it counts as
    // nonzero, so it checks the box and CheckState then gives 1.
    box->setCheckState(state == 2 && box->isTristate() ? Qt::PartiallyChecked
                                                       : state ? Qt::Checked : Qt::Unchecked);
    return;
  }
  QButtonGroup* group = button->group();
  const bool exclusive = group && group->exclusive();
  if (exclusive && !state) group->setExclusive(false);
  button->setChecked(state != 0);
  if (exclusive && !state) group->setExclusive(true);
}

// Uses the same numbers SetChecked takes, so the old state returned by BM_SETCHECK can be passed
// back to restore a button.
int CheckState(QAbstractButton* button) {
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    switch (box->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
      default: return 0;
    }
  }
  return button->isChecked() ? 1 : 0;
}

MRESULT CheckIndex(QAbstractButton* button) {
  QButtonGroup* group = button->group();
  // A button outside any group, such as a manual radio button, answers for itself alone: 0 if
  // checked, otherwise -1.
  if (!group) return MRFROMLONG(button->isChecked() ? 0 : -1);
  const QList<QAbstractButton*> all = group->buttons();
  for (qsizetype i = 0; i < all.size(); ++i)
    if (all[i]->isChecked()) return MRFROMLONG(static_cast<LONG>(i));
  return MRFROMLONG(-1);
}

MRESULT ButtonMessage(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  QAbstractButton* b = Button(w);
  if (!b) return 0;
  switch (msg) {
    // Goes through Qt's full click, so the owner hears of it as of a mouse click. BM_SETCHECK
    // changes the state without emitting clicked, so it notifies nobody.
    case BM_CLICK: b->click(); return TRUE;
    case BM_QUERYCHECK: return MRFROMLONG(CheckState(b));
    case BM_SETCHECK: { const int was = CheckState(b); SetChecked(b, static_cast<int>(SHORT1FROMMP(mp1))); return MRFROMLONG(was); }
    case BM_QUERYCHECKINDEX: return CheckIndex(b);
    case BM_QUERYHILITE: return b->isDown();
    case BM_SETHILITE: { const bool was = b->isDown(); b->setDown(mp1 != 0); return was; }
    case BM_SETDEFAULT: if (auto* p = qobject_cast<QPushButton*>(b)) p->setDefault(mp1 != 0); return TRUE;
    default: return 0;
  }
}

QAbstractButton* MakeButton(ULONG style, QWidget* parent, int group) {
  if (IsCheckBox(style)) {
    auto* box = new CheckBox(parent);
    box->manual = !IsAuto(style);
    box->setTristate(Kind(style) == BS_3STATE || Kind(style) == BS_AUTO3STATE);
    return box;
  }
  if (IsRadio(style)) {
    auto* radio = new RadioButton(parent);
    radio->manual = !IsAuto(style);
    // A manual radio button joins no group: its owner sets and clears each one, and exclusion by
    // Qt would change siblings behind its back.
    if (IsAuto(style)) JoinRadioGroup(radio, parent, group);
    else radio->setAutoExclusive(false);
    return radio;
  }
  auto* push = new PushButton(parent);
  push->border = !(style & BS_NOBORDER);
  // In a dialog Qt makes push buttons auto-default, so a focused one would take over the Enter
  // key; without BS_DEFAULT that is switched off.
  if (style & BS_DEFAULT) push->setDefault(true);
  else push->setAutoDefault(false);
  return push;
}

void ShowText(QAbstractButton* b, ULONG style, const std::string& text) {
  b->setProperty(kTextProperty, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // PushButton has no Q_OBJECT macro, so qobject_cast could not tell it from a plain QPushButton;
  // dynamic_cast can.
  if (auto* push = dynamic_cast<PushButton*>(b); push && (style & BS_BITMAP)) {
    push->setBitmap(pmctl::BitmapFromText(text));
    b->setText(QString());
    return;
  }
  b->setText(pmctl::MnemonicToQt(pmctl::FromBytes(text)));
}

QWidget* CreateButton(WindowRec& w, QWidget* parent) {
  const int group = pmctl::NoteGroupStart(parent, w.style);
  QAbstractButton* b = MakeButton(w.style, parent, group);
  if (w.style & BS_NOPOINTERFOCUS) b->setFocusPolicy(Qt::TabFocus);
  ShowText(b, w.style, w.text);
  // The button is sender and context at once, so the connection ends with it and the captured
  // pointer cannot dangle.
  QObject::connect(b, &QAbstractButton::clicked, b, [b] { Clicked(b); });
  w.controlState = b;
  return b;
}

// Only forgets the pointer: controlState is the widget itself, which the table deletes, so a
// delete here would free it twice.
void DestroyButton(WindowRec& w) { w.controlState = nullptr; }

void SetButtonText(WindowRec& w, const std::string& text) {
  if (QAbstractButton* b = Button(w)) ShowText(b, w.style, text);
}

std::string GetButtonText(WindowRec& w) {
  QAbstractButton* b = Button(w);
  if (!b) return {};
  const QByteArray text = b->property(kTextProperty).toByteArray();
  // The explicit size keeps any NUL bytes within the text.
  return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

const ControlClass kButtonClass{WC_BUTTON, CreateButton, ButtonMessage, SetButtonText, GetButtonText, DestroyButton};

struct Registrar {
  // Runs during static initialization. The table keeps working with a pointer to kButtonClass,
  // which therefore has static storage.
  Registrar() { PmRegisterControlClass(&kButtonClass); }
} registrar;

}  // namespace
