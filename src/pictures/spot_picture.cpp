#include "pictures/spot_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pictures/colour.h"
#include "pictures/svg.h"
#include "pictures/text_canvas.h"

namespace vitraro {

namespace {

constexpr double kPanel = 260;  // pixels, square
constexpr double kGap = 20;     // between and around the panels
constexpr double kTop = 50;     // the title's band
constexpr double kBottom = 70;  // the labels under the panels
constexpr double kHalfSpan = 110; // pixels from a panel's centre to its farthest ray

// The farthest of any panel's rays from its centre, or the Airy radius
// where that is larger; a micrometre for a spot of nothing but points.
double Reach(const SpotPicture& p) {
  double reach = 0;
  for (const SpotPicturePanel& panel : p.panels)
    for (const SpotPictureWavelength& w : panel.wavelengths)
      for (const Point& q : w.points) reach = std::max(reach, std::hypot(q.x, q.y));
  if (p.airyRadius) reach = std::max(reach, *p.airyRadius);
  return reach > 0 ? reach : 1e-6;
}

std::string Micrometres(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", metres * 1e6);
  return text;
}

} // namespace

double ScaleBarLength(double most) {
  double power = std::pow(10.0, std::floor(std::log10(most)));
  // log10 may round across a power of ten: settle the decade by comparison.
  while (power > most) power /= 10;
  while (power * 10 <= most) power *= 10;
  for (double step : {5.0, 2.0})
    if (step * power <= most) return step * power;
  return power;
}

std::string SpotPictureSvg(const SpotPicture& p) {
  const std::size_t count = std::max<std::size_t>(1, p.panels.size());
  const double width = kGap + static_cast<double>(count) * (kPanel + kGap);
  const double height = kTop + kPanel + kBottom;
  Svg svg(width, height);
  svg.Text({width / 2, 28}, p.title + ": spot diagram", 16, Anchor::Middle, kInk, true);
  // One scale for every panel: the farthest ray of any at kHalfSpan pixels,
  // the Airy disc inside where it is larger; a point spot at a micrometre.
  const double perMetre = kHalfSpan / Reach(p);
  for (std::size_t k = 0; k < p.panels.size(); ++k) {
    const SpotPicturePanel& panel = p.panels[k];
    const double left = kGap + static_cast<double>(k) * (kPanel + kGap);
    const Point centre{left + kPanel / 2, kTop + kPanel / 2};
    const Stroke frame{kGrey, 1, ""};
    svg.Shape({{left, kTop}, {left + kPanel, kTop}, {left + kPanel, kTop + kPanel}, {left, kTop + kPanel}},
              Colour{0xff, 0xff, 0xff}, 1, &frame);
    const Stroke cross{Colour{0xd0, 0xd0, 0xd0}, 1, ""};
    svg.Line({{left, centre.y}, {left + kPanel, centre.y}}, cross);
    svg.Line({{centre.x, kTop}, {centre.x, kTop + kPanel}}, cross);
    svg.BeginClip({left, left + kPanel, kTop, kTop + kPanel});
    if (p.airyRadius) {
      const Stroke airy{kInk, 1, "4 3"};
      svg.Circle(centre, *p.airyRadius * perMetre, Colour{0xff, 0xff, 0xff}, &airy);
    }
    // The image's y upwards, the picture's downwards.
    for (const SpotPictureWavelength& w : panel.wavelengths) {
      const Colour colour = WavelengthColour(w.wavelengthMetres);
      for (const Point& q : w.points)
        svg.Circle({centre.x + q.x * perMetre, centre.y - q.y * perMetre}, 1.5, colour, nullptr);
    }
    svg.EndClip();
    svg.Text({centre.x, kTop + kPanel + 18}, panel.label, 13, Anchor::Middle);
    std::string figures;
    if (panel.rms) figures += "RMS " + Micrometres(*panel.rms) + " \u00b5m";
    if (panel.geo) figures += (figures.empty() ? "" : "   ") + std::string("GEO ") + Micrometres(*panel.geo) + " \u00b5m";
    if (figures.empty()) figures = "no ray reaches the image";
    svg.Text({centre.x, kTop + kPanel + 36}, figures, 12, Anchor::Middle);
  }
  // The scale bar under the first panel, at most half a panel long.
  const double bar = ScaleBarLength(kPanel / 2 / perMetre);
  const Point start{kGap, kTop + kPanel + 56};
  const Stroke ink{kInk, 2, ""};
  svg.Line({start, {start.x + bar * perMetre, start.y}}, ink);
  svg.Line({{start.x, start.y - 4}, {start.x, start.y + 4}}, ink);
  svg.Line({{start.x + bar * perMetre, start.y - 4}, {start.x + bar * perMetre, start.y + 4}}, ink);
  std::string legend = Micrometres(bar) + " \u00b5m";
  if (p.airyRadius) legend += "; dashed: the Airy disc, radius " + Micrometres(*p.airyRadius) + " \u00b5m";
  svg.Text({start.x + bar * perMetre + 8, start.y + 4}, legend, 12);
  // The wavelengths' colours, right of the bar.
  if (!p.panels.empty()) {
    double x = width - kGap;
    const auto& waves = p.panels.front().wavelengths;
    for (auto it = waves.rbegin(); it != waves.rend(); ++it) {
      const std::string label = NanometreLabel(it->wavelengthMetres);
      svg.Text({x, start.y + 4}, label, 12, Anchor::End, WavelengthColour(it->wavelengthMetres), true);
      x -= 8 * static_cast<double>(label.size()) + 12;
    }
  }
  return svg.Finish();
}

std::string SpotPictureText(const SpotPicture& p, const TerminalShape& terminal) {
  constexpr int kGapColumns = 2, kLeastColumns = 12;
  const int count = std::max(1, static_cast<int>(p.panels.size()));
  // As many panels side by side as leave each its least columns; the rest
  // in rows of panels below.
  const int across = std::clamp((terminal.columns + kGapColumns) / (kLeastColumns + kGapColumns), 1, count);
  // A cell is about twice as tall as it is wide, and holds 2 by 4 dots: a
  // square panel of c columns is c / 2 rows, 2c dots each way.
  const int fit = (terminal.columns - kGapColumns * (across - 1)) / across;
  const int columns = std::max(4, std::min(fit, 2 * std::max(2, terminal.rows - 6)));
  const int rows = columns / 2;
  const double half = std::min(columns, 2 * rows) - 1; // dots from the centre to the farthest ray
  const double perMetre = half / Reach(p);
  std::string text = p.title + ": spot diagram\n";
  for (int first = 0; first < static_cast<int>(p.panels.size()); first += across) {
    const int here = std::min(across, static_cast<int>(p.panels.size()) - first);
    TextCanvas canvas(here * columns + kGapColumns * (here - 1), rows + 3, terminal.characters);
    for (int k = 0; k < here; ++k) {
      const SpotPicturePanel& panel = p.panels[static_cast<std::size_t>(first + k)];
      const int left = k * (columns + kGapColumns);
      const double cx = 2.0 * left + columns, cy = 2.0 * rows;
      if (p.airyRadius) {
        std::vector<Point> circle;
        const double r = *p.airyRadius * perMetre;
        for (int j = 0; j <= 48; ++j) {
          const double a = 2 * 3.14159265358979323846 * j / 48;
          circle.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        canvas.Path(circle, Pen{kGrey, "10", '.'});
      }
      for (const SpotPictureWavelength& w : panel.wavelengths) {
        const Pen pen{WavelengthColour(w.wavelengthMetres), "", '*'};
        for (const Point& q : w.points)
          canvas.Dot(static_cast<int>(std::lround(cx + q.x * perMetre)),
                     static_cast<int>(std::lround(cy - q.y * perMetre)), pen);
      }
      const auto fitted = [columns](std::string line) {
        return line.size() > static_cast<std::size_t>(columns) ? line.substr(0, static_cast<std::size_t>(columns))
                                                               : line;
      };
      canvas.Write(left, rows, fitted(panel.label));
      canvas.Write(left, rows + 1, fitted(panel.rms ? "RMS " + Micrometres(*panel.rms) + " um" : "no ray"));
      if (panel.geo) canvas.Write(left, rows + 2, fitted("GEO " + Micrometres(*panel.geo) + " um"));
    }
    text += canvas.Render(terminal.colour);
  }
  text += "A dot " + Micrometres(1 / perMetre) + " um\n";
  if (p.airyRadius) text += "Airy r " + Micrometres(*p.airyRadius) + " um dotted\n";
  // The wavelengths on one line where it fits, else one a line.
  if (!p.panels.empty()) {
    std::string waves;
    for (const SpotPictureWavelength& w : p.panels.front().wavelengths)
      waves += (waves.empty() ? "" : ", ") + NanometreLabel(w.wavelengthMetres);
    if (static_cast<int>(waves.size()) <= terminal.columns)
      text += waves + "\n";
    else
      for (const SpotPictureWavelength& w : p.panels.front().wavelengths) text += NanometreLabel(w.wavelengthMetres) + "\n";
  }
  return text;
}

} // namespace vitraro
