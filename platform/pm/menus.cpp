// Menus from the resource templates: the frame's menu bar and pop-up
// menus. A chosen item reaches the menu's owner as WM_COMMAND.
#include "platform/pm/pm_internal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cctype>

namespace {

using pmi::Kind;
using pmi::Window;

// Searches depth first. An action that opens a submenu is not compared itself, only its contents
// are.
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

QAction* ActionOf(WindowRec& w, ULONG id) {
  return w.widget ? FindAction(w.widget->actions(), id) : nullptr;
}

// The letter after "~", lower case, or 0.
char MnemonicLetter(const char* text) {
  const char* tilde = text ? std::strchr(text, '~') : nullptr;
  if (!tilde || !tilde[1]) return 0;
  // The cast keeps characters above 127 from reaching tolower as negative values, for which it is
  // undefined.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(tilde[1])));
}

// Drops the "~" when an accelerator has the same Alt letter: with "f" reserved, "~File" becomes
// "File" and Alt+F is left to the accelerator.
QString TitleText(const char* text, const std::string& reservedAlt) {
  const char letter = MnemonicLetter(text);
  if (letter && reservedAlt.find(letter) != std::string::npos) {
    std::string plain = text;
    plain.erase(plain.find('~'), 1);
    return pmi::Mnemonic(plain);
  }
  return pmi::Mnemonic(text ? text : "");
}

// Only attributes named in the mask change. An item becomes checkable the first time its check
// mark is set or cleared, and stays so.
void SetAttributes(QAction* action, ULONG mask, ULONG attributes) {
  if (mask & MIA_DISABLED) action->setEnabled(!(attributes & MIA_DISABLED));
  if (mask & MIA_CHECKED) {
    action->setCheckable(true);
    action->setChecked(attributes & MIA_CHECKED);
  }
}

ULONG AttributesOf(const QAction* action) {
  ULONG a = 0;
  if (!action->isEnabled()) a |= MIA_DISABLED;
  if (action->isCheckable() && action->isChecked()) a |= MIA_CHECKED;
  return a;
}

// Adds the items to a menu bar or a menu.
template <class Target>
void AddItems(Target* target, const std::vector<MenuItemTemplate>& items, HWND menu,
              const std::string& reservedAlt) {
  for (const MenuItemTemplate& item : items) {
    if (item.style & MIS_SEPARATOR) {
      target->addSeparator();
      continue;
    }
    // An item counts as a submenu by its style or simply by having items.
    if ((item.style & MIS_SUBMENU) || !item.items.empty()) {
      auto* sub = new QMenu(TitleText(item.text, reservedAlt), target);
      // Reserved letters matter only for titles in the bar. Inside an open menu a letter works
      // without Alt, so the level below gets an empty list.
      AddItems(sub, item.items, menu, {});
      QAction* a = target->addMenu(sub);
      SetAttributes(a, MIA_DISABLED, item.attributes);
      continue;
    }
    auto* action = new QAction(pmi::Mnemonic(item.text ? item.text : ""), target);
    action->setData(static_cast<uint>(item.id));
    // MIA_CHECKED joins the mask only for an item that starts out checked; otherwise SetAttributes
    // would make each item checkable.
    SetAttributes(action, MIA_DISABLED | ((item.attributes & MIA_CHECKED) ? MIA_CHECKED : 0),
                  item.attributes);
    const ULONG id = item.id;
    // Captures the menu's handle and reads the owner when the item is chosen, because WinPopupMenu
    // can change the owner after the menu is built. If the menu has gone, nothing is posted.
    QObject::connect(action, &QAction::triggered, action, [menu, id] {
      if (Window* m = pmi::Find(menu))
        WinPostMsg(m->rec.owner, WM_COMMAND, MPFROMSHORT(SHORT(id)), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    });
    target->addAction(action);
  }
}

// The item is looked up once for all messages, by the 16-bit id in mp1. An unknown id makes the
// changing messages return FALSE and the query return 0.
MRESULT MenuMessage(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const ULONG id = static_cast<USHORT>(SHORT1FROMMP(mp1));
  QAction* action = ActionOf(w, id);
  switch (msg) {
    case MM_ENABLEITEM:
      if (!action) return FALSE;
      action->setEnabled(mp2 != 0);
      return TRUE;
    case MM_CHECKITEM:
      if (!action) return FALSE;
      SetAttributes(action, MIA_CHECKED, mp2 ? MIA_CHECKED : 0);
      return TRUE;
    case MM_SETITEMATTR:
      if (!action) return FALSE;
      // mp2 carries the mask in its first half and the new values in its second, so attributes
      // outside the mask keep their state.
      SetAttributes(action, static_cast<USHORT>(SHORT1FROMMP(mp2)), static_cast<USHORT>(SHORT2FROMMP(mp2)));
      return TRUE;
    case MM_QUERYITEMATTR:
      // Returns only the attributes mp2 asks about.
      return action ? (AttributesOf(action) & static_cast<ULONG>(mp2)) : 0;
    case MM_SETITEMTEXT:
      if (!action || !mp2) return FALSE;
      action->setText(pmi::Mnemonic(static_cast<const char*>(PVOIDFROMMP(mp2))));
      return TRUE;
    default:
      return 0;
  }
}

QWidget* CreateEmptyMenu(WindowRec&, QWidget* parent) { return new QMenu(parent); }

const ControlClass kMenuClass{WC_MENU, CreateEmptyMenu, MenuMessage, nullptr, nullptr, nullptr};

// The constructor registers the class during static initialisation, so no start-up code has to
// call it. kMenuClass stands above it and is therefore ready by then.
struct Registrar {
  Registrar() { PmRegisterControlClass(&kMenuClass); }
} registrar;

}  // namespace

namespace pmi {

// With a bar the menu becomes a child of parent under FID_MENU; without one it is a pop-up below
// the desktop with the template's id. The record is made first, because the items capture its
// handle.
HWND BuildMenu(const MenuTemplate& tpl, HWND parent, HWND owner, QWidget* bar,
               const std::string& reservedAlt) {
  Window& w = NewRecord(Kind::Menu, WC_MENU, bar ? parent : HWND_DESKTOP, owner,
                        bar ? FID_MENU : tpl.id, WS_VISIBLE, "");
  w.rec.control = &kMenuClass;
  // Qt places bars and pop-ups, so ApplyGeometry must leave them alone.
  w.managed = true;
  const HWND hwnd = w.rec.hwnd;
  if (auto* menuBar = qobject_cast<QMenuBar*>(bar)) {
    AddItems(menuBar, tpl.items, hwnd, reservedAlt);
    AttachWidget(w, menuBar);
  } else {
    // Owned by the owner's widget so it goes when the owner goes.
    auto* popup = new QMenu(ParentWidget(owner));
    AddItems(popup, tpl.items, hwnd, {});
    AttachWidget(w, popup);
  }
  return hwnd;
}

}  // namespace pmi

namespace {

// A dialog's menu bar sits above its controls: the dialog grows by the bar's
// height and the controls keep their places counted from its bottom.
HWND AddDialogMenuBar(Window& dialog, const MenuTemplate& tpl) {
  QWidget* widget = dialog.rec.widget;
  auto* bar = new QMenuBar(widget);
  const HWND hwnd = dialog.rec.hwnd;
  const HWND menu = pmi::BuildMenu(tpl, hwnd, hwnd, bar);
  dialog.menu = menu;
  const int barCy = bar->sizeHint().height();
  const int cx = widget->width(), cy = widget->height() + barCy;
  // resize() cannot go beyond a fixed size, so for such a dialog the fixed size itself is raised.
  if (widget->minimumSize() == widget->maximumSize()) widget->setFixedSize(cx, cy);
  else widget->resize(cx, cy);
  bar->setGeometry(0, 0, cx, barCy);
  bar->show();
  // The children's Qt y is counted from the bottom, so a bar 22 high moves each placed child down
  // by 22 and clear of the bar.
  pmi::ApplyChildren(hwnd);
  return menu;
}

}  // namespace

HWND WinLoadMenu(HWND owner, HMODULE, ULONG id) {
  return pmi::OnMain([&]() -> HWND {
    const MenuTemplate* tpl = PmFindMenu(id);
    if (!tpl) return 0;
    Window* o = pmi::Find(owner);
    // Only a top-level dialog that has no menu yet gets a bar. Other owners, and a second load for
    // the same dialog, get a pop-up to be shown with WinPopupMenu.
    if (o && o->kind == Kind::Dialog && !o->menu && o->rec.widget && o->rec.widget->isWindow())
      return AddDialogMenuBar(*o, *tpl);
    return pmi::BuildMenu(*tpl, owner, owner, nullptr);
  });
}

BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG itemId, ULONG options) {
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(menu);
    // The cast fails for a menu bar, so only a pop-up gets past this point.
    auto* popup = w ? qobject_cast<QMenu*>(w->rec.widget) : nullptr;
    if (!popup) return FALSE;
    // Set before the menu opens, because the choice goes to whichever owner the record names at
    // that moment.
    if (owner) w->rec.owner = owner;
    QPoint global;
    if (!pmi::PmToGlobal(parent, x, y, &global)) return FALSE;
    QAction* at = nullptr;
    // An id that is not found leaves this null, and the menu then opens with its corner at the
    // point.
    if ((options & PU_POSITIONONITEM) && itemId > 0) at = FindAction(popup->actions(), ULONG(itemId));
    pmi::NotePopup(menu);
    // popup() returns at once; the choice arrives later as the posted WM_COMMAND, not as a result
    // of this call.
    popup->popup(global, at);
    return TRUE;
  });
}
