// A cemented doublet of two catalogue glasses, for the solves on the
// third-order sums that the tests and the benchmarks share.
#pragma once

#include "glasses/glass.h"
#include "model/design.h"
#include "model/spectral_lines.h"

namespace vitraro::testing {

// The F, d and C lines, in that order.
inline constexpr Double kFdC[] = {kLineF, kLineD, kLineC};

// A cemented doublet of the crown N-BK7 (6 mm) and the flint N-SF5 (t2)
// in air, at F, d and C: surface values r1, r2 (the cemented interface,
// surfaces 2 and 3 in contact) and r4.
inline Design CementedDoublet(Double r1, Double r2, Double r4, Double t2) {
  const Glass crown = FindGlass("N-BK7"), flint = FindGlass("N-SF5");
  Design d;
  SizeNewDesign(d, 2, 3);
  const Double surfaces[] = {r1, r2, r2, r4};
  for (int k = 0; k < 4; ++k) d.CurvatureSamples(k + 1, 0) = surfaces[k];
  d.DistanceSamples(1, 0) = 0.006;
  d.DistanceSamples(2, 0) = 0;
  d.DistanceSamples(3, 0) = t2;
  for (long w = 1; w <= 3; ++w) {
    d.Wavelength(w) = kFdC[w - 1];
    d.RefractiveIndex(1, w) = IndexAt(crown, kFdC[w - 1]);
    d.RefractiveIndex(2, w) = Double{kAirIndex};
    d.RefractiveIndex(3, w) = IndexAt(flint, kFdC[w - 1]);
  }
  return d;
}

} // namespace vitraro::testing
