// What the commands of real rays take from a lens as a command loads it:
// the conic and semi-diameter of each surface, checked against each other.
#pragma once

#include "commands/lens_input.h"
#include "commands/numbers_out.h"
#include "optics/real_rays.h"

namespace vitraro {

// The conics and semi-diameters of the lens's prescription, surface by
// surface; none for a design file (every surface a sphere of no given size).
SurfaceShapes ShapesOf(const LoadedLens& lens);

// A surface whose semi-diameter reaches past the height where its conic's
// sag is real (an ellipsoid or a sphere smaller than the semi-diameter says)
// is a lens that cannot be traced: a UserError of kind Command naming the
// surface, the heights in the unit of the report.
void RefuseSagBeyondSemiDiameter(const Design& d, const SurfaceShapes& shapes, const ReportUnit& unit);

} // namespace vitraro
