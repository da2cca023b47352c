// The static control: text, bitmaps, group boxes and filled rectangles.
#include "platform/pm/ctl_support.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

ULONG Kind(ULONG style) { return style & 0x000f; }

// Centre wins over right and right over left, and vertically centre over bottom over top; a style
// with none of these flags gives top left.
Qt::Alignment AlignmentOf(ULONG style) {
  Qt::Alignment a;
  if (style & DT_CENTER) a |= Qt::AlignHCenter;
  else if (style & DT_RIGHT) a |= Qt::AlignRight;
  else a |= Qt::AlignLeft;
  if (style & DT_VCENTER) a |= Qt::AlignVCenter;
  else if (style & DT_BOTTOM) a |= Qt::AlignBottom;
  else a |= Qt::AlignTop;
  return a;
}

// Text and bitmap statics. A bitmap static keeps the handle it shows so
// SM_QUERYHANDLE can give it back.
class StaticLabel : public QLabel {
 public:
  StaticLabel(ULONG style, QWidget* parent) : QLabel(parent), style_(style) {
    setAlignment(AlignmentOf(style));
    setWordWrap(style & DT_WORDBREAK);
    // Text such as "<b>" must appear as typed; QLabel would otherwise guess at rich text.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  bool isBitmap() const { return Kind(style_) == SS_BITMAP || Kind(style_) == SS_ICON; }

  void showText(const std::string& text) {
    // Keeps the bytes as given, "~" included, so GetStaticText returns what was set and not what
    // is shown.
    text_ = text;
    if (isBitmap()) {
      // A bitmap static's text names its picture, as "#12" does; text that names none gives handle
      // 0 and clears the label.
      setHandle(pmctl::BitmapHandleFromText(text));
      return;
    }
    const QString shown = pmctl::FromBytes(text);
    setText((style_ & DT_MNEMONIC) ? pmctl::StripMnemonic(shown) : shown);
  }
  // Hands back the previous handle, which becomes the reply to SM_SETHANDLE; the old bitmap is not
  // freed here.
  HBITMAP setHandle(HBITMAP bitmap) {
    const HBITMAP was = handle_;
    handle_ = bitmap;
    showPixmap(bitmap ? PmBitmapPixmap(bitmap) : nullptr);
    return was;
  }
  HBITMAP handle() const { return handle_; }
  const std::string& pmText() const { return text_; }

 private:
  void showPixmap(const QPixmap* pixmap) {
    if (pixmap) setPixmap(*pixmap);
    else clear();
  }
  ULONG style_;
  std::string text_;
  HBITMAP handle_ = 0;
};

// SS_FGNDRECT, SS_HALFTONERECT, SS_BKGNDRECT, SS_FGNDFRAME: drawn in the
// palette's colours, so presentation-parameter colours show.
class StaticRect : public QWidget {
 public:
  StaticRect(ULONG style, QWidget* parent) : QWidget(parent), kind_(Kind(style)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor fg = palette().color(QPalette::WindowText);
    switch (kind_) {
      case SS_FGNDRECT: p.fillRect(rect(), fg); break;
      case SS_HALFTONERECT: p.fillRect(rect(), QBrush(fg, Qt::Dense4Pattern)); break;
      case SS_BKGNDRECT: p.fillRect(rect(), palette().color(QPalette::Window)); break;
      // A one-pixel outline reaches one pixel past the rectangle's width and height: for 100 by 20
      // the call gets 99 by 19, and the frame just fits.
      default: p.setPen(fg); p.drawRect(rect().adjusted(0, 0, -1, -1)); break;
    }
  }

 private:
  ULONG kind_;
};

// A group box is only a frame with a title; the controls "in" it are its
// siblings, created after it and so lying above it.
class StaticGroup : public QGroupBox {
 public:
  explicit StaticGroup(QWidget* parent) : QGroupBox(parent) {
    // Clicks inside the frame go on to whatever else lies there, as though the box were absent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  std::string text;
};

enum class Shape { Label, Group, Rect };
// shape says which class widget really is, so the static_casts below depend on the two being set
// together. DestroyStatic frees this record but not the widget.
struct StaticState {
  Shape shape;
  QWidget* widget;
};

Shape ShapeOf(ULONG style) {
  switch (Kind(style)) {
    case SS_GROUPBOX: return Shape::Group;
    case SS_FGNDRECT:
    case SS_HALFTONERECT:
    case SS_BKGNDRECT:
    case SS_FGNDFRAME: return Shape::Rect;
    default: return Shape::Label;
  }
}

StaticState* State(WindowRec& w) { return static_cast<StaticState*>(w.controlState); }
StaticLabel* Label(WindowRec& w) {
  StaticState* s = State(w);
  return (s && s->shape == Shape::Label) ? static_cast<StaticLabel*>(s->widget) : nullptr;
}

MRESULT StaticMessage(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  StaticLabel* label = Label(w);
  // Group boxes and rectangles have no handle, so both messages give 0 for them.
  if (!label) return 0;
  switch (msg) {
    case SM_SETHANDLE: return label->setHandle(static_cast<HBITMAP>(ULONGFROMMP(mp1)));
    case SM_QUERYHANDLE: return label->handle();
    default: return 0;
  }
}

void SetStaticText(WindowRec& w, const std::string& text) {
  StaticState* s = State(w);
  if (!s) return;
  switch (s->shape) {
    case Shape::Label: static_cast<StaticLabel*>(s->widget)->showText(text); break;
    case Shape::Group: {
      auto* g = static_cast<StaticGroup*>(s->widget);
      g->text = text;
      g->setTitle(pmctl::StripMnemonic(pmctl::FromBytes(text)));
      break;
    }
    // Rectangles show no text; GetStaticText answers for them from the window record instead.
    case Shape::Rect: break;
  }
}

std::string GetStaticText(WindowRec& w) {
  StaticState* s = State(w);
  if (!s) return {};
  if (s->shape == Shape::Label) return static_cast<StaticLabel*>(s->widget)->pmText();
  if (s->shape == Shape::Group) return static_cast<StaticGroup*>(s->widget)->text;
  return w.text;
}

QWidget* CreateStatic(WindowRec& w, QWidget* parent) {
  pmctl::NoteGroupStart(parent, w.style);
  auto* state = new StaticState{ShapeOf(w.style), nullptr};
  switch (state->shape) {
    case Shape::Label: state->widget = new StaticLabel(w.style, parent); break;
    case Shape::Group: state->widget = new StaticGroup(parent); break;
    case Shape::Rect: state->widget = new StaticRect(w.style, parent); break;
  }
  // Has to precede SetStaticText, which finds the widget through controlState and would otherwise
  // return without doing anything. That call shows the creation text, and for a bitmap static
  // loads the picture it names.
  w.controlState = state;
  SetStaticText(w, w.text);
  return state->widget;
}

void DestroyStatic(WindowRec& w) {
  delete State(w);
  w.controlState = nullptr;
}

const ControlClass kStaticClass{WC_STATIC, CreateStatic, StaticMessage, SetStaticText, GetStaticText, DestroyStatic};

struct Registrar {
  // Statics in one file are initialised in order, so kStaticClass has to stand above this object
  // for its address to name a ready record.
  Registrar() { PmRegisterControlClass(&kStaticClass); }
} registrar;

}  // namespace
