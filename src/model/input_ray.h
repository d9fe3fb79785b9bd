// The ray that enters the lens system, as the design holds it: its angle to
// the optical axis in reduced form (times the index of the input medium) and
// its height.
#pragma once

#include "model/design.h"

namespace vitraro {

// Sets the input ray from an angle (radians) and a height (metres) as typed:
// the reduced angle is the angle times the index of the input medium at the
// first wavelength, as it stands now, stored as DOUBLE; the height is kept as
// given.
void SetInputRay(Design& d, Single angle, Single height);

} // namespace vitraro
