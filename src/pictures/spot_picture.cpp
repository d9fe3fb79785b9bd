#include "pictures/spot_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pictures/colour.h"
#include "pictures/svg.h"

namespace vitraro {

namespace {

constexpr double kPanel = 260;  // pixels, square
constexpr double kGap = 20;     // between and around the panels
constexpr double kTop = 50;     // the title's band
constexpr double kBottom = 70;  // the labels under the panels
constexpr double kHalfSpan = 110; // pixels from a panel's centre to its farthest ray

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
  double reach = 0;
  for (const SpotPicturePanel& panel : p.panels)
    for (const SpotPictureWavelength& w : panel.wavelengths)
      for (const Point& q : w.points) reach = std::max(reach, std::hypot(q.x, q.y));
  if (p.airyRadius) reach = std::max(reach, *p.airyRadius);
  if (!(reach > 0)) reach = 1e-6;
  const double perMetre = kHalfSpan / reach;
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

} // namespace vitraro
