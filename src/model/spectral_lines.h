// The Fraunhofer lines nd and vd are defined at, in metres: helium d,
// hydrogen F and C. The catalogues' dispersions and the colour goals are
// taken at them.
#pragma once

#include "model/kinds.h"

namespace vitraro {

inline constexpr Double kLineD = 587.5618e-9, kLineF = 486.1327e-9, kLineC = 656.2725e-9;

} // namespace vitraro
