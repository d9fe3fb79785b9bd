// The ray that enters the lens system: its angle to the optical axis, held in
// reduced form (times the index of the input medium), and its height.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Main menu entry 9; also asked by the focal-distance run while the ray is
// all zero. The angle is reduced with the input medium's index at the first
// wavelength, as it stands at the moment of entry.
void SetInputRay(Session& s);

} // namespace vitraro
