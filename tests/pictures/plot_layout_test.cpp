#include "pictures/plot_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vitraro {
namespace {

TEST(AfocalJumpsTest, SplitsAtJumpsThroughInfinityOnly) {
  struct Case {
    const char* name;
    std::function<double(double)> f;
    std::vector<std::size_t> jumps;
  } cases[] = {
      {"pole", [](double x) { return 1 / (x - 0.505); }, {51}},
      {"through zero", [](double x) { return x - 0.505; }, {}},
      {"no sign change", [](double x) { return 2 + x * x; }, {}},
      {"pole seen from far", [](double x) { return 0.1 / (x - 0.305) + 0.02; }, {31}},
      {"two poles", [](double x) { return 1 / std::sin(10 * (x - 0.005)); }, {1, 32, 64, 95}},
      {"steep zero crossing", [](double x) { return 1000 * (x - 0.505); }, {}},
  };
  for (const Case& c : cases) {
    std::vector<double> f;
    for (int i = 0; i <= 100; ++i) f.push_back(c.f(i / 100.0));
    EXPECT_EQ(AfocalJumps(f), c.jumps) << c.name;
  }
  // A focal distance of exactly 0 lies on the curve: no jump beside it.
  EXPECT_TRUE(AfocalJumps({-2, -1, 0, 1, 2}).empty());
  EXPECT_TRUE(AfocalJumps({5}).empty());
}

// Rows of a sweep: for every wavelength, the values of the parameters in the
// order the run gives them (first fastest), and f(values, wavelength).
Sweep MakeSweep(Single option, const std::vector<std::string>& names, const std::vector<std::vector<Double>>& values,
                const std::vector<Double>& wavelengths,
                const std::function<double(const std::vector<Double>&, Double)>& f) {
  Sweep s;
  s.option = option;
  for (const std::string& n : names) s.parameters.push_back({n, true});
  std::vector<std::size_t> at(values.size(), 0);
  for (Double w : wavelengths) {
    std::fill(at.begin(), at.end(), 0);
    for (;;) {
      SweepRow r{w, {}, 0};
      for (std::size_t k = 0; k < values.size(); ++k) r.values.push_back(values[k][at[k]]);
      r.focalDistance = static_cast<Single>(f(r.values, w));
      s.rows.push_back(r);
      std::size_t k = 0;
      while (k < values.size() && ++at[k] == values[k].size()) at[k++] = 0;
      if (k == values.size()) break;
    }
  }
  return s;
}

std::vector<Double> Range(Double low, Double high, int steps) {
  std::vector<Double> v;
  for (int i = 0; i <= steps; ++i) v.push_back(low + (high - low) * i / steps);
  return v;
}

TEST(PlotLayoutTest, OptionOneIsOneCurvePerWavelengthAgainstTheParameter) {
  const Sweep s = MakeSweep(1, {"surface 2 (element 1)"}, {Range(-0.2, -0.05, 100)}, {6.563e-7, 4.861e-7},
                            [](const std::vector<Double>& v, Double w) { return 0.05 - 0.2 * v[0] + w * 1e4; });
  const Plot p = LayOutPlot(s);
  EXPECT_EQ(p.nothing, "");
  EXPECT_EQ(p.xLabel, "surface 2 (element 1), mm");
  EXPECT_EQ(p.yLabel, "focal distance, mm");
  EXPECT_EQ(p.wavelengths, (std::vector<Double>{6.563e-7, 4.861e-7}));
  ASSERT_EQ(p.panels.size(), 1u);
  EXPECT_EQ(p.panels[0].title, "");
  ASSERT_EQ(p.panels[0].curves.size(), 2u);
  for (std::size_t c = 0; c < 2; ++c) {
    const Curve& curve = p.panels[0].curves[c];
    EXPECT_EQ(curve.wavelengthMetres, p.wavelengths[c]);
    EXPECT_EQ(curve.colour, WavelengthColour(p.wavelengths[c]));
    EXPECT_FALSE(curve.value.has_value());
    ASSERT_EQ(curve.branches.size(), 1u);
    ASSERT_EQ(curve.branches[0].size(), 101u);
    for (std::size_t i = 0; i < 101; ++i) {
      const SweepRow& row = s.rows[c * 101 + i];
      EXPECT_DOUBLE_EQ(curve.branches[0][i].x, row.values[0] * 1000);
      EXPECT_DOUBLE_EQ(curve.branches[0][i].y, row.focalDistance * 1000.0);
    }
  }
  // Round ticks that hold every point: -200 to -40 by 20 mm, say.
  EXPECT_LE(p.x.low, -200);
  EXPECT_GE(p.x.high, -50);
  EXPECT_EQ(p.x.labels.front(), "-200");
  EXPECT_EQ(p.x.labels.back(), p.x.high == -40 ? "-40" : "-50");
  for (const Ticks* t : {&p.x, &p.y}) {
    ASSERT_GE(t->values.size(), 4u);
    ASSERT_LE(t->values.size(), 12u);
    EXPECT_EQ(t->values.front(), t->low);
    EXPECT_EQ(t->values.back(), t->high);
  }
  EXPECT_TRUE(p.notes.empty());
  EXPECT_EQ(p.curvesNote, "");
}

TEST(PlotLayoutTest, SweepThroughAnAfocalPointIsDrawnInBranchesWithinTheFrame) {
  // A meniscus whose power passes through 0 as its back surface changes.
  const Sweep s = MakeSweep(1, {"surface 2 (element 1)"}, {Range(0.08, 0.12, 100)}, {5.893e-7},
                            [](const std::vector<Double>& v, Double) { return 1e-4 / (v[0] - 0.0967); });
  const Plot p = LayOutPlot(s);
  const Curve& c = p.panels.at(0).curves.at(0);
  ASSERT_EQ(c.branches.size(), 2u);
  // One branch below the axis left of the afocal point, one above right of it.
  for (Point q : c.branches[0]) EXPECT_LT(q.y, 0);
  for (Point q : c.branches[1]) EXPECT_GT(q.y, 0);
  EXPECT_LT(c.branches[0].back().x, 96.7);
  EXPECT_GT(c.branches[1].front().x, 96.7);
  for (const Polyline& b : c.branches)
    for (Point q : b) EXPECT_TRUE(p.frame.Holds(q)) << q.x << "," << q.y;
  // The frame holds the body of the values, not the values near infinity.
  EXPECT_LT(p.frame.top, 1e-4 / 1e-4 * 1000 * 20);
  EXPECT_GT(p.frame.top, 0);
  EXPECT_LT(p.frame.bottom, 0);
  ASSERT_EQ(p.notes.size(), 1u);
  EXPECT_NE(p.notes[0].find("afocal"), std::string::npos);
}

// Next to the pole the focal distance is some thousand times the rest: the
// axis holds the body of the values, from one end of the sweep to the
// other, and cuts the spike.
TEST(PlotLayoutTest, AfocalSpikeIsCutAndTheBodyOfTheValuesKept) {
  const Sweep s = MakeSweep(1, {"surface 2 (element 1)"}, {Range(0.08, 0.12, 100)}, {5.893e-7},
                            [](const std::vector<Double>& v, Double) { return 1e-4 / (v[0] - 0.09681); });
  const Plot p = LayOutPlot(s);
  const std::vector<Polyline>& branches = p.panels.at(0).curves.at(0).branches;
  ASSERT_FALSE(branches.empty());
  const SweepRow& spike = s.rows.at(42); // beside the pole: -10 m
  EXPECT_FALSE(p.frame.Holds({spike.values[0] * 1000, spike.focalDistance * 1000.0}));
  for (const SweepRow& end : {s.rows.front(), s.rows.back()})
    EXPECT_TRUE(p.frame.Holds({end.values[0] * 1000, end.focalDistance * 1000.0})) << end.focalDistance;
  EXPECT_DOUBLE_EQ(branches.front().front().x, 80);
  EXPECT_DOUBLE_EQ(branches.back().back().x, 120);
}

// Parameter values in mm beyond the largest DOUBLE, or spanning more than
// it, leave no finite axis: there is nothing to plot.
TEST(PlotLayoutTest, ValuesTooLargeForAnAxisLeaveNothingToPlot) {
  for (const std::vector<Double>& values : {std::vector<Double>{0.1, 1e306}, std::vector<Double>{-1e305, 1e305}}) {
    const Sweep s = MakeSweep(1, {"surface 2 (element 1)"}, {values}, {5.5e-7},
                              [](const std::vector<Double>&, Double) { return 0.1; });
    const Plot p = LayOutPlot(s);
    EXPECT_EQ(p.nothing, "nothing to plot: a value is too large for an axis in mm") << values[1];
    EXPECT_TRUE(p.panels.empty());
  }
}

TEST(PlotLayoutTest, OptionTwoIsOneCurvePerValueOfTheFirstParameter) {
  const std::vector<Double> first = Range(0.08, 0.12, 10), second = Range(0.005, 0.03, 10);
  const Sweep s = MakeSweep(2, {"surface 1 (element 1)", "thickness of element 1"}, {first, second},
                            {6.563e-7, 5.893e-7},
                            [](const std::vector<Double>& v, Double w) { return v[0] - v[1] + w; });
  const Plot p = LayOutPlot(s);
  EXPECT_EQ(p.xLabel, "thickness of element 1, mm");
  EXPECT_EQ(p.curvesNote, "one curve per value of surface 1 (element 1), from 80 mm (pale) to 120 mm (full colour)");
  ASSERT_EQ(p.panels.size(), 1u);
  const std::vector<Curve>& curves = p.panels[0].curves;
  ASSERT_EQ(curves.size(), 22u);
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const Double w = c < 11 ? 6.563e-7 : 5.893e-7;
    EXPECT_EQ(curves[c].wavelengthMetres, w);
    ASSERT_TRUE(curves[c].value);
    EXPECT_DOUBLE_EQ(*curves[c].value, first[c % 11] * 1000);
    ASSERT_EQ(curves[c].branches.size(), 1u);
    const Polyline& line = curves[c].branches[0];
    ASSERT_EQ(line.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
      EXPECT_DOUBLE_EQ(line[i].x, second[i] * 1000);
      EXPECT_DOUBLE_EQ(line[i].y, static_cast<Single>(first[c % 11] - second[i] + w) * 1000.0);
    }
  }
  // Paler for the first values, the wavelength's own colour for the last.
  EXPECT_EQ(curves[10].colour, WavelengthColour(6.563e-7));
  EXPECT_GT(curves[0].colour.g + curves[0].colour.b, curves[10].colour.g + curves[10].colour.b);
}

