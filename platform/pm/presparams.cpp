// Presentation parameters: fonts and colours of a window, and storing them
// with the profile for a window and everything below it.
#include "platform/pm/pm_internal.h"

#include <QFont>
#include <QFontDatabase>
#include <QPalette>

#include <cstring>

namespace {

using pmi::Window;

constexpr char kStoreMagic[4] = {'T', 'W', 'P', 'P'};
// Stored in host byte order after the magic. WinRestoreWindowPos refuses any other number, so a
// change of layout needs a new value here.
constexpr std::uint32_t kStoreVersion = 1;
// Bounds for a stored entry read back from the profile.
constexpr std::uint32_t kMaxStoredDepth = 64;
constexpr std::uint32_t kMaxStoredParams = 64;
// Limits both WinSetPresParam and Reader::bytes, so a value accepted for a window is never too
// long to be read back.
constexpr std::uint32_t kMaxParamSize = 4096;

bool IsColor(ULONG id) {
  return id == PP_FOREGROUNDCOLOR || id == PP_FOREGROUNDCOLORINDEX || id == PP_BACKGROUNDCOLOR ||
         id == PP_BACKGROUNDCOLORINDEX;
}

// Copies through memcpy because the bytes carry no alignment guarantee for a LONG. Fewer bytes
// than a LONG yield 0, which is black when taken as an RGB value.
LONG LongOf(const std::string& bytes) {
  LONG v = 0;
  if (bytes.size() >= sizeof v) std::memcpy(&v, bytes.data(), sizeof v);
  return v;
}

// The id decides how the value is read: the INDEX ids go through the colour table, the others are
// 0xRRGGBB with the top byte masked off. For example 0x00FF8000 gives red 255, green 128, blue 0.
void ApplyColor(QWidget* widget, ULONG id, LONG value) {
  const bool index = id == PP_FOREGROUNDCOLORINDEX || id == PP_BACKGROUNDCOLORINDEX;
  const QColor color = index ? pmi::ColorOf(value) : QColor::fromRgb(static_cast<QRgb>(value) & 0xffffff);
  QPalette pal = widget->palette();
  if (id == PP_FOREGROUNDCOLOR || id == PP_FOREGROUNDCOLORINDEX) {
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      pal.setColor(role, color);
  } else {
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, color);
    // A plain Qt child widget does not fill its own background by default, so without this the new
    // colour might not show.
    widget->setAutoFillBackground(true);
  }
  widget->setPalette(pal);
}

// Ids other than the font and the four colours change nothing on the widget; they are still kept
// in presParams, queried and stored.
void Apply(Window& w, ULONG id, const std::string& value) {
  QWidget* widget = w.rec.widget;
  if (!widget) return;
  if (id == PP_FONTNAMESIZE) PmApplyFontNameSize(widget, value.c_str());
  else if (IsColor(id)) ApplyColor(widget, id, LongOf(value));
}

// ---- the stored form: for the window and each window below it, the path of
// (id, ordinal among same-id siblings) from the top, then its parameters.
void PutU32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

