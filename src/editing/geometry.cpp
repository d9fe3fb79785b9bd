#include "editing/geometry.h"

namespace vitraro {

void FillRange(Design& d, SampleTables tables, Single slot) {
  const bool curvature = tables == SampleTables::Curvature;
  Table<Double, 2>& samples = curvature ? d.CurvatureSamples : d.DistanceSamples;
  Single& step = curvature ? d.CurvatureStep(slot) : d.DistanceStep(slot);
  const Integer n = curvature ? d.CurvatureSampleCount(slot) : d.DistanceSampleCount(slot);

  step = StoreSingle(Divide(Extended(samples(slot, n - 1)) - samples(slot, 0), Extended(n - 1)));
  for (int j = 1; j <= n - 2; ++j) samples(slot, j) = StoreDouble(Extended(step) + samples(slot, j - 1));
}

} // namespace vitraro
