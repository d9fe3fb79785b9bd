#include "pictures/lens_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pictures/svg.h"

namespace vitraro {

namespace {

constexpr Colour kGlass{0xd4, 0xe6, 0xf1};
constexpr Colour kMedium{0x9c, 0xc3, 0xe6};
constexpr Colour kAxis{0x70, 0x70, 0x70};
constexpr Colour kClipped{0xc0, 0x30, 0x30};

std::string Length(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%g mm", mm);
  return text;
}

std::string RayText(const LensPicture& p) {
  char text[160];
  if (p.rayAngle == 0)
    std::snprintf(text, sizeof text, "ray parallel to the axis at %g mm", p.rayHeight * 1000);
  else
    std::snprintf(text, sizeof text, "ray at reduced angle %g rad, height %g mm", p.rayAngle, p.rayHeight * 1000);
  return text;
}

} // namespace

std::string LensSvg(const LensPicture& p, const std::string& title) {
  const double width = 800, margin = 30, top = 34, maxDrawing = 520;
  double k = (width - 2 * margin) / p.frame.Width();
  if (p.frame.Height() * k > maxDrawing) k = maxDrawing / p.frame.Height();
  const double drawingWidth = p.frame.Width() * k, drawingHeight = p.frame.Height() * k;
  const double x0 = (width - drawingWidth) / 2, y0 = top;
  auto X = [&](double z) { return x0 + (z - p.frame.left) * k; };
  auto Y = [&](double y) { return y0 + (p.frame.top - y) * k; };
  auto Map = [&](const Polyline& line) {
    Polyline out;
    for (Point q : line) out.push_back({X(q.x), Y(q.y)});
    return out;
  };
  const double below = y0 + drawingHeight;
  const double height = below + 18 + 30 + 22 + 18.0 * p.notes.size() + 12;

  Svg svg(width, height);
  svg.Text({margin, 22}, title, 15, Anchor::Start, kInk, true);
  svg.Text({width - margin, 22}, RayText(p), 12, Anchor::End, kGrey);
  svg.BeginClip({x0, x0 + drawingWidth, y0, below});
  for (const MediumShade& m : p.media) svg.Shape(Map(m.outline), kMedium, 0.45, nullptr);
  const Stroke axis{kAxis, 0.8, "8 3 2 3"};
  svg.Line({{X(p.frame.left), Y(0)}, {X(p.frame.right), Y(0)}}, axis);
  const Stroke edge{kInk, 1.2, ""};
  for (const ElementOutline& e : p.elements) svg.Shape(Map(e.outline), kGlass, 0.9, &edge);
  for (const SurfaceOutline& s : p.surfaces) {
    svg.Line(Map(s.profile), s.clipped ? Stroke{kClipped, 1.6, "4 2"} : edge);
    if (s.clipped) svg.Text({X(s.profile.back().x), Y(s.semiAperture) - 4}, "clipped", 10, Anchor::Middle, kClipped);
  }
  // Each ray thinner than the one drawn before it, so that rays running
  // together all stay visible.
  for (std::size_t i = 0; i < p.rays.size(); ++i)
    svg.Line(Map(p.rays[i].path), {WavelengthColour(p.rays[i].wavelength), 1.3 + 0.9 * (p.rays.size() - 1 - i), ""});
  for (const TracedRay& r : p.rays)
    if (r.focus) {
      const Stroke mark{WavelengthColour(r.wavelength), 1.6, ""};
      svg.Line({{X(*r.focus), Y(0) - 7}, {X(*r.focus), Y(0) + 7}}, mark);
      svg.Circle({X(*r.focus), Y(0)}, 2.5, WavelengthColour(r.wavelength), nullptr);
    }
  svg.EndClip();

  for (const ElementOutline& e : p.elements)
    svg.Text({X(e.middle), below + 14}, std::to_string(e.number), 12, Anchor::Middle);
  // Scale bar with its length.
  const double barY = below + 36, barLeft = margin;
  const Stroke bar{kInk, 1.5, ""};
  svg.Line({{barLeft, barY}, {barLeft + p.scaleBar * k, barY}}, bar);
  svg.Line({{barLeft, barY - 4}, {barLeft, barY + 4}}, bar);
  svg.Line({{barLeft + p.scaleBar * k, barY - 4}, {barLeft + p.scaleBar * k, barY + 4}}, bar);
  svg.Text({barLeft + p.scaleBar * k + 8, barY + 4}, Length(p.scaleBar), 12);
  // Legend: the wavelengths in their colours, ending at the right margin
  // (a label's width taken at 7.5 px a character, generous for sans-serif).
  double legendWidth = 0;
  for (const TracedRay& r : p.rays) legendWidth += 30 + 7.5 * NanometreLabel(r.wavelength).size() + 16;
  double x = width - margin - legendWidth + 16;
  for (const TracedRay& r : p.rays) {
    svg.Line({{x, barY}, {x + 24, barY}}, {WavelengthColour(r.wavelength), 2.5, ""});
    const std::string label = NanometreLabel(r.wavelength);
    svg.Text({x + 30, barY + 4}, label, 12);
    x += 30 + 7.5 * label.size() + 16;
  }
  double noteY = barY + 26;
  for (const std::string& note : p.notes) {
    const bool clip = note.find("clipped") != std::string::npos;
    svg.Text({margin, noteY}, note, 12, Anchor::Start, clip ? kClipped : kInk);
    noteY += 18;
  }
  return svg.Finish();
}

std::string LensText(const LensPicture& p, const std::string& title, const TerminalShape& terminal) {
  const int textRows = 4 + static_cast<int>(p.notes.size());
  const int maxRows = std::max(4, terminal.rows - textRows - 1);
  int columns = std::max(20, terminal.columns);
  // Braille dots are about as tall as they are wide.
  double k = 2.0 * columns / p.frame.Width();
  const double tall = std::max(1.0, std::ceil(p.frame.Height() * k / 4));
  int rows = maxRows;
  if (tall > maxRows)
    k = 4.0 * rows / p.frame.Height();
  else
    rows = static_cast<int>(tall);
  rows = std::max(rows, 3);
  const int used = std::min(columns, static_cast<int>(std::ceil(p.frame.Width() * k / 2)));
  // The frame centred in the rows the drawing takes.
  const double offset = (4.0 * rows - p.frame.Height() * k) / 2;
  auto X = [&](double z) { return (z - p.frame.left) * k; };
  auto Y = [&](double y) { return offset + (p.frame.top - y) * k; };

  TextCanvas canvas(used, rows);
  // Shaded media first, in the cells the shapes leave empty at the end.
  auto inside = [](const Polyline& poly, Point q) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      if ((poly[i].y > q.y) != (poly[j].y > q.y) &&
          q.x < (poly[j].x - poly[i].x) * (q.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
        in = !in;
    return in;
  };
  for (int c = 0; c < used; ++c) canvas.Dot(2 * c, static_cast<int>(std::lround(Y(0))), kAxis);
  for (const ElementOutline& e : p.elements)
    for (std::size_t i = 1; i < e.outline.size(); ++i)
      canvas.Line(X(e.outline[i - 1].x), Y(e.outline[i - 1].y), X(e.outline[i].x), Y(e.outline[i].y));
  for (const SurfaceOutline& s : p.surfaces)
    for (std::size_t i = 1; i < s.profile.size(); ++i)
      canvas.Line(X(s.profile[i - 1].x), Y(s.profile[i - 1].y), X(s.profile[i].x), Y(s.profile[i].y),
                  s.clipped ? std::optional<Colour>(kClipped) : std::nullopt);
  for (const TracedRay& r : p.rays) {
    const Colour c = WavelengthColour(r.wavelength);
    for (std::size_t i = 1; i < r.path.size(); ++i)
      canvas.Line(X(r.path[i - 1].x), Y(r.path[i - 1].y), X(r.path[i].x), Y(r.path[i].y), c);
  }
  for (const TracedRay& r : p.rays)
    if (r.focus) canvas.Put(static_cast<int>(X(*r.focus) / 2), static_cast<int>(Y(0) / 4), "◆", WavelengthColour(r.wavelength));
  for (const MediumShade& m : p.media)
    for (int row = 0; row < rows; ++row)
      for (int c = 0; c < used; ++c) {
        const Point centre{p.frame.left + (2 * c + 1) / k, p.frame.top - (4 * row + 2 - offset) / k};
        if (canvas.Empty(c, row) && inside(m.outline, centre)) canvas.Put(c, row, "░", kMedium);
      }

  std::string out = title + "  (" + RayText(p) + ")\n";
  out += canvas.Render(terminal.colour);

  TextCanvas labels(used + 20, 2);
  for (const ElementOutline& e : p.elements) {
    const std::string number = std::to_string(e.number);
    labels.Write(std::max(0, static_cast<int>(X(e.middle) / 2) - static_cast<int>(number.size()) / 2), 0, number);
  }
  const int bar = std::max(2, static_cast<int>(std::lround(p.scaleBar * k / 2)));
  std::string scale = "├";
  for (int i = 0; i < bar - 2; ++i) scale += "─";
  scale += "┤ " + Length(p.scaleBar);
  labels.Write(0, 1, scale);
  out += labels.Render(ColourMode::None);

  std::string legend;
  for (const TracedRay& r : p.rays) {
    const std::string swatch = "━━ ";
    if (terminal.colour != ColourMode::None)
      legend += ColourEscape(WavelengthColour(r.wavelength), terminal.colour) + swatch + std::string(kColourReset);
    else
      legend += swatch;
    legend += NanometreLabel(r.wavelength) + "   ";
  }
  while (!legend.empty() && legend.back() == ' ') legend.pop_back();
  out += legend + "\n";
  for (const std::string& note : p.notes) out += note + "\n";
  return out;
}

} // namespace vitraro
