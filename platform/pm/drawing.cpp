// Presentation spaces and drawing into a window's backing image, colour
// indices, and bitmaps from the resources.
//
// Every window with a procedure draws into its own image in PM coordinates;
// the widget's paint event copies the image to the screen. WM_PAINT is only
// sent when the window really needs repainting (shown, resized,
// invalidated), so what a presentation space draws outside WM_PAINT stays
// visible until then.
#include "platform/pm/pm_internal.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// State behind one HPS. It keeps the window's handle, not a pointer, so each use looks the window
// up again and a destroyed window is simply not found.
struct PresentationSpace {
  HWND hwnd = 0;
  LONG color = CLR_DEFAULT;
  POINTL position{0, 0};
  bool painting = false;  // between WinBeginPaint and WinEndPaint
};

// Allocated once and not freed, so the map is still usable while other static objects are
// destroyed at exit. The bitmap maps below are built the same way, which also keeps pixmaps from
// being destroyed after the QApplication.
std::map<HPS, PresentationSpace>& Spaces() {
  static auto* spaces = new std::map<HPS, PresentationSpace>;
  return *spaces;
}
// Handles count up from 1, so 0 stays free as the failure value of WinGetPS and WinBeginPaint.
HPS g_nextSpace = 1;

// Owns the pixmaps behind HBITMAP handles. A pointer from PmBitmapPixmap stays valid while other
// bitmaps come and go, until its own entry is erased.
std::map<HBITMAP, std::unique_ptr<QPixmap>>& Bitmaps() {
  static auto* bitmaps = new std::map<HBITMAP, std::unique_ptr<QPixmap>>;
  return *bitmaps;
}
// Resource id to the shared bitmap made for it. The handles are also keys in Bitmaps(), and
// GpiDeleteBitmap refuses them, so a cached handle keeps its pixmap.
std::map<ULONG, HBITMAP>& ResourceBitmaps() {
  static auto* cache = new std::map<ULONG, HBITMAP>;
  return *cache;
}
HBITMAP g_nextBitmap = 1;

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;

// The image a presentation space draws into, or nullptr.
QImage* Target(HPS hps, PresentationSpace** psOut = nullptr) {
  auto it = Spaces().find(hps);
  if (it == Spaces().end()) return nullptr;
  pmi::Window* w = pmi::Find(it->second.hwnd);
  if (!w || !w->rec.widget) return nullptr;
  // The image must have the widget's present size before anything is drawn, because callers turn
  // PM rows into image rows by its height.
  pmi::EnsureImage(*w);
  if (psOut) *psOut = &it->second;
  return w->image.isNull() ? nullptr : &w->image;
}

// Drawing outside WM_PAINT shows at the next paint event. Only the area
// drawn is repainted (the image is the widget's size, row for row), so a
// progress bar drawn a hundred times does not repaint the whole window and
// every control on it each time.
void Touched(HPS hps, const QRect& area) {
  auto it = Spaces().find(hps);
  // Between WinBeginPaint and WinEndPaint no update is requested: PaintWindow copies the image
  // once the messages are handled, and an update() from there would schedule another paint event.
  if (it == Spaces().end() || it->second.painting) return;
  if (pmi::Window* w = pmi::Find(it->second.hwnd))
    if (w->rec.widget) w->rec.widget->update(area);
}

// PM rectangle with exclusive right and top edges to Qt image rows.
QRect ImageRect(const QImage& image, LONG left, LONG bottom, LONG right, LONG top) {
  // PM counts rows up from the bottom, Qt down from the top. In an image 100 high, left 10, bottom
  // 20, right 30, top 50 gives x 10, y 50, width 20, height 30, which is image rows 50 to 79.
  return QRect(left, image.height() - top, right - left, top - bottom);
}

// The resource's paint function fills a plain pixel buffer that is then copied into an image. A
// resource without one gives a fully transparent pixmap of its size.
QPixmap PaintResource(const BitmapResource& res) {
  QImage image(res.cx, res.cy, QImage::Format_ARGB32);
  image.fill(0);
  if (res.paint && res.cx > 0 && res.cy > 0) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(res.cx) * res.cy, 0);
    res.paint(pixels.data(), res.cx, res.cy);
    // Each row is copied to where scanLine says it starts, so the copy does not depend on how
    // QImage pads its rows. The first row of the buffer becomes the top row.
    for (LONG row = 0; row < res.cy; ++row)
      std::copy_n(pixels.data() + static_cast<std::size_t>(row) * res.cx, res.cx,
                  reinterpret_cast<std::uint32_t*>(image.scanLine(row)));
  }
  return QPixmap::fromImage(image);
}