TEST(PlotLayoutTest, OptionThreeIsOnePanelPerValueOfTheFirstParameter) {
  const std::vector<Double> a = Range(0.08, 0.1, 3), b = Range(-0.15, -0.05, 4), t = Range(0.005, 0.01, 5);
  const Sweep s = MakeSweep(3, {"surface 1 (element 1)", "surface 2 (element 1)", "thickness of element 1"}, {a, b, t},
                            {5.893e-7}, [](const std::vector<Double>& v, Double) { return v[0] + v[1] + v[2]; });
  const Plot p = LayOutPlot(s);
  ASSERT_EQ(p.panels.size(), 4u);
  EXPECT_EQ(p.xLabel, "thickness of element 1, mm");
  EXPECT_EQ(p.panels[0].title, "surface 1 (element 1) = 80 mm");
  EXPECT_EQ(p.panels[3].title, "surface 1 (element 1) = 100 mm");
  EXPECT_EQ(p.curvesNote.rfind("one curve per value of surface 2 (element 1), from -150 mm", 0), 0u) << p.curvesNote;
  for (std::size_t k = 0; k < 4; ++k) {
    ASSERT_EQ(p.panels[k].curves.size(), 5u);
    for (std::size_t c = 0; c < 5; ++c) {
      const Curve& curve = p.panels[k].curves[c];
      EXPECT_DOUBLE_EQ(*curve.value, b[c] * 1000);
      ASSERT_EQ(curve.branches.at(0).size(), 6u);
      EXPECT_DOUBLE_EQ(curve.branches[0][2].y, static_cast<Single>(a[k] + b[c] + t[2]) * 1000.0);
    }
  }
}

