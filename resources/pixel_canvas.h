// A small raster painter for the program's own bitmaps. Shapes are given in
// pixel units with row 0 at the top; every pixel is sampled on a 4 x 4 grid so
// edges come out smooth at toolbar size. Colours are 0xAARRGGBB; a shape is
// blended over what is already there.
#pragma once
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

struct CanvasPoint {
  double x, y;
};

class PixelCanvas {
 public:
  PixelCanvas(std::uint32_t* pixels, LONG cx, LONG cy) : pixels_(pixels), cx_(cx), cy_(cy) {}

  LONG Width() const { return cx_; }
  LONG Height() const { return cy_; }

  void Clear(std::uint32_t argb);
  void FillRect(double x, double y, double w, double h, std::uint32_t argb);
  void FillRoundRect(double x, double y, double w, double h, double radius, std::uint32_t argb);
  // A rectangle's border of thickness t, inside the rectangle.
  void FrameRect(double x, double y, double w, double h, double t, std::uint32_t argb);
  // A filled rectangle with a border of thickness t in another colour.
  void BoxRect(double x, double y, double w, double h, double t, std::uint32_t fill,
               std::uint32_t line);
  void FillDisc(double cx, double cy, double r, std::uint32_t argb);
  void Ring(double cx, double cy, double r, double t, std::uint32_t argb);
  // Angles in degrees, 0 pointing right, growing counter-clockwise as seen.
  void Arc(double cx, double cy, double r, double t, double fromDeg, double toDeg,
           std::uint32_t argb);
  void Pie(double cx, double cy, double r, double fromDeg, double toDeg, std::uint32_t argb);
  // A stroke with round ends.
  void Line(double x0, double y0, double x1, double y1, double width, std::uint32_t argb);
  // A polygon filled by the even-odd rule.
  void Polygon(std::initializer_list<CanvasPoint> points, std::uint32_t argb);
  // Line segments joining the points in order (round joins).
  void Polyline(std::initializer_list<CanvasPoint> points, double width, std::uint32_t argb);

  // Any shape: `inside` answers for a point; only the box is sampled.
  void Shape(double x0, double y0, double x1, double y1,
             const std::function<bool(double, double)>& inside, std::uint32_t argb);

 private:
  void Blend(LONG x, LONG y, std::uint32_t argb, int coverage16);

  std::uint32_t* pixels_;
  LONG cx_, cy_;
};

// Whether `angleDeg` (0 right, counter-clockwise) lies on the sweep from
// `fromDeg` to `toDeg`; a sweep of 360 or more is the full circle.
bool AngleInSweep(double angleDeg, double fromDeg, double toDeg);
