// A flat surface: a plane, of no curvature. A design holds every surface as
// its radius (the value that enters the refraction as a divisor), so a flat
// surface is held as the largest radius a design file can hold: the largest
// DOUBLE. Its write form, "1.797693134862316D+308", rounds its last digit up
// past it, and the reading rule takes such a text, as written to a design
// file, back as the largest DOUBLE again (text/answer.h), so the flat radius
// reads back as itself like every other saved value.
//
// The commands take a flat surface as no refraction at all (power exactly 0,
// FlatSurfaces::Exact in optics/system.h) and show it as "flat"; the
// dialogue's focal-distance run takes it as the value it is, like any other.
#pragma once

#include <limits>

#include "model/counting.h"
#include "model/design.h"
#include "model/kinds.h"

namespace vitraro {

// The radius a flat surface is stored as: (2 - 2^-52) 2^1023.
inline constexpr Double kFlatRadius = std::numeric_limits<Double>::max();

// The surface value a flat surface is given, and the one recognised as flat:
// a value as large as the flat radius in size, of either sign (a sign makes
// no difference to a plane).
inline constexpr bool IsFlat(Double radius) { return radius >= kFlatRadius || radius <= -kFlatRadius; }

// Whether a surface value is so near 0 that its refraction between the
// indices before and after it, (n' - n) / value formed in extended
// precision, passes the largest DOUBLE: the overflow the system matrix would
// stop on. A value of 0 is a division by zero, told apart by its caller.
inline bool RefractionBeyondDouble(Double value, Double before, Double after) {
  if (value == 0) return false;
  const Extended power = (Extended(after) - before) / value;
  return !(power <= std::numeric_limits<Double>::max() && power >= -std::numeric_limits<Double>::max());
}

// Whether a surface of the design is flat at its first sample, the value a
// run starts from.
inline bool HasFlatSurface(const Design& d) {
  for (Single s : CountSingle(1, d.SurfaceCount))
    if (IsFlat(d.CurvatureSamples(s, 0))) return true;
  return false;
}

} // namespace vitraro
