// What every figure of real rays starts from: the lens at each wavelength as
// the exact trace meets it, the rays aimed at the primary wavelength's
// paraxial entrance pupil, the full field and the paraxial image plane.
#pragma once

#include <optional>
#include <vector>

#include "model/design.h"
#include "optics/paraxial_rays.h"
#include "optics/real_rays.h"

namespace vitraro {

struct RealRaySetup {
  std::vector<RealLens> lenses; // every wavelength of the design, in order
  std::size_t primary = 0;      // the primary's place in lenses
  RayAim aim;                   // from the primary's paraxial rays
  ParaxialRays primaryRays;     // the primary's paraxial marginal and chief rays
  std::optional<Field> fullField;
  // The paraxial image of the primary wavelength, from the last vertex.
  std::optional<double> paraxialImage;
};

// The setup of the lens with its stop, aperture and field at the primary
// wavelength (its number), the shapes of its surfaces given. An aperture the
// lens cannot have is refused as the analysis refuses it.
RealRaySetup RealRaySetupOf(const Design& d, const ApertureSetup& aperture, Single primary,
                            const SurfaceShapes& shapes = {});

// The field at a fraction of the full field: of its angle or its height,
// not of the angle's tangent.
Field FieldAt(const Field& full, double fraction);

} // namespace vitraro
