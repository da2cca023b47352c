#include "resources/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kSamplesPerAxis = 4;
constexpr int kSamples = kSamplesPerAxis * kSamplesPerAxis;
constexpr double kPi = 3.14159265358979323846;

double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Angle of (px, py) around (cx, cy) in degrees, counter-clockwise as seen on
// screen (rows grow downward, so y is flipped).
double AngleAround(double cx, double cy, double px, double py) {
  double deg = std::atan2(cy - py, px - cx) * 180.0 / kPi;
  return deg < 0 ? deg + 360.0 : deg;
}

std::uint8_t Channel(std::uint32_t argb, int shift) { return (argb >> shift) & 0xff; }

}  // namespace

bool AngleInSweep(double angleDeg, double fromDeg, double toDeg) {
  if (toDeg - fromDeg >= 360.0) return true;
  if (toDeg <= fromDeg) return false;
  double a = std::fmod(angleDeg - fromDeg, 360.0);
  if (a < 0) a += 360.0;
  return a <= toDeg - fromDeg;
}

void PixelCanvas::Clear(std::uint32_t argb) { std::fill(pixels_, pixels_ + cx_ * cy_, argb); }

void PixelCanvas::Blend(LONG x, LONG y, std::uint32_t argb, int coverage16) {
  std::uint32_t& dst = pixels_[y * cx_ + x];
  const double sa = Channel(argb, 24) / 255.0 * coverage16 / kSamples;
  const double da = Channel(dst, 24) / 255.0;
  const double oa = sa + da * (1 - sa);
  if (oa <= 0) {
    dst = 0;
    return;
  }
  std::uint32_t out = static_cast<std::uint32_t>(std::lround(oa * 255)) << 24;
  for (int shift : {16, 8, 0}) {
    const double c = (Channel(argb, shift) * sa + Channel(dst, shift) * da * (1 - sa)) / oa;
    out |= static_cast<std::uint32_t>(std::clamp<long>(std::lround(c), 0, 255)) << shift;
  }
  dst = out;
}

void PixelCanvas::Shape(double x0, double y0, double x1, double y1,
                        const std::function<bool(double, double)>& inside, std::uint32_t argb) {
  const LONG left = std::max<LONG>(0, static_cast<LONG>(std::floor(x0)));
  const LONG top = std::max<LONG>(0, static_cast<LONG>(std::floor(y0)));
  const LONG right = std::min<LONG>(cx_, static_cast<LONG>(std::ceil(x1)) + 1);
  const LONG bottom = std::min<LONG>(cy_, static_cast<LONG>(std::ceil(y1)) + 1);
  for (LONG y = top; y < bottom; ++y) {
    for (LONG x = left; x < right; ++x) {
      int hits = 0;
      for (int j = 0; j < kSamplesPerAxis; ++j)
        for (int i = 0; i < kSamplesPerAxis; ++i)
          if (inside(x + (i + 0.5) / kSamplesPerAxis, y + (j + 0.5) / kSamplesPerAxis)) ++hits;
      if (hits > 0) Blend(x, y, argb, hits);
    }
  }
}

void PixelCanvas::FillRect(double x, double y, double w, double h, std::uint32_t argb) {
  Shape(x, y, x + w, y + h,
        [=](double px, double py) { return px >= x && px < x + w && py >= y && py < y + h; },
        argb);
}

void PixelCanvas::FillRoundRect(double x, double y, double w, double h, double radius,
                                std::uint32_t argb) {
  Shape(x, y, x + w, y + h,
        [=](double px, double py) {
          if (px < x || px >= x + w || py < y || py >= y + h) return false;
          const double qx = std::clamp(px, x + radius, x + w - radius);
          const double qy = std::clamp(py, y + radius, y + h - radius);
          return (px - qx) * (px - qx) + (py - qy) * (py - qy) <= radius * radius;
        },
        argb);
}

void PixelCanvas::FrameRect(double x, double y, double w, double h, double t,
                            std::uint32_t argb) {
  Shape(x, y, x + w, y + h,
        [=](double px, double py) {
          const bool outer = px >= x && px < x + w && py >= y && py < y + h;
          const bool inner = px >= x + t && px < x + w - t && py >= y + t && py < y + h - t;
          return outer && !inner;
        },
        argb);
}

void PixelCanvas::BoxRect(double x, double y, double w, double h, double t, std::uint32_t fill,
                          std::uint32_t line) {
  FillRect(x, y, w, h, fill);
  FrameRect(x, y, w, h, t, line);
}

void PixelCanvas::FillDisc(double cx, double cy, double r, std::uint32_t argb) {
  Shape(cx - r, cy - r, cx + r, cy + r,
        [=](double px, double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; },
        argb);
}

void PixelCanvas::Ring(double cx, double cy, double r, double t, std::uint32_t argb) {
  Arc(cx, cy, r, t, 0, 360, argb);
}

void PixelCanvas::Arc(double cx, double cy, double r, double t, double fromDeg, double toDeg,
                      std::uint32_t argb) {
  const double inner = std::max(0.0, r - t);
  Shape(cx - r, cy - r, cx + r, cy + r,
        [=](double px, double py) {
          const double d2 = (px - cx) * (px - cx) + (py - cy) * (py - cy);
          return d2 <= r * r && d2 >= inner * inner &&
                 AngleInSweep(AngleAround(cx, cy, px, py), fromDeg, toDeg);
        },
        argb);
}

void PixelCanvas::Pie(double cx, double cy, double r, double fromDeg, double toDeg,
                      std::uint32_t argb) {
  Arc(cx, cy, r, r, fromDeg, toDeg, argb);
}

void PixelCanvas::Line(double x0, double y0, double x1, double y1, double width,
                       std::uint32_t argb) {
  const double half = width / 2;
  Shape(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
        std::max(y0, y1) + half,
        [=](double px, double py) { return DistanceToSegment(px, py, x0, y0, x1, y1) <= half; },
        argb);
}

void PixelCanvas::Polygon(std::initializer_list<CanvasPoint> points, std::uint32_t argb) {
  const std::vector<CanvasPoint> pts(points);
  if (pts.size() < 3) return;
  double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (const auto& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  Shape(x0, y0, x1, y1,
        [&pts](double px, double py) {
          bool in = false;
          for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const CanvasPoint& a = pts[i];
            const CanvasPoint& b = pts[j];
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
              in = !in;
          }
          return in;
        },
        argb);
}

void PixelCanvas::Polyline(std::initializer_list<CanvasPoint> points, double width,
                           std::uint32_t argb) {
  const std::vector<CanvasPoint> pts(points);
  if (pts.empty()) return;
  const double half = width / 2;
  double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (const auto& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // One shape for the whole stroke, so joins are not blended twice.
  Shape(x0 - half, y0 - half, x1 + half, y1 + half,
        [&pts, half](double px, double py) {
          for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            if (DistanceToSegment(px, py, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y) <= half)
              return true;
          return pts.size() == 1 && DistanceToSegment(px, py, pts[0].x, pts[0].y, pts[0].x,
                                                      pts[0].y) <= half;
        },
        argb);
}
