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
}

void ResetSampleCounts(Design& d) {
  for (Single slot : CountSingle(1, d.SurfaceCount)) d.CurvatureSampleCount(slot) = 1;
  for (Single slot : CountSingle(1, d.DistanceCount)) d.DistanceSampleCount(slot) = 1;
}

void AllocateIndexTable(Design& d) { d.RefractiveIndex.Create(d.MediumCount, d.WavelengthCount); }

void SetDefaultMedia(Design& d) {
  for (Single w : CountSingle(1, d.WavelengthCount)) {
    if (d.RefractiveIndex(0, w) == 0) d.RefractiveIndex(0, w) = kAirIndex;
    const Single output = StoreSingle(Extended(d.MediumCount) - 1);
    if (d.RefractiveIndex(output, w) == 0) d.RefractiveIndex(output, w) = kAirIndex;
  }
}

void SizeSampleTables(Design& d, DesignSource source) {
  AllocateTables(d);
  if (source == DesignSource::New) ResetSampleCounts(d);
}

void SizeIndexTable(Design& d) {
  AllocateIndexTable(d);
  SetDefaultMedia(d);
}

void SizeDesignFromCounts(Design& d) {
  SizeSampleTables(d, DesignSource::File);
  SizeIndexTable(d);
}

void SizeNewDesign(Design& d, Single elements, Single wavelengths) {
  d.ElementCount = elements;
  DeriveCounts(d);
  SizeSampleTables(d, DesignSource::New);
  d.WavelengthCount = wavelengths;
  SizeIndexTable(d);
}

} // namespace vitraro