TEST(PlotLayoutTest, FewerParametersThanTheOptionAndNothingToPlot) {
  // Option 3 that varies two parameters: one panel, a family of curves.
  const Sweep two = MakeSweep(3, {"surface 1 (element 1)", "spacing after element 1"},
                              {Range(0.1, 0.2, 10), Range(0.01, 0.02, 10)}, {5.5e-7},
                              [](const std::vector<Double>& v, Double) { return v[0] + v[1]; });
  const Plot p = LayOutPlot(two);
  EXPECT_EQ(p.panels.size(), 1u);
  EXPECT_EQ(p.xLabel, "spacing after element 1, mm");
  EXPECT_EQ(p.panels[0].curves.size(), 11u);
  EXPECT_EQ(p.notes, (std::vector<std::string>{"option 3 with 2 varied parameters: drawn against them"}));

  // A parameter the run never gives a sample is no axis.
  Sweep skipped = MakeSweep(1, {"surface 2 (element 1)", "thickness of element 1"}, {Range(0.1, 0.2, 100), {0.01}},
                            {5.5e-7}, [](const std::vector<Double>& v, Double) { return v[0]; });
  skipped.parameters[1].given = false;
  EXPECT_EQ(LayOutPlot(skipped).xLabel, "surface 2 (element 1), mm");
  skipped.parameters[0].given = false;
  EXPECT_NE(LayOutPlot(skipped).nothing, "");

  Sweep fixed;
  fixed.option = 0;
  fixed.rows.push_back({5.5e-7, {}, 0.1f});
  const Plot nothing = LayOutPlot(fixed);
  EXPECT_EQ(nothing.nothing.rfind("nothing to plot: the design varies no parameter (option 0)", 0), 0u);
  EXPECT_TRUE(nothing.panels.empty());
}