// Takes the pixmap over under a new handle. Storing the same picture twice gives two handles that
// are deleted separately.
HBITMAP StorePixmap(QPixmap pixmap) {
  const HBITMAP handle = g_nextBitmap++;
  Bitmaps()[handle] = std::make_unique<QPixmap>(std::move(pixmap));
  return handle;
}

}  // namespace

namespace pmi {

QColor ColorOf(LONG colorIndex) { return QColor::fromRgb(ColorIndexToRgb(colorIndex)); }

// Brings the backing image to the widget's size. It returns early when the size already fits, so
// Target can call it before each drawing call.
void EnsureImage(Window& w) {
  if (!w.rec.widget || !w.backed) return;
  const QSize size = w.rec.widget->size();
  if (w.image.size() == size) return;
  // Dropping the image also drops what was drawn: after an empty size the next real one starts
  // from the background colour.
  if (size.isEmpty()) {
    w.image = QImage();
    return;
  }
  QImage fresh(size, QImage::Format_RGB32);
  fresh.fill(w.rec.widget->palette().color(QPalette::Window));
  if (!w.image.isNull()) {
    // Keep what was drawn, anchored at the lower left as PM draws it.
    QPainter p(&fresh);
    // Growing from 100 to 120 rows puts the old image at y 20 with fresh background above it;
    // shrinking to 80 gives y -20 and cuts off the top 20 rows. Either way the PM coordinates of
    // the drawing stay the same.
    p.drawImage(0, fresh.height() - w.image.height(), w.image);
  }
  // The painter above is out of scope by now; an image must not be replaced or moved while a
  // painter is active on it.
  w.image = std::move(fresh);
  w.needsPaint = true;
}

// Handles the program has not released for this window become invalid here. erase returns the next
// iterator, which keeps the loop valid after a removal.
void ForgetPresentationSpaces(HWND hwnd) {
  for (auto it = Spaces().begin(); it != Spaces().end();)
    it = it->second.hwnd == hwnd ? Spaces().erase(it) : std::next(it);
}

// The erase and paint messages draw into the image, and only then is the image copied to the
// widget. The messages run program code that may destroy the window, so afterwards it is looked up
// again through the widget and w is not used.
void PaintWindow(Window& w, QWidget* widget, const QRegion& region) {
  EnsureImage(w);
  if (w.needsPaint) {
    // Cleared before the messages go out, so a WinInvalidateRect from within WM_PAINT sets it
    // again and leads to another round at the next paint event.
    w.needsPaint = false;
    const HWND hwnd = w.rec.hwnd;
    RECTL all{0, 0, widget->width(), widget->height()};
    const HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    // A nonzero answer asks for the default erase, a fill with CLR_BACKGROUND. With 0 the image
    // stays as the program left it.
    if (Dispatch(hwnd, WM_ERASEBACKGROUND, hps, MPFROMP(&all)))
      WinFillRect(hps, &all, CLR_BACKGROUND);
    WinEndPaint(hps);
    Dispatch(hwnd, WM_PAINT, 0, 0);
  }
  Window* again = FindByWidget(widget);
  if (!again || again->image.isNull()) return;
  // Each rectangle of the region is copied on its own, clipped to itself.
  // Under a clip of several rectangles (the thin sides of a frame around a
  // child) the image would be blended span by span; under one rectangle it
  // is a plain copy.
  QPainter p(widget);
  for (const QRect& r : region) {
    p.setClipRect(r);
    p.drawImage(r.topLeft(), again->image, r);
  }
}

}  // namespace pmi

