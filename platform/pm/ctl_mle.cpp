// The multi-line edit control over QPlainTextEdit. Offsets (IPT) count
// characters with one per line break, as the document's cursor positions
// do; text crosses the interface with CR LF between lines.
#include "platform/pm/ctl_support.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace {

class MultiLineEdit : public QPlainTextEdit {
 public:
  MultiLineEdit(ULONG style, QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(style & MLS_READONLY);
    setWrap(style & MLS_WORDWRAP);
    setFrameShape((style & MLS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    setVerticalScrollBarPolicy((style & MLS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(style & MLS_IGNORETAB);
    setUndoRedoEnabled(!(style & MLS_DISABLEUNDO));
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
      if (!importing) crBreakAt = -1;  // any other edit ends the split line
      if (WindowRec* rec = pmctl::RecordOf(this)) PmNotifyOwner(*rec, MLN_CHANGE, MPFROMHWND(rec->hwnd));
    });
  }

  void setWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }
  bool wrap() const { return lineWrapMode() != NoWrap; }

  LONG length() const { return document()->characterCount() - 1; }
  LONG clamp(LONG ipt) const { return (ipt < 0 || ipt > length()) ? length() : ipt; }

  // The text from `start`, `count` characters long (clipped to the end).
  QString range(LONG start, LONG count) const {
    const QString all = toPlainText();
    start = std::clamp<LONG>(start, 0, static_cast<LONG>(all.size()));
    if (count < 0) count = static_cast<LONG>(all.size()) - start;
    return all.mid(start, count);
  }

  LONG crBreakAt = -1;  // where the last import ended with a lone CR
  // MLM_SETINSERTMARK's position: a cursor of the document, which moves
  // with the edits before it.
  QTextCursor mark;
  bool importing = false;
  // The import/export buffer set by MLM_SETIMPORTEXPORT.
  char* transfer = nullptr;
  ULONG transferSize = 0;
};

MultiLineEdit* Edit(WindowRec& w) { return static_cast<MultiLineEdit*>(w.controlState); }

// Inserts `count` bytes of the transfer buffer (CR LF or LF between lines)
// at *ipt - past the end or -1 appends - and moves *ipt behind them.
MRESULT Import(MultiLineEdit* e, MPARAM mp1, MPARAM mp2) {
  auto* ipt = static_cast<IPT*>(PVOIDFROMMP(mp1));
  const ULONG count = std::min(ULONGFROMMP(mp2), e->transferSize);
  if (!e->transfer || count == 0) return 0;
  const void* nul = std::memchr(e->transfer, '\0', count);
  const std::size_t size = nul ? static_cast<const char*>(nul) - e->transfer : count;
  QString text = pmctl::FromCrLfText(e->transfer, size);
  const LONG at = e->clamp(ipt ? *ipt : -1);
  // A line cut into pieces may leave its CR at the end of one piece and its
  // LF at the start of the next: the CR already ended the line.
  if (at == e->crBreakAt && text.startsWith(u'\n')) text.remove(0, 1);
  QTextCursor cursor(e->document());
  cursor.setPosition(at);
  e->importing = true;
  cursor.insertText(text);
  e->importing = false;
  e->crBreakAt = text.endsWith(u'\r') ? cursor.position() : -1;
  if (ipt) *ipt = cursor.position();
  return MRFROMLONG(static_cast<LONG>(text.size()));
}

// Copies up to *count characters from *ipt into the transfer buffer, line
// breaks as CR LF, never more bytes than the buffer holds and never half a
// character or half a line end. *ipt moves past what was copied, *count
// goes down by it; the result is the number of bytes written.
MRESULT Export(MultiLineEdit* e, MPARAM mp1, MPARAM mp2) {
  auto* ipt = static_cast<IPT*>(PVOIDFROMMP(mp1));
  auto* count = static_cast<ULONG*>(PVOIDFROMMP(mp2));
  if (!ipt || !count || !e->transfer || e->transferSize == 0) return 0;
  const LONG start = std::clamp<LONG>(*ipt, 0, e->length());
  const QString text = e->range(start, static_cast<LONG>(std::min<ULONG>(*count, 0x7fffffff)));
  std::size_t written = 0;
  qsizetype taken = 0;
  while (taken < text.size()) {
    const qsizetype step = (text[taken].isHighSurrogate() && taken + 1 < text.size()) ? 2 : 1;
    const std::string piece = text[taken] == u'\n' ? std::string("\r\n") : pmctl::ToBytes(text.mid(taken, step));
    if (written + piece.size() > e->transferSize) break;
    std::memcpy(e->transfer + written, piece.data(), piece.size());
    written += piece.size();
    taken += step;
  }
  if (written < e->transferSize) e->transfer[written] = '\0';
  *ipt = start + static_cast<LONG>(taken);
  *count -= std::min<ULONG>(*count, static_cast<ULONG>(taken));
  return MRFROMLONG(static_cast<LONG>(written));
}

MRESULT QuerySel(MultiLineEdit* e, MPARAM mp1) {
  const QTextCursor c = e->textCursor();
  const LONG lo = c.selectionStart(), hi = c.selectionEnd();
  switch (ULONGFROMMP(mp1)) {
    case MLFQS_MINSEL: return MRFROMLONG(lo);
    case MLFQS_MAXSEL: return MRFROMLONG(hi);
    case MLFQS_ANCHORSEL: return MRFROMLONG(c.anchor());
    case MLFQS_CURSORSEL: return MRFROMLONG(c.position());
    default: return MPFROM2SHORT(static_cast<SHORT>(lo), static_cast<SHORT>(hi));
  }
}

MRESULT SetSel(MultiLineEdit* e, MPARAM mp1, MPARAM mp2) {
  QTextCursor c = e->textCursor();
  c.setPosition(e->clamp(LONGFROMMP(mp1)));
  c.setPosition(e->clamp(LONGFROMMP(mp2)), QTextCursor::KeepAnchor);
  e->setTextCursor(c);
  return TRUE;
}

MRESULT Insert(MultiLineEdit* e, MPARAM mp1) {
  const char* s = static_cast<const char*>(PVOIDFROMMP(mp1));
  if (!s) return FALSE;
  QTextCursor c = e->textCursor();
  c.insertText(pmctl::FromCrLfText(s, std::strlen(s)));
  e->setTextCursor(c);
  return TRUE;
}

MRESULT Delete(MultiLineEdit* e, MPARAM mp1, MPARAM mp2) {
  const LONG start = std::clamp<LONG>(LONGFROMMP(mp1), 0, e->length());
  const LONG end = std::min<LONG>(e->length(), start + std::max<LONG>(0, LONGFROMMP(mp2)));
  QTextCursor c(e->document());
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  return MRFROMLONG(end - start);
}

// Bytes a range takes when exported (line breaks as CR LF).
MRESULT FormatLength(MultiLineEdit* e, MPARAM mp1, MPARAM mp2) {
  const LONG count = LONGFROMMP(mp2);
  return MRFROMLONG(static_cast<LONG>(pmctl::ToCrLfText(e->range(LONGFROMMP(mp1), count)).size()));
}

MRESULT PageDown(MultiLineEdit* e) {
  QScrollBar* bar = e->verticalScrollBar();
  if (bar->value() >= bar->maximum()) return FALSE;
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  return TRUE;
}

MRESULT SetReadOnly(MultiLineEdit* e, MPARAM mp1) {
  const bool was = e->isReadOnly();
  e->setReadOnly(mp1 != 0);
  return was;
}

MRESULT SetWrap(MultiLineEdit* e, MPARAM mp1) {
  const bool was = e->wrap();
  e->setWrap(mp1 != 0);
  return was;
}

MRESULT SetInsertMark(MultiLineEdit* e, MPARAM mp1) {
  e->mark = QTextCursor(e->document());
  e->mark.setPosition(e->clamp(LONGFROMMP(mp1)));
  return TRUE;
}

MRESULT QueryInsertMark(MultiLineEdit* e) {
  return MRFROMLONG(e->mark.isNull() ? e->length() : e->mark.position());
}

MRESULT Refresh(MultiLineEdit* e, bool on) {
  e->setUpdatesEnabled(on);
  e->viewport()->setUpdatesEnabled(on);
  if (on) e->viewport()->update();
  return TRUE;
}

MRESULT MleMessage(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MultiLineEdit* e = Edit(w);
  if (!e) return 0;
  switch (msg) {
    case MLM_SETIMPORTEXPORT: e->transfer = static_cast<char*>(PVOIDFROMMP(mp1)); e->transferSize = ULONGFROMMP(mp2); return TRUE;
    case MLM_IMPORT: return Import(e, mp1, mp2);
    case MLM_EXPORT: return Export(e, mp1, mp2);
    case MLM_QUERYSEL: return QuerySel(e, mp1);
    case MLM_SETSEL: return SetSel(e, mp1, mp2);
    case MLM_INSERT: return Insert(e, mp1);
    case MLM_DELETE: return Delete(e, mp1, mp2);
    case MLM_QUERYTEXTLENGTH: return MRFROMLONG(e->length());
    case MLM_QUERYFORMATTEXTLENGTH: return FormatLength(e, mp1, mp2);
    case MLM_QUERYLINECOUNT: return MRFROMLONG(e->document()->blockCount());
    case MLM_SETREADONLY: return SetReadOnly(e, mp1);
    case MLM_QUERYREADONLY: return e->isReadOnly();
    case MLM_SETWRAP: return SetWrap(e, mp1);
    case MLM_QUERYWRAP: return e->wrap();
    case MLM_QUERYCHANGED: return e->document()->isModified();
    case MLM_SETCHANGED: { const bool was = e->document()->isModified(); e->document()->setModified(mp1 != 0); return was; }
    case MLM_SETTEXTLIMIT: return TRUE;
    case MLM_RESETUNDO: e->document()->clearUndoRedoStacks(); return TRUE;
    case MLM_DISABLEREFRESH: return Refresh(e, false);
    case MLM_ENABLEREFRESH: return Refresh(e, true);
    case MLM_CUT: e->cut(); return TRUE;
    case MLM_COPY: e->copy(); return TRUE;
    case MLM_PASTE: e->paste(); return TRUE;
    case MLM_CLEAR: e->textCursor().removeSelectedText(); return TRUE;
    case MLM_UNDO: e->undo(); return TRUE;
    case MLM_SETINSERTMARK: return SetInsertMark(e, mp1);
    case MLM_QUERYINSERTMARK: return QueryInsertMark(e);
    case MLM_PAGEDOWN: return PageDown(e);
    default: return 0;
  }
}

QWidget* CreateMle(WindowRec& w, QWidget* parent) {
  pmctl::NoteGroupStart(parent, w.style);
  auto* e = new MultiLineEdit(w.style, parent);
  const std::string initial = w.text;
  e->setPlainText(pmctl::FromCrLfText(initial.data(), initial.size()));
  w.controlState = e;
  return e;
}

void DestroyMle(WindowRec& w) { w.controlState = nullptr; }

void SetMleText(WindowRec& w, const std::string& text) {
  if (MultiLineEdit* e = Edit(w)) e->setPlainText(pmctl::FromCrLfText(text.data(), text.size()));
}

std::string GetMleText(WindowRec& w) {
  MultiLineEdit* e = Edit(w);
  return e ? pmctl::ToCrLfText(e->toPlainText()) : std::string();
}

const ControlClass kMleClass{WC_MLE, CreateMle, MleMessage, SetMleText, GetMleText, DestroyMle};

struct Registrar {
  Registrar() { PmRegisterControlClass(&kMleClass); }
} registrar;

}  // namespace
