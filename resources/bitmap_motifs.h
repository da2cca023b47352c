// Colours and the recurring pictures (a sheet of paper, a check mark, an
// arrow, a clipboard) that the program's own bitmaps are drawn from, so the
// toolbar, the compose window and the icons share one look.
#pragma once
#include "resources/pixel_canvas.h"

#include <cstdint>

namespace motif {

constexpr std::uint32_t kInk = 0xff2b2f36;        // outlines
constexpr std::uint32_t kPaper = 0xffffffff;
constexpr std::uint32_t kPaperLine = 0xff8a9bb0;  // text lines on a sheet
constexpr std::uint32_t kPaperFold = 0xffd5dbe3;
constexpr std::uint32_t kBlue = 0xff2f6fd0;
constexpr std::uint32_t kLightBlue = 0xffa9cdf5;
constexpr std::uint32_t kGreen = 0xff2e9e3e;
constexpr std::uint32_t kRed = 0xffd23a2a;
constexpr std::uint32_t kYellow = 0xfff2c230;
constexpr std::uint32_t kBrown = 0xff9a6232;
constexpr std::uint32_t kGray = 0xff8c939c;
constexpr std::uint32_t kLightGray = 0xffd0d4da;
constexpr std::uint32_t kDarkGray = 0xff5a616b;
constexpr std::uint32_t kWhite = 0xffffffff;

// A sheet with a folded top-right corner and `lines` lines of text.
void Sheet(PixelCanvas& c, double x, double y, double w, double h, int lines);
// A bold check mark in a box of the given size.
void CheckMark(PixelCanvas& c, double x, double y, double size, std::uint32_t colour);
// A straight arrow from (x0, y0) to its head at (x1, y1).
void Arrow(PixelCanvas& c, double x0, double y0, double x1, double y1, double width,
           double head, std::uint32_t colour);
// A clipboard: the board and its clip, with a sheet on it.
void Clipboard(PixelCanvas& c, double x, double y, double w, double h);
// A closed envelope.
void Envelope(PixelCanvas& c, double x, double y, double w, double h);
// A globe with its meridian and parallels.
void Globe(PixelCanvas& c, double cx, double cy, double r);
// A disc with a white plus, for "add".
void PlusBadge(PixelCanvas& c, double cx, double cy, double r, std::uint32_t colour);
// The outline of an ellipse, t thick.
void EllipseRing(PixelCanvas& c, double cx, double cy, double rx, double ry, double t,
                 std::uint32_t colour);

}  // namespace motif