// Gives 0xRRGGBB. An unknown index comes out black, so WinFillRect, which does not check its
// index, still gets a colour.
ULONG ColorIndexToRgb(LONG colorIndex) {
  switch (colorIndex) {
    case CLR_WHITE: return 0xffffff;
    case CLR_BLACK: return 0x000000;
    case CLR_DEFAULT: return 0x000000;
    case CLR_BACKGROUND: return 0xffffff;
    case CLR_BLUE: return 0x0000ff;
    case CLR_RED: return 0xff0000;
    case CLR_PINK: return 0xff00ff;
    case CLR_GREEN: return 0x00ff00;
    case CLR_CYAN: return 0x00ffff;
    case CLR_YELLOW: return 0xffff00;
    case CLR_NEUTRAL: return 0x000000;
    case CLR_DARKGRAY: return 0x808080;
    case CLR_DARKBLUE: return 0x000080;
    case CLR_DARKRED: return 0x800000;
    case CLR_DARKPINK: return 0x800080;
    case CLR_DARKGREEN: return 0x008000;
    case CLR_DARKCYAN: return 0x008080;
    case CLR_BROWN: return 0x808000;
    case CLR_PALEGRAY: return 0xcccccc;
    default: return 0x000000;
  }
}

// The space starts with painting false, so drawing through it requests an update of the area
// drawn. The lambda captures the arguments by reference, so OnMain must have run it before this
// call returns.
HPS WinGetPS(HWND hwnd) {
  return pmi::OnMain([&]() -> HPS {
    if (!pmi::Find(hwnd)) return 0;
    const HPS hps = g_nextSpace++;
    Spaces()[hps] = PresentationSpace{hwnd};
    return hps;
  });
}

// Releasing a handle twice, or one already dropped by ForgetPresentationSpaces, returns FALSE and
// changes nothing.
BOOL WinReleasePS(HPS hps) {
  return pmi::OnMain([&]() -> BOOL {
    return Spaces().erase(hps) ? TRUE : FALSE;
  });
}

// The update rectangle covers the whole widget, since needsPaint does not record which part is
// stale. The presentation space passed in is ignored.
HPS WinBeginPaint(HWND hwnd, HPS, RECTL* updateRect) {
  return pmi::OnMain([&]() -> HPS {
    pmi::Window* w = pmi::Find(hwnd);
    if (!w) return 0;
    const HPS hps = g_nextSpace++;
    Spaces()[hps] = PresentationSpace{hwnd, CLR_DEFAULT, {0, 0}, true};
    if (updateRect) {
      const QSize size = w->rec.widget ? w->rec.widget->size() : QSize();
      *updateRect = RECTL{0, 0, size.width(), size.height()};
    }
    return hps;
  });
}

// Only drops the space. The image reaches the screen when PaintWindow copies it.
BOOL WinEndPaint(HPS hps) {
  return pmi::OnMain([&]() -> BOOL { return Spaces().erase(hps) ? TRUE : FALSE; });
}

BOOL GpiSetColor(HPS hps, LONG colorIndex) {
  return pmi::OnMain([&]() -> BOOL {
    auto it = Spaces().find(hps);
    if (it == Spaces().end()) return FALSE;
    // An index outside the range is refused and the current colour stays.
    if (colorIndex < CLR_DEFAULT || colorIndex > CLR_PALEGRAY) return FALSE;
    it->second.color = colorIndex;
    return TRUE;
  });
}

// Sets the first corner for GpiBox. GpiBox leaves the position alone, so several boxes can start
// from one GpiMove.
BOOL GpiMove(HPS hps, const POINTL* point) {
  if (!point) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    auto it = Spaces().find(hps);
    if (it == Spaces().end()) return FALSE;
    it->second.position = *point;
    return TRUE;
  });
}

LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG hRound, LONG vRound) {
  if (!corner) return GPI_ERROR;
  return pmi::OnMain([&]() -> LONG {
    PresentationSpace* ps = nullptr;
    QImage* image = Target(hps, &ps);
    if (!image) return GPI_ERROR;
    // Both corners belong to the box.
    const LONG left = std::min(ps->position.x, corner->x), right = std::max(ps->position.x, corner->x);
    const LONG bottom = std::min(ps->position.y, corner->y), top = std::max(ps->position.y, corner->y);
    // The + 1 turns the inclusive corners into the exclusive edges ImageRect takes. Position 2,2
    // and corner 5,4 give a box 4 wide and 3 high; two equal corners give a single pixel.
    const QRect box = ImageRect(*image, left, bottom, right + 1, top + 1);
    const QColor color = pmi::ColorOf(ps->color);
    QPainter p(image);
    if (hRound > 2 || vRound > 2) {
      // DRO_FILL gets no pen, DRO_OUTLINE no brush, and other values get both. The rounding values
      // are full widths and heights of the corner ellipse while Qt takes radii, hence the halves.
      p.setPen(control == DRO_FILL ? Qt::NoPen : QPen(color));
      if (control != DRO_OUTLINE) p.setBrush(color);
      p.drawRoundedRect(box.adjusted(0, 0, -1, -1), hRound / 2.0, vRound / 2.0);
    } else if (control == DRO_OUTLINE) {
      // Four strips one pixel thick stay exactly within the box. right() and bottom() are the last
      // column and row inside a QRect: left 2 and width 4 give right() 5.
      p.fillRect(QRect(box.left(), box.top(), box.width(), 1), color);
      p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), color);
      p.fillRect(QRect(box.left(), box.top(), 1, box.height()), color);
      p.fillRect(QRect(box.right(), box.top(), 1, box.height()), color);
    } else {
      p.fillRect(box, color);
    }
    p.end();
    Touched(hps, box);
    return GPI_OK;
  });
}

// Right and top edges are exclusive here, unlike the corner of GpiBox: 0,0 to 10,10 fills 10 by 10
// pixels. The space's own colour is neither used nor changed.
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colorIndex) {
  if (!rect) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    QImage* image = Target(hps);
    if (!image) return FALSE;
    const QRect area = ImageRect(*image, rect->xLeft, rect->yBottom, rect->xRight, rect->yTop);
    QPainter p(image);
    p.fillRect(area, pmi::ColorOf(colorIndex));
    p.end();
    Touched(hps, area);
    return TRUE;
  });
}

// Each call paints the resource anew and gives the caller a bitmap of its own, to be returned
// through GpiDeleteBitmap. PmBitmapFromResource hands out the shared ones.
HBITMAP GpiLoadBitmap(HPS, HMODULE, ULONG id, LONG cx, LONG cy) {
  return pmi::OnMain([&]() -> HBITMAP {
    const BitmapResource* res = pmi::FindBitmap(id);
    if (!res) return 0;
    QPixmap pixmap = PaintResource(*res);
    // A size of 0 in either direction keeps the resource's own size in both.
    if (cx > 0 && cy > 0 && (cx != res->cx || cy != res->cy))
      pixmap = pixmap.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return StorePixmap(std::move(pixmap));
  });
}

BOOL GpiDeleteBitmap(HBITMAP bitmap) {
  return pmi::OnMain([&]() -> BOOL {
    // The cache is keyed by resource id, so the handle has to be searched for among its values.
    for (const auto& [id, handle] : ResourceBitmaps())
      if (handle == bitmap) return FALSE;  // shared by the controls that show it
    return Bitmaps().erase(bitmap) ? TRUE : FALSE;
  });
}

BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, const RECTL* source, const POINTL* dest, LONG, LONG,
                   ULONG flags) {
  if (!dest) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    QImage* image = Target(hps);
    auto it = Bitmaps().find(bitmap);
    if (!image || it == Bitmaps().end()) return FALSE;
    const QPixmap& pixmap = *it->second;
    // Without a source rectangle the whole bitmap is used. A given one is in PM coordinates: in a
    // bitmap 32 high, bottom 0 and top 16 select rows 16 to 31, the lower half.
    QRect from(0, 0, pixmap.width(), pixmap.height());
    if (source)
      from = QRect(source->xLeft, pixmap.height() - source->yTop, source->xRight - source->xLeft,
                   source->yTop - source->yBottom);
    QRect area;
    if (flags & DBM_STRETCH) {
      // With DBM_STRETCH the caller must pass a whole RECTL through dest, because four values are
      // read here.
      const auto* to = reinterpret_cast<const RECTL*>(dest);
      area = ImageRect(*image, to->xLeft, to->yBottom, to->xRight, to->yTop);
    } else {
      // dest is the lower left corner: y 10 for a bitmap 32 high in an image 100 high puts its top
      // at row 58.
      area = QRect(QPoint(dest->x, image->height() - dest->y - from.height()), from.size());
    }
    QPainter p(image);
    p.drawPixmap(area, pixmap, from);
    p.end();
    Touched(hps, area);
    return TRUE;
  });
}

