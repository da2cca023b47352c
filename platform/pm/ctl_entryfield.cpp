// The entry field control over QLineEdit.
#include "platform/pm/ctl_support.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace {

// A new entry field takes 32 characters, as PM's does, until EM_SETTEXTLIMIT.
constexpr int kDefaultTextLimit = 32;

// Every text change, typed or set by the program, runs through the textChanged handler, which
// marks the field changed before telling the owner. Focus events go to QLineEdit first, so the
// owner hears of them once the widget has handled them.
class EntryField : public QLineEdit {
 public:
  EntryField(ULONG style, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(kDefaultTextLimit);
    setReadOnly(style & ES_READONLY);
    if (style & ES_UNREADABLE) setEchoMode(Password);
    // With both bits given, ES_CENTER wins.
    if (style & ES_CENTER) setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] {
      changed = true;
      notify(EN_CHANGE);
    });
  }

  bool changed = false;  // since the last EM_QUERYCHANGED

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    notify(EN_SETFOCUS);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    notify(EN_KILLFOCUS);
  }

 private:
  void notify(USHORT code) {
    if (WindowRec* rec = pmctl::RecordOf(this)) PmNotifyOwner(*rec, code, MPFROMHWND(rec->hwnd));
  }
};

EntryField* Field(WindowRec& w) { return static_cast<EntryField*>(w.controlState); }

// Without a selection both halves are the cursor position: a cursor at 4 gives (4, 4), characters
// 2 to 4 selected give (2, 5).
MRESULT QuerySel(EntryField* f) {
  const int start = f->hasSelectedText() ? f->selectionStart() : f->cursorPosition();
  const int end = f->hasSelectedText() ? f->selectionEnd() : f->cursorPosition();
  return MPFROM2SHORT(static_cast<SHORT>(start), static_cast<SHORT>(end));
}

MRESULT SetSel(EntryField* f, MPARAM mp1) {
  // Both halves are read unsigned, so 0xFFFF means 65535, not -1: (0, 65535) selects the whole
  // text, and (2, 5) becomes start 2, length 3.
  const int start = static_cast<USHORT>(SHORT1FROMMP(mp1));
  const int end = static_cast<USHORT>(SHORT2FROMMP(mp1));
  f->setSelection(start, end - start);
  return TRUE;
}

MRESULT EntryMessage(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EntryField* f = Field(w);
  if (!f) return 0;
  switch (msg) {
    case EM_SETTEXTLIMIT: f->setMaxLength(static_cast<USHORT>(SHORT1FROMMP(mp1))); return TRUE;
    case EM_SETREADONLY: { const bool was = f->isReadOnly(); f->setReadOnly(mp1 != 0); return was; }
    // Asking clears the flag, so a second query answers false until the next change.
    case EM_QUERYCHANGED: { const bool was = f->changed; f->changed = false; return was; }
    case EM_QUERYSEL: return QuerySel(f);
    case EM_SETSEL: return SetSel(f, mp1);
    case EM_CUT: f->cut(); return TRUE;
    case EM_COPY: f->copy(); return TRUE;
    // Without a selection del() would remove the character after the cursor.
    case EM_CLEAR: if (f->hasSelectedText()) f->del(); return TRUE;
    case EM_PASTE: f->paste(); return TRUE;
    default: return 0;
  }
}

QWidget* CreateEntry(WindowRec& w, QWidget* parent) {
  pmctl::NoteGroupStart(parent, w.style);
  auto* f = new EntryField(w.style, parent);
  f->setText(pmctl::FromBytes(w.text));
  // Setting the initial text fires textChanged; it must not count as an edit.
  f->changed = false;
  w.controlState = f;
  return f;
}

// Deletes no widget; from here on messages answer 0 and the text reads as empty.
void DestroyEntry(WindowRec& w) { w.controlState = nullptr; }

// Longer text than the limit is cut to it, as in PM: raise the limit first.
void SetEntryText(WindowRec& w, const std::string& text) {
  if (EntryField* f = Field(w)) f->setText(pmctl::FromBytes(text));
}

std::string GetEntryText(WindowRec& w) {
  EntryField* f = Field(w);
  return f ? pmctl::ToBytes(f->text()) : std::string();
}

const ControlClass kEntryFieldClass{WC_ENTRYFIELD, CreateEntry, EntryMessage, SetEntryText, GetEntryText,
                                    DestroyEntry};

// Registers the class during static initialization; kEntryFieldClass must stay defined above it.
struct Registrar {
  Registrar() { PmRegisterControlClass(&kEntryFieldClass); }
} registrar;

}  // namespace
