// Message boxes: OK, OK/Cancel, Yes/No and Yes/No/Cancel with an icon.
// The box runs its own loop, in which sent messages from workers are still
// answered.
#include "platform/pm/pm_internal.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

namespace {

constexpr ULONG kButtonMask = 0x000f;
constexpr ULONG kIconMask = 0x00f0;

QMessageBox::Icon IconOf(ULONG style) {
  switch (style & kIconMask) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_WARNING: return QMessageBox::Warning;
    case MB_INFORMATION: return QMessageBox::Information;
    case MB_ERROR: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

struct Choice {
  QMessageBox::StandardButton button;
  ULONG result;
};

std::vector<Choice> ChoicesOf(ULONG style) {
  switch (style & kButtonMask) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, MBID_OK}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}, {QMessageBox::Cancel, MBID_CANCEL}};
    default: return {{QMessageBox::Ok, MBID_OK}};
  }
}

QWidget* OwnerWidget(HWND parent, HWND owner) {
  for (HWND h : {owner, parent}) {
    if (pmi::IsDesktop(h)) continue;
    pmi::Window* w = pmi::Find(h);
    if (w && w->rec.widget) return w->rec.widget->window();
  }
  return nullptr;
}

// The window manager draws the caption in the title font beside the window
// icon and the frame buttons; a box only as wide as its text has it cut.
// Room for the icon and three buttons, one title-bar height each.
constexpr int kTitleBarButtons = 4;

void WidenForCaption(QMessageBox& box, const QString& caption) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid || caption.isEmpty()) return;
  const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  const int buttons = kTitleBarButtons * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
  const QMargins margins = grid->contentsMargins();
  const int width = title.horizontalAdvance(caption) + buttons - margins.left() - margins.right();
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG, ULONG style) {
  const std::string cap = caption ? caption : "";
  const std::string body = text ? text : "";
  return pmi::OnMain([&]() -> ULONG {
    ULONG scripted = MBID_ERROR;
    int delayMs = -1;
    const bool hasScript = pmi::TakeMessageBoxScript(cap, &scripted, &delayMs);
    if (hasScript && delayMs < 0) {
      pmi::NoteMessageBox(cap, body, style, scripted);
      return scripted;
    }
    QWidget* ownerWidget = OwnerWidget(parent, owner);
    QMessageBox box(IconOf(style), pmi::ToQt(cap), pmi::ToQt(body), QMessageBox::NoButton, ownerWidget);
    if (ownerWidget) box.setWindowModality(Qt::WindowModal);
    const std::vector<Choice> choices = ChoicesOf(style);
    for (const Choice& c : choices) box.addButton(c.button);
    // Escape and the close button give the box's "no" answer.
    box.setEscapeButton(box.button(choices.back().button));
    WidenForCaption(box, pmi::ToQt(cap));
    bool answeredByScript = false;
    if (hasScript)
      QTimer::singleShot(delayMs, &box, [&] {
        answeredByScript = true;
        box.done(0);
      });
    {
      // A quit while the box is open gives its "no" answer.
      const pmi::ModalScope scope([&box] { box.done(0); });
      box.exec();
    }
    ULONG result = choices.back().result;
    if (answeredByScript) {
      result = scripted;
    } else if (QAbstractButton* clicked = box.clickedButton()) {
      for (const Choice& c : choices)
        if (box.button(c.button) == clicked) result = c.result;
    }
    pmi::NoteMessageBox(cap, body, style, result);
    return result;
  });
}
