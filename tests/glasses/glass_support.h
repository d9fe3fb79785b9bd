// The dialogue's catalogue glasses as their tests hold them: the colour
// presets as the wavelength dialogue stores them, and the catalogue's
// coefficients as single-precision decimals.
#pragma once

#include <cmath>

#include "glasses/dialogue_glasses.h"
#include "model/kinds.h"

namespace vitraro::testing::dialogue_glasses {

// The SINGLE nanometre value times 10^-9, rounded to DOUBLE.
inline const Double kRed = static_cast<Double>(656.3f * powl(10, -9));
inline const Double kYellow = static_cast<Double>(589.3f * powl(10, -9));
inline const Double kBlue = static_cast<Double>(486.1f * powl(10, -9));

// Each coefficient the SINGLE nearest to its listed value.
inline const GlassCoefficients kBK7{2.2718928f,    -1.0108077e-2f, 1.0592509e-2f,
                                    2.0816965e-4f, -7.6472538e-6f, 4.9240991e-7f};
inline const GlassCoefficients kSF11{3.0539615f,    -1.1580432e-2f, 3.9199816e-2f,
                                     2.9462812e-3f, -2.0371019e-4f, 2.7633569e-5f};
inline const GlassCoefficients kLaSF9{3.305183f,     -1.3857059e-2f, 3.5921736e-2f,
                                      2.6740381e-3f, -1.9764177e-4f, 1.9381052e-5f};

} // namespace vitraro::testing::dialogue_glasses
