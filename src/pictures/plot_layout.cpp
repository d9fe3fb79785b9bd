#include "pictures/plot_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vitraro {

namespace {

constexpr double kMillimetres = 1000;

std::string Axis(const std::string& name) { return name + ", mm"; }

std::string Value(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g mm", mm);
  return text;
}

// Values in the order they first appear.
std::vector<Double> Distinct(const std::vector<SweepRow>& rows, std::size_t column) {
  std::vector<Double> seen;
  for (const SweepRow& r : rows)
    if (std::find(seen.begin(), seen.end(), r.values[column]) == seen.end()) seen.push_back(r.values[column]);
  return seen;
}

double Range(const std::vector<double>& v) {
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  return *high - *low;
}

// One curve's points split at its afocal jumps.
std::vector<Polyline> Branches(const Polyline& points) {
  std::vector<double> focal;
  for (Point p : points) focal.push_back(p.y);
  std::vector<Polyline> branches(1);
  std::size_t next = 0;
  const std::vector<std::size_t> jumps = AfocalJumps(focal);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (next < jumps.size() && jumps[next] == i) branches.emplace_back(), ++next;
    branches.back().push_back(points[i]);
  }
  return branches;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * (v.size() - 1);
  const std::size_t i = static_cast<std::size_t>(at);
  return i + 1 < v.size() ? v[i] + (at - i) * (v[i + 1] - v[i]) : v.back();
}

} // namespace

std::vector<std::size_t> AfocalJumps(const std::vector<double>& f) {
  std::vector<std::size_t> jumps;
  if (f.size() < 2) return jumps;
  std::vector<double> power;
  bool zero = false;
  for (double x : f) {
    if (x == 0) zero = true;
    power.push_back(x == 0 ? 0 : 1 / x);
  }
  const double rangeF = Range(f), rangeP = Range(power);
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (!((f[i - 1] < 0 && f[i] > 0) || (f[i - 1] > 0 && f[i] < 0))) continue;
    // A series holding a focal distance of 0 passes through zero there.
    if (zero && (f[i - 1] == 0 || f[i] == 0)) continue;
    const double stepF = std::fabs(f[i] - f[i - 1]) / rangeF;
    const double stepP = std::fabs(power[i] - power[i - 1]) / rangeP;
    if (stepP < stepF) jumps.push_back(i);
  }
  return jumps;
}

Colour FamilyColour(Colour base, std::size_t rank, std::size_t count) {
  if (count < 2) return base;
  const double pale = 0.65 * (1 - static_cast<double>(rank) / (count - 1));
  auto mix = [&](unsigned char c) { return static_cast<unsigned char>(std::lround(c + (255 - c) * pale)); };
  return {mix(base.r), mix(base.g), mix(base.b)};
}

