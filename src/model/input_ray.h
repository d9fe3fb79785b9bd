// The ray that enters the lens system: its angle to the optical axis in
// reduced form (times the index of the input medium) and its height. The
// dialogue's design holds one, set by its input-ray dialogue; the sweep
// and every evaluation and lens layout take the ray as an argument, so that
// a command passes the ray it is given and leaves the design it loaded as
// it was.
#pragma once

#include "model/design.h"

namespace vitraro {

// A ray: reduced angle and height.
struct Ray {
  Double angle = 0, height = 0;
};

// The input ray the design holds.
inline Ray InputRayOf(const Design& d) { return {d.InputRayAngle, d.InputRayHeight}; }

// The input ray from an angle (radians) and a height (metres) as typed: the
// reduced angle is the angle times the index of the input medium at the
// first wavelength, as it stands now, stored as DOUBLE; the height is kept as
// given. SetInputRay sets it in the design, as the dialogue keeps it.
Ray EnteredRay(const Design& d, Single angle, Single height);
void SetInputRay(Design& d, Single angle, Single height);

} // namespace vitraro
