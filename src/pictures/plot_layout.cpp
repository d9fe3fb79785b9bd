#include "pictures/plot_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

Plot LayOutPlot(const Sweep& sweep) {
  Plot plot;
  if (sweep.option == 0) {
    plot.nothing = "nothing to plot: the design varies no parameter (option 0), its results file holds one focal "
                   "distance per wavelength";
    return plot;
  }
  // The columns the run gives samples; a varied parameter it never gives one
  // stays at its first value.
  std::vector<std::size_t> columns;
  for (std::size_t k = 0; k < sweep.parameters.size(); ++k)
    if (sweep.parameters[k].given) columns.push_back(k);
  if (columns.empty() || sweep.rows.empty()) {
    plot.nothing = "nothing to plot: the run gives no parameter a sample, every focal distance is the same";
    return plot;
  }
  const long option = std::lround(sweep.option);
  const std::size_t shown = std::min<std::size_t>(option == 1 ? 1 : std::min<long>(option, 3), columns.size());
  if (option > 1 && shown < static_cast<std::size_t>(option))
    plot.notes.push_back("option " + std::to_string(option) + " with " + std::to_string(columns.size()) +
                         " varied parameter" + (columns.size() == 1 ? "" : "s") + ": drawn against " +
                         (shown == 1 ? "it" : "them"));

  const std::size_t xColumn = columns[shown - 1];
  // The parameters the curves and the panels follow, when there are so many.
  const bool curves = shown >= 2, panels = shown == 3;
  const std::size_t curveColumn = curves ? columns[shown - 2] : 0, panelColumn = columns[0];
  plot.xLabel = Axis(sweep.parameters[xColumn].name);
  plot.yLabel = "focal distance, mm";
  for (const SweepRow& r : sweep.rows)
    if (std::find(plot.wavelengths.begin(), plot.wavelengths.end(), r.wavelength) == plot.wavelengths.end())
      plot.wavelengths.push_back(r.wavelength);

  const std::vector<Double> panelValues = panels ? Distinct(sweep.rows, panelColumn) : std::vector<Double>{0};
  const std::vector<Double> curveValues = curves ? Distinct(sweep.rows, curveColumn) : std::vector<Double>{0};
  if (curves)
    plot.curvesNote = "one curve per value of " + sweep.parameters[curveColumn].name + ", from " +
                      Value(curveValues.front() * kMillimetres) + " (pale) to " +
                      Value(curveValues.back() * kMillimetres) + " (full colour)";

  // The points of every curve, in the order of the file.
  std::vector<double> allX, allY;
  bool split = false;
  for (Double panelValue : panelValues) {
    Panel panel;
    if (panels) panel.title = sweep.parameters[panelColumn].name + " = " + Value(panelValue * kMillimetres);
    for (Double w : plot.wavelengths)
      for (std::size_t c = 0; c < curveValues.size(); ++c) {
        Polyline points;
        for (const SweepRow& r : sweep.rows) {
          if (r.wavelength != w) continue;
          if (panels && r.values[panelColumn] != panelValue) continue;
          if (curves && r.values[curveColumn] != curveValues[c]) continue;
          points.push_back({r.values[xColumn] * kMillimetres, r.focalDistance * kMillimetres});
        }
        if (points.empty()) continue;
        Curve curve;
        curve.wavelength = w;
        if (curves) curve.value = curveValues[c] * kMillimetres;
        curve.colour = FamilyColour(WavelengthColour(w), c, curveValues.size());
        curve.branches = Branches(points);
        split = split || curve.branches.size() > 1;
        for (Point p : points) allX.push_back(p.x), allY.push_back(p.y);
        panel.curves.push_back(std::move(curve));
      }
    plot.panels.push_back(std::move(panel));
  }

  // Values near the largest DOUBLE, in mm, leave no finite axis.
  for (const std::vector<double>* values : {&allX, &allY}) {
    const auto [low, high] = std::minmax_element(values->begin(), values->end());
    if (!std::isfinite(*high - *low)) {
      Plot none;
      none.nothing = "nothing to plot: a value is too large for an axis in mm";
      return none;
    }
  }
  // The focal distance's range: all of it, or where branches run off towards
  // infinity, the body of the values with room around it.
  double yLow = *std::min_element(allY.begin(), allY.end()), yHigh = *std::max_element(allY.begin(), allY.end());
  if (split) {
    const double q1 = Quantile(allY, 0.1), q9 = Quantile(allY, 0.9);
    const double room = std::max(q9 - q1, 1e-9 * std::max(std::fabs(q1), std::fabs(q9)));
    yLow = std::max(yLow, q1 - room), yHigh = std::min(yHigh, q9 + room);
    plot.notes.push_back("the focal distance jumps through infinity at an afocal point: the curve is drawn in "
                         "branches, cut at the edge of the plot");
  }
  plot.x = RoundTicks(*std::min_element(allX.begin(), allX.end()), *std::max_element(allX.begin(), allX.end()));
  plot.y = RoundTicks(yLow, yHigh);
  plot.frame = {plot.x.low, plot.x.high, plot.y.low, plot.y.high};
  for (Panel& panel : plot.panels)
    for (Curve& curve : panel.curves) {
      std::vector<Polyline> clipped;
      for (const Polyline& b : curve.branches)
        for (Polyline& part : ClipToFrame(b, plot.frame)) clipped.push_back(std::move(part));
      curve.branches = std::move(clipped);
    }
  return plot;
}

} // namespace vitraro