TEST(RoundTicksTest, RoundValuesCoveringTheRange) {
  struct Case {
    double low, high, step;
    std::vector<std::string> labels;
  } cases[] = {
      {0, 10, 2, {"0", "2", "4", "6", "8", "10"}},
      {-0.2, -0.05, 0.02, {"-0.20", "-0.18", "-0.16", "-0.14", "-0.12", "-0.10", "-0.08", "-0.06", "-0.04"}},
      {63.2, 127.4, 10, {"60", "70", "80", "90", "100", "110", "120", "130"}},
      {0.00012, 0.00098, 0.0002, {"0.0000", "0.0002", "0.0004", "0.0006", "0.0008", "0.0010"}},
      {5, 5, 0.2, {"4.4", "4.6", "4.8", "5.0", "5.2", "5.4", "5.6"}},
      {1e8, 3e8, 5e7, {"1e+08", "1.5e+08", "2e+08", "2.5e+08", "3e+08"}},
      {-1, 1, 0.5, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
  };
  for (const Case& c : cases) {
    const Ticks t = RoundTicks(c.low, c.high);
    EXPECT_DOUBLE_EQ(t.step, c.step) << c.low << " " << c.high;
    EXPECT_EQ(t.labels, c.labels) << c.low << " " << c.high;
    EXPECT_LE(t.low, std::min(c.low, c.high));
    EXPECT_GE(t.high, c.high);
  }
}

TEST(ClipToFrameTest, KeepsThePartsInsideAndBreaksTheLineWhereItLeaves) {
  const Frame f{0, 10, 0, 10};
  const std::vector<Polyline> parts = ClipToFrame({{-5, 5}, {5, 5}, {5, 15}, {8, 5}, {12, 5}}, f);
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_EQ(parts[0].size(), 3u);
  EXPECT_DOUBLE_EQ(parts[0][0].x, 0);
  EXPECT_DOUBLE_EQ(parts[0][2].y, 10);
  EXPECT_DOUBLE_EQ(parts[1].front().y, 10);
  EXPECT_DOUBLE_EQ(parts[1].back().x, 10);
  EXPECT_TRUE(ClipToFrame({{20, 20}, {30, 30}}, f).empty());
  EXPECT_EQ(ClipToFrame({{1, 1}, {2, 2}}, f).at(0).size(), 2u);
}

} // namespace
} // namespace vitraro
