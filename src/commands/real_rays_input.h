// The conics and semi-diameters of a lens checked against each other before
// real rays are traced through it.
#pragma once

#include "model/design.h"
#include "commands/numbers_out.h"
#include "optics/real_rays.h"

namespace vitraro {

// A surface whose semi-diameter reaches past the height where its conic's
// sag is real (an ellipsoid or a sphere smaller than the semi-diameter says)
// is a lens that cannot be traced: a UserError of kind Command naming the
// surface, the heights in the unit of the report.
void RefuseSagBeyondSemiDiameter(const Design& d, const SurfaceShapes& shapes, const ReportUnit& unit);

} // namespace vitraro