namespace {

// The columns of a sweep's rows a plot is drawn against: the x axis, and
// the parameters the curves and the panels follow when there are so many.
struct PlotColumns {
  std::size_t x = 0, curve = 0, panel = 0;
  bool curves = false, panels = false;
};

// The varied parameters the plot is drawn against: those the run gives
// samples (a varied parameter it never gives one stays at its first value),
// no more than the option follows. None, with the reason in the plot's
// nothing, when there is nothing to plot.
std::optional<PlotColumns> ColumnsToPlot(const Sweep& sweep, Plot& plot) {
  if (sweep.option == 0) {
    plot.nothing = "nothing to plot: the design varies no parameter (option 0), its results file holds one focal "
                   "distance per wavelength";
    return std::nullopt;
  }
  std::vector<std::size_t> columns;
  for (std::size_t k = 0; k < sweep.parameters.size(); ++k)
    if (sweep.parameters[k].given) columns.push_back(k);
  if (columns.empty() || sweep.rows.empty()) {
    plot.nothing = "nothing to plot: the run gives no parameter a sample, every focal distance is the same";
    return std::nullopt;
  }
  const long option = std::lround(sweep.option);
  const std::size_t shown = std::min<std::size_t>(option == 1 ? 1 : std::min<long>(option, 3), columns.size());
  if (option > 1 && shown < static_cast<std::size_t>(option))
    plot.notes.push_back("option " + std::to_string(option) + " with " + std::to_string(columns.size()) +
                         " varied parameter" + (columns.size() == 1 ? "" : "s") + ": drawn against " +
                         (shown == 1 ? "it" : "them"));
  PlotColumns c;
  c.x = columns[shown - 1];
  c.curves = shown >= 2, c.panels = shown == 3;
  c.curve = c.curves ? columns[shown - 2] : 0, c.panel = columns[0];
  return c;
}

// Every point the curves are drawn through, mm, and whether a curve was
// split at an afocal jump.
struct PlottedPoints {
  std::vector<double> x, y;
  bool split = false;
};

// The curves of every panel: for each wavelength and each value of the
// curves' parameter, the rows that belong to it in the order of the file,
// split into branches at their afocal jumps.
PlottedPoints LayOutCurves(Plot& plot, const Sweep& sweep, const PlotColumns& columns,
                           const std::vector<Double>& panelValues, const std::vector<Double>& curveValues) {
  PlottedPoints all;
  for (Double panelValue : panelValues) {
    Panel panel;
    if (columns.panels) panel.title = sweep.parameters[columns.panel].name + " = " + Value(panelValue * kMillimetres);
    for (Double w : plot.wavelengths)
      for (std::size_t c = 0; c < curveValues.size(); ++c) {
        Polyline points;
        for (const SweepRow& r : sweep.rows) {
          if (r.wavelengthMetres != w) continue;
          if (columns.panels && r.values[columns.panel] != panelValue) continue;
          if (columns.curves && r.values[columns.curve] != curveValues[c]) continue;
          points.push_back({r.values[columns.x] * kMillimetres, r.focalDistance * kMillimetres});
        }
        if (points.empty()) continue;
        Curve curve;
        curve.wavelengthMetres = w;
        if (columns.curves) curve.value = curveValues[c] * kMillimetres;
        curve.colour = FamilyColour(WavelengthColour(w), c, curveValues.size());
        curve.branches = Branches(points);
        all.split = all.split || curve.branches.size() > 1;
        for (Point p : points) all.x.push_back(p.x), all.y.push_back(p.y);
        panel.curves.push_back(std::move(curve));
      }
    plot.panels.push_back(std::move(panel));
  }
  return all;
}

// Whether both axes can hold the values: values near the largest DOUBLE,
// in mm, leave no finite axis.
bool FitOnAxes(const PlottedPoints& points) {
  for (const std::vector<double>* values : {&points.x, &points.y}) {
    const auto [low, high] = std::minmax_element(values->begin(), values->end());
    if (!std::isfinite(*high - *low)) return false;
  }
  return true;
}

// The focal distance's range: all of it, or where branches run off towards
// infinity, the body of the values with room around it.
std::pair<double, double> FocalRange(const PlottedPoints& points) {
  const std::vector<double>& y = points.y;
  double low = *std::min_element(y.begin(), y.end()), high = *std::max_element(y.begin(), y.end());
  if (points.split) {
    const double q1 = Quantile(y, 0.1), q9 = Quantile(y, 0.9);
    const double room = std::max(q9 - q1, 1e-9 * std::max(std::fabs(q1), std::fabs(q9)));
    low = std::max(low, q1 - room), high = std::min(high, q9 + room);
  }
  return {low, high};
}

// Every branch cut to the plot's frame, in as many parts as leave it and
// come back.
void ClipCurves(Plot& plot) {
  for (Panel& panel : plot.panels)
    for (Curve& curve : panel.curves) {
      std::vector<Polyline> clipped;
      for (const Polyline& b : curve.branches)
        for (Polyline& part : ClipToFrame(b, plot.frame)) clipped.push_back(std::move(part));
      curve.branches = std::move(clipped);
    }
}

} // namespace

Plot LayOutPlot(const Sweep& sweep) {
  Plot plot;
  const std::optional<PlotColumns> columns = ColumnsToPlot(sweep, plot);
  if (!columns) return plot;
  plot.xLabel = Axis(sweep.parameters[columns->x].name);
  plot.yLabel = "focal distance, mm";
  for (const SweepRow& r : sweep.rows)
    if (std::find(plot.wavelengths.begin(), plot.wavelengths.end(), r.wavelengthMetres) == plot.wavelengths.end())
      plot.wavelengths.push_back(r.wavelengthMetres);
  const std::vector<Double> panelValues = columns->panels ? Distinct(sweep.rows, columns->panel)
                                                          : std::vector<Double>{0};
  const std::vector<Double> curveValues = columns->curves ? Distinct(sweep.rows, columns->curve)
                                                          : std::vector<Double>{0};
  if (columns->curves)
    plot.curvesNote = "one curve per value of " + sweep.parameters[columns->curve].name + ", from " +
                      Value(curveValues.front() * kMillimetres) + " (pale) to " +
                      Value(curveValues.back() * kMillimetres) + " (full colour)";

  const PlottedPoints points = LayOutCurves(plot, sweep, *columns, panelValues, curveValues);
  if (!FitOnAxes(points)) {
    Plot none;
    none.nothing = "nothing to plot: a value is too large for an axis in mm";
    return none;
  }
  const auto [yLow, yHigh] = FocalRange(points);
  if (points.split)
    plot.notes.push_back("the focal distance jumps through infinity at an afocal point: the curve is drawn in "
                         "branches, cut at the edge of the plot");
  plot.x = RoundTicks(*std::min_element(points.x.begin(), points.x.end()),
                      *std::max_element(points.x.begin(), points.x.end()));
  plot.y = RoundTicks(yLow, yHigh);
  plot.frame = {plot.x.low, plot.x.high, plot.y.low, plot.y.high};
  ClipCurves(plot);
  return plot;
}

} // namespace vitraro
