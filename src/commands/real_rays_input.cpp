/*
 * Compares each given semi-diameter with the height at which the conic's square root reaches zero,
 * and throws at the first surface that passes it.
 */
#include "commands/real_rays_input.h"

#include <cmath>

#include "model/flat.h"
#include "model/user_error.h"

namespace vitraro {

void RefuseSagBeyondSemiDiameter(const Design& d, const SurfaceShapes& shapes, const ReportUnit& unit) {
  for (std::size_t k = 0; k < shapes.semiDiameter.size() && k < shapes.conic.size(); ++k) {
    const long surface = static_cast<long>(k) + 1;
    // Surfaces with no semi-diameter, or beyond the design's count, have nothing to compare.
    if (!shapes.semiDiameter[k] || surface > static_cast<long>(d.SurfaceCount)) continue;
    const Double radius = d.CurvatureSamples(surface, 0);
    if (IsFlat(radius)) continue;
    const double c = 1.0 / radius, conic = shapes.conic[k];
    const double e = (1.0 + conic) * c * c;
    // A paraboloid (conic -1) or a hyperboloid has a real sag at every height.
    if (!(e > 0)) continue;
    // The sag c r² / (1 + √(1 − (1 + k) c² r²)) is real up to r = 1 / √((1 + k) c²).
    const double reach = 1.0 / std::sqrt(e);
    const double semi = *shapes.semiDiameter[k];
    // Radius 10 and conic 0 give e = 0.01 and a reach of 10; a semi-diameter of exactly 10 passes.
    if (semi > reach)
      throw UserError(UserErrorKind::Command,
                      "surface " + std::to_string(surface) + " (radius " + ReadableLength(radius, unit) +
                          ", conic " + Readable(conic) + ") has no real sag at its semi-diameter " +
                          ReadableLength(semi, unit) + ": it is real only up to " + ReadableLength(reach, unit));
  }
}

} // namespace vitraro
