#include "model/design.h"

namespace vitraro {

void DeriveCounts(Design& d) {
  const Extended n = d.ElementCount;
  d.SurfaceCount = StoreSingle(2 * n);
  d.DistanceCount = StoreSingle(2 * n - 1);
  d.MediumCount = StoreSingle(2 * n + 1);
  d.MatrixCount = StoreSingle(4 * n - 1);
}

void AllocateTables(Design& d) {
  d.CurvatureSamples.Create(d.SurfaceCount, kLastSample);
  d.DistanceSamples.Create(d.DistanceCount, kLastSample);
  d.CurvatureStep.Create(d.SurfaceCount);
  d.DistanceStep.Create(d.DistanceCount);
  d.CurvatureSampleCount.Create(d.SurfaceCount);
  d.DistanceSampleCount.Create(d.DistanceCount);
  d.ElementMatrix.Create(d.MatrixCount, 2, 2);
  d.ProductMatrix.Create(d.MatrixCount, 2, 2);
  d.CurrentIndex.Create(Extended(d.MediumCount) - 1);
  d.CurrentCurvature.Create(d.SurfaceCount);
  d.CurrentDistance.Create(d.DistanceCount);
}

void ResetSampleCounts(Design& d) {
  const Single surfaces = d.SurfaceCount;
  for (Single slot = 1; slot <= surfaces; slot = StoreSingle(Extended(slot) + 1)) d.CurvatureSampleCount(slot) = 1;
  const Single distances = d.DistanceCount;
  for (Single slot = 1; slot <= distances; slot = StoreSingle(Extended(slot) + 1)) d.DistanceSampleCount(slot) = 1;
}

void AllocateIndexTable(Design& d) { d.RefractiveIndex.Create(d.MediumCount, d.WavelengthCount); }

} // namespace vitraro
