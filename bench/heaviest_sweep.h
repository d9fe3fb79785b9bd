// The designs the benchmarks run, shared with the tests that pin their
// results: the 40-element design that bench/sweep_in_terminal.sh types in,
// and the heaviest sweep of it (three wavelengths, option 3 with three varied
// parameters: 1331 evaluations per wavelength, 3,993 in all, 15,972 results
// lines).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "dialogue/geometry.h"
#include "model/design.h"

namespace vitraro::heaviest {

inline constexpr Single kElements = 40;
inline constexpr long kEvaluations = 3993;
inline constexpr long kResultsLines = 15972;

// Surface x of value 2 + x/100 (odd x) or -(2 + x/100) (even x), thicknesses
// 0.01, spacings 0.02, glasses of index 1.51, 1.52, 1.53 at the three
// wavelengths, spaces, input and output of air, input ray (0, 0.001). Values
// are taken from the same decimal text the script types.
inline void FillDesign(Design& d, Single wavelengths) {
  SizeNewDesign(d, kElements, wavelengths);
  const int n = static_cast<int>(kElements);
  for (int w = 1; w <= wavelengths; ++w) {
    d.Wavelength(w) = w == 1 ? 5e-7 : w == 2 ? 6e-7 : 7e-7;
    for (int e = 1; e <= n; ++e) {
      d.RefractiveIndex(2 * e - 1, w) = w == 1 ? 1.51 : w == 2 ? 1.52 : 1.53;
      if (e < n) d.RefractiveIndex(2 * e, w) = kAirIndex;
    }
  }
  for (int x = 1; x <= 2 * n; ++x) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 2 + x / 100.0);
    d.CurvatureSampleCount(x) = 1;
    d.CurvatureSamples(x, 0) = (x % 2 ? 1 : -1) * std::strtod(text, nullptr);
  }
  for (int x = 1; x < 2 * n; ++x) {
    d.DistanceSampleCount(x) = 1;
    d.DistanceSamples(x, 0) = x % 2 ? 0.01 : 0.02;
  }
  d.InputRayAngle = 0;
  d.InputRayHeight = Single{0.001f};
}

// The varied parameters of the heaviest sweep, in scan order: the front
// surface of element 1 (the innermost counter), the thickness of element 20
// and the back surface of element 40 (the outermost), 11 samples each.
struct VariedRange {
  SampleTables tables;
  int slot;
  Double low, high;
};
inline constexpr VariedRange kVaried[3] = {{SampleTables::Curvature, 1, 2.01, 2.11},
                                           {SampleTables::Distance, 39, .01, .02},
                                           {SampleTables::Curvature, 80, -2.8, -2.9}};

// The whole design of the heaviest sweep: three wavelengths, option 3, the
// three ranges filled as the option dialogue fills them.
inline void FillHeaviestSweep(Design& d) {
  FillDesign(d, 3);
  d.VariedCount = 3;
  for (const VariedRange& r : kVaried) {
    Table<Double, 2>& samples = r.tables == SampleTables::Curvature ? d.CurvatureSamples : d.DistanceSamples;
    (r.tables == SampleTables::Curvature ? d.CurvatureSampleCount : d.DistanceSampleCount)(r.slot) = 11;
    samples(r.slot, 0) = r.low;
    samples(r.slot, 10) = r.high;
    FillRange(d, r.tables, static_cast<Single>(r.slot));
  }
}

} // namespace vitraro::heaviest
