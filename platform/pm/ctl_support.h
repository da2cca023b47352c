// Small pieces the built-in controls share: byte text to and from Qt,
// mnemonics, "#id" bitmap names, argument decoding and radio groups.
#pragma once
#include "platform/pm/control.h"
#include <QString>
#include <cstring>
#include <string>

class QWidget;
class QPixmap;

namespace pmctl {

// Bytes as the program gives them, shown as UTF-8 when they are valid
// UTF-8 and as Latin-1 otherwise (news text comes in both).
QString FromBytes(const char* data, std::size_t size);
inline QString FromBytes(const std::string& s) { return FromBytes(s.data(), s.size()); }
inline QString FromCString(const char* s) { return s ? FromBytes(s, std::strlen(s)) : QString(); }
// What a control hands back: its text as UTF-8.
std::string ToBytes(const QString& s);

// "~" marks the mnemonic letter; Qt wants "&", and a literal "&" doubled.
QString MnemonicToQt(const QString& text);
// The same text with the marker removed, for labels that show no mnemonic.
QString StripMnemonic(const QString& text);

// "#123" names bitmap resource 123; 0 / nullptr when the text names none or
// the resource is unknown.
HBITMAP BitmapHandleFromText(const std::string& text);
const QPixmap* BitmapFromText(const std::string& text);

// Text with CR LF or LF line ends, as one line end each (Qt's "\n").
QString FromCrLfText(const char* data, std::size_t size);
// Qt's text with CR LF between lines.
std::string ToCrLfText(const QString& text);

// An item index in a message parameter: LIT_ values come as negative
// SHORTs or LONGs, real indices may exceed 32767 (lists of 50,000 names),
// so a 16-bit value that is not one of the LIT_ codes counts as unsigned.
LONG IndexArg(MPARAM m);
inline LONG IndexFromShort(SHORT s) {
  return (s < 0 && s >= -3) ? LONG(s) : LONG(static_cast<USHORT>(s));
}

// The window record showing this widget, looked up when a notification is
// due (records are found again by widget so a moved table never leaves a
// dangling reference in a signal connection).
WindowRec* RecordOf(const QWidget* widget);

// Controls of one parent form radio groups as PM does: a control with
// WS_GROUP starts a new group. Every control's create calls this so the
// count runs over all siblings; returns the group number for `parent`.
int NoteGroupStart(QWidget* parent, ULONG style);

}  // namespace pmctl
