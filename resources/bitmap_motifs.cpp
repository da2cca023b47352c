/*
 * Builds each picture by painting plain shapes over one another on the caller's canvas. Most
 * outlines come from an ink shape with a slightly smaller coloured one on top, so the uncovered
 * edge is the line, and swapping such a pair would hide the colour. Nothing is cleared and no
 * state is kept between calls, so callers can layer several pictures on one canvas. Clipboard
 * builds on Sheet, and Globe on EllipseRing.
 */
#include "resources/bitmap_motifs.h"

#include <algorithm>
#include <cmath>

namespace motif {

void Sheet(PixelCanvas& c, double x, double y, double w, double h, int lines) {
  // The fold follows the shorter side: a 17 x 22 sheet gets 17 / 3.5, about 4.9.
  const double fold = std::min(w, h) / 3.5;
  const double r = x + w, b = y + h;
  c.Polygon({{x, y}, {r - fold, y}, {r, y + fold}, {r, b}, {x, b}}, kInk);
  const double t = 1.25;
  c.Polygon({{x + t, y + t}, {r - fold - t * 0.4, y + t}, {r - t, y + fold + t * 0.4},
             {r - t, b - t}, {x + t, b - t}},
            kPaper);
  c.Polygon({{r - fold, y}, {r - fold, y + fold}, {r, y + fold}}, kInk);
  c.Polygon({{r - fold + t, y + t * 2}, {r - fold + t, y + fold - t}, {r - t * 2, y + fold - t}},
            kPaperFold);
  // Zero lines is a valid request for a blank sheet; max() keeps the division defined and the loop
  // then draws nothing.
  const double gap = (h - fold - 3) / std::max(lines, 1);
  for (int i = 0; i < lines; ++i) {
    const double ly = y + fold + 2 + gap * i + gap / 2;
    // The last line is cut to 60 percent, like the end of a paragraph: 6.6 instead of 11 on a
    // sheet 17 wide.
    const double lw = (i == lines - 1) ? (w - 6) * 0.6 : w - 6;
    c.Line(x + 3, ly, x + 3 + lw, ly, 1.3, kPaperLine);
  }
}

void CheckMark(PixelCanvas& c, double x, double y, double size, std::uint32_t colour) {
  const double s = size;
  // The wider white stroke goes first and leaves a rim of 0.07 * size on each side, about 1.2 at
  // size 17, which sets the mark off from the picture below.
  c.Polyline({{x + s * 0.1, y + s * 0.55}, {x + s * 0.38, y + s * 0.85}, {x + s * 0.92, y + s * 0.15}},
             s * 0.34, kWhite);
  c.Polyline({{x + s * 0.1, y + s * 0.55}, {x + s * 0.38, y + s * 0.85}, {x + s * 0.92, y + s * 0.15}},
             s * 0.2, colour);
}

void Arrow(PixelCanvas& c, double x0, double y0, double x1, double y1, double width, double head,
           std::uint32_t colour) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Equal end points give no direction, so nothing is drawn and the divisions by len stay defined.
  if (len <= 0) return;
  const double ux = dx / len, uy = dy / len;
  const double bx = x1 - ux * head, by = y1 - uy * head;
  // The shaft runs one unit into the head so that no seam shows between them.
  c.Line(x0, y0, bx + ux, by + uy, width, colour);
  // Half the head's base, at right angles to the shaft: a head of 4 is 6 across.
  const double nx = -uy * head * 0.75, ny = ux * head * 0.75;
  c.Polygon({{x1, y1}, {bx + nx, by + ny}, {bx - nx, by - ny}}, colour);
}

void Clipboard(PixelCanvas& c, double x, double y, double w, double h) {
  c.FillRoundRect(x, y + 2, w, h - 2, 2.5, kInk);
  c.FillRoundRect(x + 1.3, y + 3.3, w - 2.6, h - 4.6, 1.5, kBrown);
  Sheet(c, x + 3.5, y + 7, w - 7, h - 10, 3);
  // The clip starts at y and the board at y + 2, so the clip stands out above the board's edge.
  c.FillRoundRect(x + w / 2 - 5, y, 10, 6, 1.5, kInk);
  c.FillRoundRect(x + w / 2 - 3.8, y + 1.2, 7.6, 3.6, 1, kGray);
}

void Envelope(PixelCanvas& c, double x, double y, double w, double h) {
  c.BoxRect(x, y, w, h, 1.3, kPaper, kInk);
  c.Polyline({{x + 1, y + 1}, {x + w / 2, y + h * 0.6}, {x + w - 1, y + 1}}, 1.3, kInk);
  c.Line(x + 1, y + h - 1, x + w * 0.38, y + h * 0.45, 1, kPaperLine);
  c.Line(x + w - 1, y + h - 1, x + w * 0.62, y + h * 0.45, 1, kPaperLine);
}

void EllipseRing(PixelCanvas& c, double cx, double cy, double rx, double ry, double t,
                 std::uint32_t colour) {
  c.Shape(cx - rx, cy - ry, cx + rx, cy + ry,
          [=](double px, double py) {
            auto inside = [&](double ax, double ay) {
              // A ring thicker than a radius has no hole; this test makes it a filled ellipse and
              // avoids dividing by zero.
              if (ax <= 0 || ay <= 0) return false;
              const double nx = (px - cx) / ax, ny = (py - cy) / ay;
              return nx * nx + ny * ny <= 1.0;
            };
            return inside(rx, ry) && !inside(rx - t, ry - t);
          },
          colour);
}

void Globe(PixelCanvas& c, double cx, double cy, double r) {
  c.FillDisc(cx, cy, r, kInk);
  c.FillDisc(cx, cy, r - 1.3, kBlue);
  // Two continents, so it reads as the earth and not as a ball.
  c.Polygon({{cx - r * 0.65, cy - r * 0.45}, {cx - r * 0.1, cy - r * 0.7}, {cx + r * 0.05, cy - r * 0.2},
             {cx - r * 0.3, cy + r * 0.25}, {cx - r * 0.7, cy + r * 0.1}},
            kGreen);
  c.Polygon({{cx + r * 0.25, cy + r * 0.05}, {cx + r * 0.75, cy - r * 0.1}, {cx + r * 0.6, cy + r * 0.55},
             {cx + r * 0.2, cy + r * 0.7}},
            kGreen);
  const std::uint32_t grid = 0xc0ffffff;
  EllipseRing(c, cx, cy, r * 0.45, r - 1.3, 1.1, grid);
  c.Line(cx, cy - r + 1.5, cx, cy + r - 1.5, 1.1, grid);
  c.Line(cx - r + 1.5, cy, cx + r - 1.5, cy, 1.1, grid);
  // At half the radius from the centre the disc reaches 0.866 r sideways, so 0.82 r keeps the
  // parallels within it.
  c.Line(cx - r * 0.82, cy - r * 0.5, cx + r * 0.82, cy - r * 0.5, 1.0, grid);
  c.Line(cx - r * 0.82, cy + r * 0.5, cx + r * 0.82, cy + r * 0.5, 1.0, grid);
}

void PlusBadge(PixelCanvas& c, double cx, double cy, double r, std::uint32_t colour) {
  c.FillDisc(cx, cy, r + 1, kWhite);
  c.FillDisc(cx, cy, r, colour);
  c.Line(cx - r * 0.55, cy, cx + r * 0.55, cy, r * 0.35, kWhite);
  c.Line(cx, cy - r * 0.55, cx, cy + r * 0.55, r * 0.35, kWhite);
}

}  // namespace motif