namespace {

// The font a presentation space measures in: its window's.
bool SpaceFont(HPS hps, QFont* font) {
  auto it = Spaces().find(hps);
  if (it == Spaces().end()) return false;
  pmi::Window* w = pmi::Find(it->second.hwnd);
  if (!w || !w->rec.widget) return false;
  *font = w->rec.widget->font();
  return true;
}

}  // namespace

BOOL GpiQueryFontMetrics(HPS hps, LONG size, FONTMETRICS* metrics) {
  // The size tells how much room the caller has; too little is refused before anything is written.
  if (!metrics || size < static_cast<LONG>(sizeof(FONTMETRICS))) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    QFont font;
    if (!SpaceFont(hps, &font)) return FALSE;
    const QFontMetrics fm(font);
    *metrics = FONTMETRICS{fm.ascent(), fm.descent(), fm.height(), fm.averageCharWidth(), fm.maxWidth()};
    return TRUE;
  });
}

BOOL GpiQueryTextBox(HPS hps, LONG count, const char* text, LONG points, POINTL* box) {
  if (!text || count < 0 || !box || points < TXTBOX_COUNT) return FALSE;
  return pmi::OnMain([&]() -> BOOL {
    QFont font;
    if (!SpaceFont(hps, &font)) return FALSE;
    const QFontMetrics fm(font);
    // Exactly count bytes are read, so the text needs no terminating zero but must be that long.
    const LONG width = fm.horizontalAdvance(pmi::ToQt(std::string(text, static_cast<std::size_t>(count))));
    // The corners are relative to the start of the text on the baseline, y upwards. With ascent
    // 12, descent 3 and width 40 the box runs from 0,-3 to 40,12, and text that follows starts at
    // 40,0.
    box[TXTBOX_TOPLEFT] = {0, fm.ascent()};
    box[TXTBOX_BOTTOMLEFT] = {0, -fm.descent()};
    box[TXTBOX_TOPRIGHT] = {width, fm.ascent()};
    box[TXTBOX_BOTTOMRIGHT] = {width, -fm.descent()};
    box[TXTBOX_CONCAT] = {width, 0};
    return TRUE;
  });
}

ULONG PmQueryPixel(HWND hwnd, LONG x, LONG y) {
  return pmi::OnMain([&]() -> ULONG {
    pmi::Window* w = pmi::Find(hwnd);
    if (!w || !w->rec.widget) return 0;
    pmi::EnsureImage(*w);
    QImage shot = w->image;
    // A window without a backing image is rendered through its widget instead.
    if (shot.isNull()) shot = w->rec.widget->grab().toImage();
    // A pixel row needs the - 1 that edges do not: in a window 100 high, y 0 is image row 99.
    const int row = shot.height() - 1 - y;
    if (x < 0 || row < 0 || x >= shot.width() || row >= shot.height()) return 0;
    // The mask removes alpha and leaves the form ColorIndexToRgb uses. Black cannot be told from
    // the 0 returned for a point outside.
    return shot.pixel(x, row) & 0xffffff;
  });
}

HBITMAP PmBitmapFromResource(ULONG id) {
  return pmi::OnMain([&]() -> HBITMAP {
    auto it = ResourceBitmaps().find(id);
    if (it != ResourceBitmaps().end()) return it->second;
    const BitmapResource* res = pmi::FindBitmap(id);
    // A missing resource is not cached, so the next call looks for it again.
    if (!res) return 0;
    const HBITMAP handle = StorePixmap(PaintResource(*res));
    ResourceBitmaps()[id] = handle;
    return handle;
  });
}

// The pixmap stays owned by Bitmaps(), and the pointer ends with its entry. Off the main thread
// the answer is nullptr, not a hop through OnMain as in the functions above.
const QPixmap* PmBitmapPixmap(HBITMAP bitmap) {
  if (!pmi::OnMainThread()) return nullptr;
  auto it = Bitmaps().find(bitmap);
  return it == Bitmaps().end() ? nullptr : it->second.get();
}