// Cursor over a stored blob. A read past the end clears ok, returns 0 or an empty string and
// leaves the position alone. Nothing sets ok again, so a caller may read several fields and test
// it once afterwards.
struct Reader {
  const std::string& in;
  std::size_t at = 0;
  bool ok = true;
  std::uint32_t u32() {
    std::uint32_t v = 0;
    if (at + sizeof v > in.size()) { ok = false; return 0; }
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  std::string bytes(std::uint32_t n) {
    if (n > kMaxParamSize || at + n > in.size()) { ok = false; return {}; }
    std::string s = in.substr(at, n);
    at += n;
    return s;
  }
};

// Depth-first walk; path is shared by the recursion and is back to its old contents on return.
// Windows without parameters write no entry, but their children are still visited. The top
// window's own entry has depth 0.
void StoreTree(HWND hwnd, std::vector<std::pair<ULONG, ULONG>>& path, std::string& out) {
  Window* w = pmi::Find(hwnd);
  if (!w) return;
  if (!w->presParams.empty()) {
    PutU32(out, static_cast<std::uint32_t>(path.size()));
    for (auto [id, ordinal] : path) { PutU32(out, id); PutU32(out, ordinal); }
    PutU32(out, static_cast<std::uint32_t>(w->presParams.size()));
    for (const auto& [id, value] : w->presParams) {
      PutU32(out, id);
      PutU32(out, static_cast<std::uint32_t>(value.size()));
      out += value;
    }
  }
  std::map<ULONG, ULONG> seen;
  for (HWND child : pmi::ChildrenOf(hwnd)) {
    Window* c = pmi::Find(child);
    if (!c) continue;
    // The ordinal tells siblings with equal ids apart: children with ids 5, 7, 5 become (5,0),
    // (7,0), (5,1).
    path.emplace_back(c->rec.id, seen[c->rec.id]++);
    StoreTree(child, path, out);
    path.pop_back();
  }
}

// Follows a path written by StoreTree, counting same-id siblings in the same creation order. An
// empty path gives top itself; a step with no matching child gives 0.
HWND FindByPath(HWND top, const std::vector<std::pair<ULONG, ULONG>>& path) {
  HWND at = top;
  for (auto [id, ordinal] : path) {
    HWND next = 0;
    ULONG n = 0;
    for (HWND child : pmi::ChildrenOf(at)) {
      Window* c = pmi::Find(child);
      // n advances only on an id match, because && stops before it otherwise. For (5,1) the first
      // child with id 5 is passed over and the second taken.
      if (c && c->rec.id == id && n++ == ordinal) { next = child; break; }
    }
    if (!next) return 0;
    at = next;
  }
  return at;
}

}  // namespace

// Expects "points.face", such as "10.Helv" for the general system font at 10 points. Text without
// a dot, with a non-digit before it, or with a size outside 1 to 200 leaves the font unchanged.
void PmApplyFontNameSize(QWidget* widget, const char* fontNameSize) {
  if (!widget || !fontNameSize) return;
  const char* dot = std::strchr(fontNameSize, '.');
  if (!dot || dot == fontNameSize) return;
  int points = 0;
  for (const char* p = fontNameSize; p < dot; ++p) {
    if (*p < '0' || *p > '9') return;
    points = points * 10 + (*p - '0');
    // Checked after each digit, so a long run of digits cannot overflow the int.
    if (points > 200) return;
  }
  if (points <= 0) return;
  const QString face = QString::fromLatin1(dot + 1).trimmed();
  QFont font;
  if (face.compare(QLatin1String("System VIO"), Qt::CaseInsensitive) == 0 ||
      face.compare(QLatin1String("System Monospaced"), Qt::CaseInsensitive) == 0) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  } else if (face.isEmpty() || face.compare(QLatin1String("System Proportional"), Qt::CaseInsensitive) == 0 ||
             face.compare(QLatin1String("Helv"), Qt::CaseInsensitive) == 0 ||
             face.compare(QLatin1String("WarpSans"), Qt::CaseInsensitive) == 0) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  } else {
    font = QFont(face);
  }
  font.setPointSize(points);
  widget->setFont(font);
}

// The value is copied before the switch to the main thread, stored, applied to the widget, and
// only then announced, so a handler that queries the parameter already sees the new value.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void* value) {
  if (!value || size > kMaxParamSize) return FALSE;
  std::string bytes(static_cast<const char*>(value), size);
  if (id == PP_FONTNAMESIZE) bytes = std::string(bytes.c_str());  // up to the terminator
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w) return FALSE;
    w->presParams[id] = bytes;
    Apply(*w, id, bytes);
    if (w->rec.proc) pmi::Dispatch(hwnd, WM_PRESPARAMCHANGED, id, 0);
    else if (w->rec.control && w->rec.control->message)
      w->rec.control->message(w->rec, WM_PRESPARAMCHANGED, id, 0);
    return TRUE;
  });
}

