// A goal whose target lies far from the design's own value of the same
// quantity: a length typed in metres that was meant in millimetres
// (efl=100 for 100 mm) is met as asked, and the user is told before the
// solve starts.
#pragma once

#include <string>
#include <vector>

#include "commands/listing.h"
#include "model/design.h"
#include "solve/solve_design.h"

namespace vitraro {

// A goal's target is far from the design's value when it is more than this
// many times the value, or less than the value over it.
inline constexpr double kFarFromDesign = 100;

// A warning, one or more lines each ending in a line end, for every goal
// (achromat aside) whose target is far from the design's value of its
// quantity at its wavelength, with the unit that would bring the number as
// typed near the design's value, when one does ("did you mean
// efl=100mm?"). Nothing for a design the goals cannot be evaluated on, a
// target or value of 0.
std::vector<std::string> ScaleWarnings(const Design& d, const SolveRequest& r, const ReportUnit& unit);

} // namespace vitraro
