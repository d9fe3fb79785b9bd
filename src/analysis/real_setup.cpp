/*
 * Gathers what the real-ray figures share by running the paraxial analysis of the primary
 * wavelength first, then building one lens per wavelength.
 */
#include "analysis/real_setup.h"

#include "analysis/analysis.h"
#include "model/counting.h"

namespace vitraro {

RealRaySetup RealRaySetupOf(const Design& d, const ApertureSetup& aperture, Single primary,
                            const SurfaceShapes& shapes) {
  AnalysisRequest request;
  request.aperture = aperture;
  request.primary = primary;
  request.parts.firstOrder = false;
  request.parts.primaryPupils = true;
  Analysis analysis = Analyse(d, request);
  RealRaySetup setup;
  // The pointer-like access relies on the request above: an aperture together with primaryPupils
  // is what makes the analysis fill primary.
  setup.primaryRays = std::move(analysis.primary->rays);
  setup.aim = AimOf(setup.primaryRays);
  for (Single wl : CountSingle(1, d.WavelengthCount)) {
    // Taken before the push, the size is the index this wavelength's lens is about to get.
    if (wl == primary) setup.primary = setup.lenses.size();
    setup.lenses.push_back(RealLensOf(d, wl, shapes));
  }
  setup.fullField = aperture.field;
  setup.paraxialImage = setup.primaryRays.imageDistance;
  return setup;
}

Field FieldAt(const Field& full, double fraction) { return {full.kind, full.value * fraction}; }

} // namespace vitraro
