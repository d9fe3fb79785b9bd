// One evaluation of the lens system for one wavelength and one combination of
// surface and distance values: the ray-transfer matrices, their product (the
// system matrix), the system matrix and its determinant on the screen, the
// input ray traced through the system, and the focal distance appended to the
// results file.
#pragma once

#include "console/session.h"

namespace vitraro {

// Reads CurrentIndex, CurrentCurvature, CurrentDistance and the input ray;
// rewrites ElementMatrix and ProductMatrix of positions 1..MatrixCount, shows
// rows 10 to 14, sets OutputRayAngle, OutputRayHeight and FocalDistance, and
// writes FocalDistance as one line on channel 1, which must be open for
// output. A zero divisor is "Division by zero" (0 divided by 0 "Overflow"),
// a value beyond its kind "Overflow"; nothing is written to the file then.
void EvaluateSystem(Session& s);

} // namespace vitraro
