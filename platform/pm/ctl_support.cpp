/*
 * Turns program bytes and message arguments into what Qt controls use, and back. The line-end
 * conversions build on FromBytes and ToBytes, and a bitmap name is resolved first to a handle,
 * then to a pixmap. The one lasting state is the radio group count, kept as a property on the
 * parent widget.
 */
#include "platform/pm/ctl_support.h"

#include <QPixmap>
#include <QStringDecoder>
#include <QVariant>
#include <QWidget>

#include <cstdlib>

namespace pmctl {

QString FromBytes(const char* data, std::size_t size) {
  if (!data || size == 0) return QString();
  const QByteArrayView bytes(data, static_cast<qsizetype>(size));
  // Stateless makes a sequence cut off at the end count as an error, so it also falls back to
  // Latin-1: the lone byte 0xe9 becomes "é".
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

std::string ToBytes(const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString MnemonicToQt(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  for (QChar c : text) {
    if (c == u'&') out += QStringLiteral("&&");
    else if (c == u'~') out += u'&';
    else out += c;
  }
  return out;
}

QString StripMnemonic(const QString& text) {
  QString out = text;
  out.remove(u'~');
  return out;
}

HBITMAP BitmapHandleFromText(const std::string& text) {
  if (text.size() < 2 || text[0] != '#') return 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(text.c_str() + 1, &end, 10);
  // Rejects "#" without digits and trailing characters: "#12x" gives 0.
  if (end == text.c_str() + 1 || *end != '\0') return 0;
  return PmBitmapFromResource(static_cast<ULONG>(id));
}

const QPixmap* BitmapFromText(const std::string& text) {
  const HBITMAP bitmap = BitmapHandleFromText(text);
  return bitmap ? PmBitmapPixmap(bitmap) : nullptr;
}

QString FromCrLfText(const char* data, std::size_t size) {
  QString text = FromBytes(data, size);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

std::string ToCrLfText(const QString& text) {
  const std::string bytes = ToBytes(text);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

LONG IndexArg(MPARAM m) {
  const LONG value = LONGFROMMP(m);
  if (value < 0) return value;
  // 50000 arrives as SHORT -15536, no LIT_ code, and comes back as 50000; 0xfffe is -2 and stays
  // -2.
  if (value <= 0xffff) return IndexFromShort(static_cast<SHORT>(value));
  return value;
}

WindowRec* RecordOf(const QWidget* widget) { return widget ? PmWindowOfWidget(widget) : nullptr; }

int NoteGroupStart(QWidget* parent, ULONG style) {
  if (!parent) return 0;
  static const char* const kGroupProperty = "pmRadioGroup";
  // An unset property reads as 0, so controls before the first WS_GROUP belong to group 0.
  int group = parent->property(kGroupProperty).toInt();
  if (style & WS_GROUP) parent->setProperty(kGroupProperty, ++group);
  return group;
}

}  // namespace pmctl