BOOL WinSetToolTip(HWND hwnd, PCSZ text) {
  const std::string bytes = text ? text : "";
  return pmi::OnMain([&]() -> BOOL {
    Window* w = pmi::Find(hwnd);
    if (!w || !w->rec.widget) return FALSE;
    w->rec.widget->setToolTip(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return TRUE;
  });
}

// Tries id1, then id2, skipping 0, and returns the byte count for the first one present, or 0.
// Fonts are stored without a terminator and get it back here: "10.Helv" is 7 bytes stored and 8
// returned.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* foundId, ULONG size, void* value,
                        ULONG) {
  return pmi::OnMain([&]() -> ULONG {
    Window* w = pmi::Find(hwnd);
    if (!w) return 0;
    for (ULONG id : {id1, id2}) {
      if (id == 0) continue;
      auto it = w->presParams.find(id);
      if (it == w->presParams.end()) continue;
      std::string v = it->second;
      if (id == PP_FONTNAMESIZE) v.push_back('\0');
      const ULONG n = std::min<ULONG>(size, static_cast<ULONG>(v.size()));
      if (value) std::memcpy(value, v.data(), n);
      if (foundId) *foundId = id;
      return n;
    }
    return 0;
  });
}

// The tree is collected on the main thread, but the profile is written on the calling thread.
BOOL WinStoreWindowPos(PCSZ app, PCSZ key, HWND hwnd) {
  if (!app || !key) return FALSE;
  const std::string blob = pmi::OnMain([&]() -> std::string {
    if (!pmi::Find(hwnd)) return {};
    std::string out(kStoreMagic, sizeof kStoreMagic);
    PutU32(out, kStoreVersion);
    std::vector<std::pair<ULONG, ULONG>> path;
    StoreTree(hwnd, path, out);
    return out;
  });
  // A live window gives at least the 8 bytes of magic and version, so an empty blob means the
  // handle was not found.
  if (blob.empty()) return FALSE;
  return PrfWriteProfileData(HINI_USERPROFILE, app, key, blob.data(), static_cast<ULONG>(blob.size()));
}

BOOL WinRestoreWindowPos(PCSZ app, PCSZ key, HWND hwnd) {
  ULONG size = 0;
  if (!app || !key || !PrfQueryProfileSize(HINI_USERPROFILE, app, key, &size) || size == 0) return FALSE;
  std::string blob(size, '\0');
  if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, blob.data(), &size)) return FALSE;
  // The entry can change between the two queries, so the blob is cut to the number of bytes
  // actually copied.
  blob.resize(size);
  if (blob.size() < sizeof kStoreMagic || blob.compare(0, sizeof kStoreMagic, kStoreMagic, sizeof kStoreMagic) != 0)
    return FALSE;
  Reader r{blob, sizeof kStoreMagic};
  if (r.u32() != kStoreVersion) return FALSE;
  // Parse all of it first: a damaged entry changes nothing.
  struct Entry { std::vector<std::pair<ULONG, ULONG>> path; std::vector<std::pair<ULONG, std::string>> params; };
  std::vector<Entry> entries;
  while (r.ok && r.at < blob.size()) {
    Entry e;
    const std::uint32_t depth = r.u32();
    if (depth > kMaxStoredDepth) return FALSE;
    for (std::uint32_t i = 0; i < depth && r.ok; ++i) {
      // Read into a local first: the order in which function arguments are evaluated is
      // unspecified, and the id must be read before the field after it.
      const ULONG id = r.u32();
      e.path.emplace_back(id, r.u32());
    }
    const std::uint32_t count = r.u32();
    if (count > kMaxStoredParams) return FALSE;
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
      const ULONG id = r.u32();
      e.params.emplace_back(id, r.bytes(r.u32()));
    }
    if (r.ok) entries.push_back(std::move(e));
  }
  if (!r.ok) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    if (!pmi::Find(hwnd)) return FALSE;
    for (const Entry& e : entries) {
      // Looked up afresh for each entry, since the messages sent by WinSetPresParam may change the
      // window tree. Entries whose window no longer exists are skipped and the call still returns
      // TRUE.
      const HWND target = FindByPath(hwnd, e.path);
      for (const auto& [id, value] : e.params)
        if (target) WinSetPresParam(target, id, static_cast<ULONG>(value.size()), value.data());
    }
    return TRUE;
  });
}
