#include "pictures/spot_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "pictures/colour.h"
#include "pictures/svg.h"
#include "pictures/text_canvas.h"

namespace vitraro {

namespace {

constexpr double kPanel = 260;  // pixels, square
constexpr double kGap = 20;     // between and around the panels
constexpr double kTop = 50;     // the title's band
constexpr double kHalfSpan = 110; // pixels from a panel's centre to its farthest ray
constexpr double kTitleSize = 16, kLeastTitleSize = 13, kTitleBaseline = 28;
constexpr double kLeastWidth = 380; // pixels
constexpr double kFootSize = 12;
constexpr double kFootTop = kTop + kPanel + 56; // the middle of the footer's first row
constexpr double kRow = 20;                      // from one footer row to the next
constexpr double kSpacing = 24, kWaveSpacing = 12;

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

namespace {

// The title in a smaller size where it would not fit, and cut short in
// its name where it would not fit at the least size either.
void LayOutTitle(const SpotPicture& p, double room, SpotSvgLayout& out) {
  const std::string suffix = ": spot diagram";
  out.titleSize = kTitleSize;
  while (out.titleSize > kLeastTitleSize && EstimatedTextWidth(p.title + suffix, out.titleSize, true) > room)
    --out.titleSize;
  out.title = ElidedText(p.title, room - EstimatedTextWidth(suffix, out.titleSize, true), out.titleSize, true) + suffix;
  const double titleWidth = EstimatedTextWidth(out.title, out.titleSize, true);
  out.titleBox = {out.width / 2 - titleWidth / 2, out.width / 2 + titleWidth / 2, kTitleBaseline - out.titleSize,
                  kTitleBaseline + 4};
}

// The widths of the footer's parts: the scale bar with its length, the Airy
// disc's legend where there is one, then the first panel's wavelengths.
std::vector<double> FooterPartWidths(const SpotPicture& p, SpotSvgLayout& out, std::size_t& firstWave) {
  const double barPixels = out.bar * out.perMetre;
  std::vector<double> widths{barPixels + 8 + EstimatedTextWidth(Micrometres(out.bar) + " \u00b5m", kFootSize)};
  if (p.airyRadius) {
    out.airyText = "dashed: Airy disc, radius " + Micrometres(*p.airyRadius) + " \u00b5m";
    widths.push_back(EstimatedTextWidth(out.airyText, kFootSize));
  }
  firstWave = widths.size();
  if (!p.panels.empty())
    for (const SpotPictureWavelength& w : p.panels.front().wavelengths)
      widths.push_back(EstimatedTextWidth(NanometreLabel(w.wavelengthMetres), kFootSize, true));
  return widths;
}

// The parts left to right in rows, each part kSpacing from the one before
// (the wavelengths kWaveSpacing apart); a part that would pass the right
// margin starts the next row, as do the wavelengths where they all would.
std::vector<SpotSvgBox> FooterRows(const std::vector<double>& widths, std::size_t firstWave, double room,
                                   double width, int& row) {
  std::vector<SpotSvgBox> boxes;
  double x = kGap;
  row = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const double before = i == 0 ? 0 : (i > firstWave ? kWaveSpacing : kSpacing);
    // The wavelengths stay together on a row where they fit one.
    double together = widths[i];
    if (i == firstWave)
      for (std::size_t j = i + 1; j < widths.size(); ++j) together += kWaveSpacing + widths[j];
    if (together > room) together = widths[i];
    if (i > 0 && x + before + together > width - kGap) {
      ++row;
      x = kGap;
    } else {
      x += before;
    }
    const double centre = kFootTop + row * kRow;
    boxes.push_back({x, x + widths[i], centre - 8, centre + 8});
    x += widths[i];
  }
  return boxes;
}

// The wavelengths of the last row to its right margin.
void WavelengthsToRightMargin(std::vector<SpotSvgBox>& boxes, std::size_t firstWave, double width) {
  if (boxes.size() > firstWave) {
    const double last = boxes.back().upper;
    const double shift = width - kGap - boxes.back().right;
    for (std::size_t i = firstWave; i < boxes.size(); ++i)
      if (boxes[i].upper == last) boxes[i].left += shift, boxes[i].right += shift;
  }
}

} // namespace

SpotSvgLayout LayOutSpotSvg(const SpotPicture& p) {
  SpotSvgLayout out;
  const std::size_t count = std::max<std::size_t>(1, p.panels.size());
  // A single panel in the middle of a picture wide enough for a title.
  const double panels = kGap + static_cast<double>(count) * (kPanel + kGap);
  out.width = std::max(panels, kLeastWidth);
  out.panelsLeft = (out.width - panels) / 2 + kGap;
  const double room = out.width - 2 * kGap;
  LayOutTitle(p, room, out);
  // One scale for every panel: the farthest ray of any at kHalfSpan pixels,
  // the Airy disc inside where it is larger; a point spot at a micrometre.
  out.perMetre = kHalfSpan / Reach(p);
  // The scale bar at most half a panel long.
  out.bar = ScaleBarLength(kPanel / 2 / out.perMetre);
  std::size_t firstWave = 0;
  const std::vector<double> widths = FooterPartWidths(p, out, firstWave);
  int row = 0;
  std::vector<SpotSvgBox> boxes = FooterRows(widths, firstWave, room, out.width, row);
  WavelengthsToRightMargin(boxes, firstWave, out.width);
  out.scaleBox = boxes.front();
  if (p.airyRadius) out.airyBox = boxes[1];
  out.waveBoxes.assign(boxes.begin() + static_cast<std::ptrdiff_t>(firstWave), boxes.end());
  out.height = kFootTop + row * kRow + 20;
  return out;
}

std::string SpotPictureSvg(const SpotPicture& p) {
  const SpotSvgLayout layout = LayOutSpotSvg(p);
  const double width = layout.width;
  Svg svg(width, layout.height);
  svg.Text({width / 2, kTitleBaseline}, layout.title, layout.titleSize, Anchor::Middle, kInk, true);
  const double perMetre = layout.perMetre;
  for (std::size_t k = 0; k < p.panels.size(); ++k) {
    const SpotPicturePanel& panel = p.panels[k];
    const double left = layout.panelsLeft + static_cast<double>(k) * (kPanel + kGap);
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
  const SpotSvgBox& scale = layout.scaleBox;
  const double y = (scale.upper + scale.lower) / 2, barPixels = layout.bar * perMetre;
  const Stroke ink{kInk, 2, ""};
  svg.Line({{scale.left, y}, {scale.left + barPixels, y}}, ink);
  svg.Line({{scale.left, y - 4}, {scale.left, y + 4}}, ink);
  svg.Line({{scale.left + barPixels, y - 4}, {scale.left + barPixels, y + 4}}, ink);
  svg.Text({scale.left + barPixels + 8, y + 4}, Micrometres(layout.bar) + " \u00b5m", kFootSize);
  if (p.airyRadius)
    svg.Text({layout.airyBox.left, (layout.airyBox.upper + layout.airyBox.lower) / 2 + 4}, layout.airyText, kFootSize);
  for (std::size_t i = 0; i < layout.waveBoxes.size(); ++i) {
    const double metres = p.panels.front().wavelengths[i].wavelengthMetres;
    const SpotSvgBox& box = layout.waveBoxes[i];
    svg.Text({box.left, (box.upper + box.lower) / 2 + 4}, NanometreLabel(metres), kFootSize, Anchor::Start,
             WavelengthColour(metres), true);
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
      const SpotPicturePanel& panel = p.panels[static_cast<std::size_t>(first) + static_cast<std::size_t>(k)];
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
      const auto fitted = [columns](const std::string& line) {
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
