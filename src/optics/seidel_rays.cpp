#include "optics/seidel_rays.h"

#include "model/flat.h"

namespace vitraro {

std::vector<SeidelSurface> SeidelSurfacesOf(const ParaxialRays& rays, const std::vector<Double>& dispersion) {
  std::vector<SeidelSurface> out;
  auto dispersionOf = [&](std::size_t slot) { return slot < dispersion.size() ? dispersion[slot] : Double(0); };
  for (std::size_t k = 0; k < rays.surfaces.size(); ++k) {
    const SurfaceRays& s = rays.surfaces[k];
    SeidelSurface t;
    t.reciprocalRadius = IsFlat(s.value) || s.value == 0 ? 0 : StoreDouble(1 / Extended(s.value));
    t.indexBefore = s.indexBefore;
    t.indexAfter = s.indexAfter;
    t.dispersionBefore = dispersionOf(k);
    t.dispersionAfter = dispersionOf(k + 1);
    t.marginalHeight = s.marginal.height;
    t.marginalAngle = StoreDouble(-Extended(s.marginal.angleBefore) / s.indexBefore);
    if (rays.chief) {
      t.chiefHeight = s.chief.height;
      t.chiefAngle = StoreDouble(-Extended(s.chief.angleBefore) / s.indexBefore);
    }
    out.push_back(t);
  }
  return out;
}

SeidelAnalysis SeidelOf(const ParaxialRays& rays, const std::vector<Double>& dispersion) {
  return AnalyseSeidel(SeidelSurfacesOf(rays, dispersion), rays.wavelengthMetres);
}

} // namespace vitraro
