// A lens that can be made: where the lens has an aperture (and its field),
// every surface holds the beam (its |radius| at least the largest height of
// the paraxial marginal plus chief ray on it, or its semi-diameter where the
// lens gives one), every element is at least the least centre and edge
// thickness, and every air space's gap at the edge is not negative. The
// edge lies at the height of the axial beam, the marginal ray's (the field's
// beam is vignetted at the edges of a real lens, so its full paraxial height
// would refuse published designs), or at the semi-diameters the lens gives;
// the heights are those of the primary wavelength's paraxial rays, and a
// sphere's sag at height h is h^2 / (R + sign(R) sqrt(R^2 - h^2)).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/design.h"
#include "model/kinds.h"
#include "optics/paraxial_rays.h"

namespace vitraro {

// The bounds and what they are measured with.
struct MakeableLimits {
  Double minThickness = 0.0005; // metres, at the centre of an element
  Double minEdge = 0.0005;      // metres, at the edge of an element
  // By surface number from 1 (index 0 unused): the semi-diameter the lens
  // gives a surface, where it gives one (metres).
  std::vector<std::optional<Double>> semiDiameters = {};
};

// A bound a lens breaks: what it is about in words ("surface 1 (element
// 1)", "the air space after element 1"), which bound ("holds the beam",
// "centre thickness", "edge thickness", "edge gap") and the value against
// its least.
struct MakeableBreach {
  std::string where;
  std::string bound;
  Double value = 0, least = 0;
  // The same bound of the same part, whatever the values.
  bool Same(const MakeableBreach& b) const { return where == b.where && bound == b.bound; }
};

// Every bound of the design with its value, broken or not, in the order of
// BreachesOf.
std::vector<MakeableBreach> BoundsOf(const Design& d, const ApertureSetup& aperture, Single primary,
                                     const MakeableLimits& limits);

// Every bound the design breaks at sample 0 of every surface and distance,
// with the stop and aperture given at the primary wavelength, surfaces
// first, then element by element (an edge only where both its surfaces
// hold the beam). A design whose rays cannot be traced raises what the
// analysis raises.
std::vector<MakeableBreach> BreachesOf(const Design& d, const ApertureSetup& aperture, Single primary,
                                       const MakeableLimits& limits);

} // namespace vitraro
