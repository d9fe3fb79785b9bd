// The ray that enters the lens system, as the design holds it: its angle to
// the optical axis in reduced form (times the index of the input medium) and
// its height.
#pragma once

#include "model/design.h"

namespace vitraro {

// A ray: reduced angle and height.
struct Ray {
  Double angle = 0, height = 0;
};

// The design's input ray.
inline Ray InputRayOf(const Design& d) { return {d.InputRayAngle, d.InputRayHeight}; }

// The input ray from an angle (radians) and a height (metres) as typed: the
// reduced angle is the angle times the index of the input medium at the
// first wavelength, as it stands now, stored as DOUBLE; the height is kept as
// given. SetInputRay sets it in the design.
Ray EnteredRay(const Design& d, Single angle, Single height);
void SetInputRay(Design& d, Single angle, Single height);

} // namespace vitraro
