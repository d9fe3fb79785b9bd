/*
 * Draws ray fans as one SVG text, a row of two plots per field. In each row the largest magnitude
 * over both fans sets one tick range, and the same function plots both fans with it, turning pupil
 * and aberration values into pixels. Everything goes into one Svg in painting order, so the grid
 * lies under the curves and the plot names over them.
 */
#include "pictures/fan_chart.h"

#include <algorithm>
#include <cmath>

#include "pictures/colour.h"
#include "pictures/svg.h"

namespace vitraro {

namespace {

constexpr Colour kGrid{0xe2, 0xe2, 0xe2};

// The pixels of a plot: left to right, `upper` to `lower` (y downwards).
struct Box {
  double left, right, upper, lower;
};

void FanPlot(Svg& svg, const std::vector<FanCurve>& curves, const Box& b, const Ticks& y, const std::string& name,
             const std::string& pupil) {
  const auto X = [&b](double p) { return b.left + (p + 1) / 2 * (b.right - b.left); };
  // RoundTicks widens a range of width 0, so fans that are zero throughout get an axis from -1 to
  // 1 here, not a division by zero.
  const auto Y = [&b, &y](double v) { return b.lower - (v - y.low) / (y.high - y.low) * (b.lower - b.upper); };
  const Stroke grid{kGrid, 1, ""};
  for (double p : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
    svg.Line({{X(p), b.upper}, {X(p), b.lower}}, grid);
    // Low enough that the first clears the lowest label of the y axis.
    svg.Text({X(p), b.lower + 17}, TickLabel(p, 0.5), 10, Anchor::Middle);
  }
  for (std::size_t i = 0; i < y.values.size(); ++i) {
    svg.Line({{b.left, Y(y.values[i])}, {b.right, Y(y.values[i])}}, grid);
    svg.Text({b.left - 5, Y(y.values[i]) + 3}, y.labels[i], 10, Anchor::End);
  }
  // The axes through 0, and the frame.
  svg.Line({{b.left, Y(0)}, {b.right, Y(0)}}, {kGrey, 1, ""});
  svg.Line({{X(0), b.upper}, {X(0), b.lower}}, {kGrey, 1, ""});
  svg.Line({{b.left, b.upper}, {b.right, b.upper}, {b.right, b.lower}, {b.left, b.lower}, {b.left, b.upper}},
           {kInk, 1, ""});
  svg.BeginClip({b.left - 1, b.right + 1, b.upper - 1, b.lower + 1});
  for (std::size_t c = 0; c < curves.size(); ++c) {
    // Later curves are thinner and lie on top: three curves get widths 2.8, 2.0 and 1.2, so where
    // they coincide the earlier ones still show at the edges.
    const Stroke stroke{WavelengthColour(curves[c].wavelengthMetres),
                        1.2 + 0.8 * static_cast<double>(curves.size() - 1 - c), ""};
    Polyline line;
    // Ends the current run of points: a single point becomes a dot, and an empty run, as between
    // two absent values, draws nothing.
    const auto draw = [&] {
      if (line.size() == 1) svg.Circle(line[0], 2, stroke.colour, nullptr);
      if (line.size() > 1) svg.Line(line, stroke);
      line.clear();
    };
    for (const auto& [p, v] : curves[c].points) {
      if (v)
        line.push_back({X(p), Y(*v)});
      else
        draw();
    }
    draw();
  }
  svg.EndClip();
  // The names over the curves, where a curve runs through a corner.
  svg.Text({b.left + 6, b.upper + 14}, name, 11);
  svg.Text({b.right - 4, b.lower - 6}, pupil, 11, Anchor::End);
}

// Absent and non-finite values are skipped so that they cannot spoil the scale; with no usable
// value the result is 0.
double Largest(const std::vector<FanCurve>& curves) {
  double m = 0;
  for (const FanCurve& c : curves)
    for (const auto& point : c.points)
      if (point.second && std::isfinite(*point.second)) m = std::max(m, std::abs(*point.second));
  return m;
}

} // namespace

std::string FanChartSvg(const std::vector<FanRow>& rows, const std::string& title) {
  const double plotWidth = 280, plotHeight = 180, left = 80, gapX = 60, top = 60, gapY = 56;
  const double width = left + 2 * plotWidth + gapX + 150;
  const double height = top + rows.size() * (plotHeight + gapY) + 20;
  Svg svg(width, height);
  svg.Text({20, 24}, ElidedText(title, width - 40, 15, true), 15, Anchor::Start, kInk, true);
  svg.Text({20, 44}, "Transverse ray aberration from the chief ray, \u00b5m", 12);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const FanRow& row = rows[r];
    const double upper = top + 18 + r * (plotHeight + gapY);
    // One scale for both fans of a field, so that they compare.
    const double m = std::max(Largest(row.tangential), Largest(row.sagittal));
    // Symmetric about 0, which keeps the zero axis in the middle: m = 7 gives a step of 5 and an
    // axis from -10 to 10.
    const Ticks y = RoundTicks(-m, m, 4);
    svg.Text({left, upper - 6}, row.label, 12, Anchor::Start, kInk, true);
    FanPlot(svg, row.tangential, {left, left + plotWidth, upper, upper + plotHeight}, y, "tangential ey", "py");
    const double x = left + plotWidth + gapX;
    FanPlot(svg, row.sagittal, {x, x + plotWidth, upper, upper + plotHeight}, y, "sagittal ex", "px");
  }
  // The wavelengths in their colours.
  const double lx = left + 2 * plotWidth + gapX + 24;
  double ly = top + 26;
  // The legend is read from the first row's tangential fan alone, so it fits the other plots as
  // long as they share its wavelengths.
  if (!rows.empty())
    for (const FanCurve& c : rows.front().tangential) {
      svg.Line({{lx, ly}, {lx + 24, ly}}, {WavelengthColour(c.wavelengthMetres), 2.5, ""});
      svg.Text({lx + 30, ly + 4}, NanometreLabel(c.wavelengthMetres), 12);
      ly += 20;
    }
  return svg.Finish();
}

} // namespace vitraro
