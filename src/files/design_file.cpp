#include "files/design_file.h"

namespace vitraro {

namespace {
constexpr int kDesignChannel = 1;

void ReadCounts(Session& s) {
  Design& d = s.design;
  Channels& f = s.files;
  d.ElementCount = f.ReadSingle(kDesignChannel);
  d.MatrixCount = f.ReadSingle(kDesignChannel);
  d.SurfaceCount = f.ReadSingle(kDesignChannel);
  d.DistanceCount = f.ReadSingle(kDesignChannel);
  d.MediumCount = f.ReadSingle(kDesignChannel);
  d.WavelengthCount = f.ReadSingle(kDesignChannel);
  d.VariedCount = f.ReadSingle(kDesignChannel);
}
} // namespace

void ReadDesignHeader(Session& s) {
  s.files.OpenForReading(s.DesignFileName, kDesignChannel);
  ReadCounts(s);
  s.files.CloseChannel(kDesignChannel);
}

void LoadDesign(Session& s) {
  Design& d = s.design;
  Channels& f = s.files;
  f.OpenForReading(s.DesignFileName, kDesignChannel);
  ReadCounts(s);
  const Single surfaces = d.SurfaceCount;
  for (Single slot = 1; slot <= surfaces; slot = StoreSingle(Extended(slot) + 1)) {
    d.CurvatureSampleCount(slot) = f.ReadInteger(kDesignChannel);
    const Integer n = d.CurvatureSampleCount(slot);
    for (int k = 0; k <= n - 1; ++k) d.CurvatureSamples(slot, k) = f.ReadDouble(kDesignChannel);
  }
  const Single distances = d.DistanceCount;
  for (Single slot = 1; slot <= distances; slot = StoreSingle(Extended(slot) + 1)) {
    d.DistanceSampleCount(slot) = f.ReadInteger(kDesignChannel);
    const Integer n = d.DistanceSampleCount(slot);
    for (int k = 0; k <= n - 1; ++k) d.DistanceSamples(slot, k) = f.ReadDouble(kDesignChannel);
  }
  const Single lastMedium = StoreSingle(Extended(d.MediumCount) - 1);
  const Single wavelengths = d.WavelengthCount;
  for (Single m = 0; m <= lastMedium; m = StoreSingle(Extended(m) + 1))
    for (Single w = 1; w <= wavelengths; w = StoreSingle(Extended(w) + 1))
      d.RefractiveIndex(m, w) = f.ReadDouble(kDesignChannel);
  for (Single w = 1; w <= wavelengths; w = StoreSingle(Extended(w) + 1))
    d.Wavelength(w) = f.ReadDouble(kDesignChannel);
  f.CloseChannel(kDesignChannel);
}

} // namespace vitraro
