// A goal whose target lies far from the design's own value of the same
// quantity: a length typed in metres that was meant in millimetres
// (efl=100 for 100 mm) is met as asked, and the user is told before the
// solve starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/listing.h"
#include "model/design.h"
#include "solve/solve_design.h"

namespace vitraro {

// A goal's target is far from the design's value when it is more than this
// many times the value, or less than the value over it.
inline constexpr double kFarFromDesign = 100;

// The warning of a number typed as a length that lies far from the lens's
// own lengths, as a unit slip makes it (100 typed in metres for 100 mm),
// wrapped at 80 columns with its line end: "vitraro: warning: TYPED asks for
// ASKED, and the design's QUANTITY is VALUE; did you mean BETTER?", or with
// no better unit "...; is WHAT in the unit you meant?". Every such warning
// of the commands is written by it.
std::string UnitSlipWarning(const std::string& typed, const std::string& asked, const std::string& quantity,
                            const std::string& value, const std::string& better, const std::string& what);

// A warning, one or more lines each ending in a line end, for every goal
// (achromat aside) whose target is far from the design's value of its
// quantity at its wavelength, with the unit that would bring the number as
// typed near the design's value, when one does ("did you mean
// efl=100mm?"). Nothing for a design the goals cannot be evaluated on, a
// target or value of 0.
// A bare number typed is in `unit`, the unit of the report.
std::vector<std::string> ScaleWarnings(const Design& d, const SolveRequest& r, const ReportUnit& unit);

// The one form of a warning that a length looks like a unit slip: what was
// asked or read and what it gives, then the question ("did you mean
// efl=100mm?", or whether the subject is in the unit meant), wrapped at 80
// columns, each line after the first indented, a line end after it.
std::string UnitSlipWarning(const std::string& what, const std::string& better,
                            const std::string& subject = "the goal");

// A table that states no "units" is in metres: one whose lens has a focal
// length or a total track of more than this is likely millimetres read as
// metres (an EFL of 99.65 m).
inline constexpr double kLongestUnitlessLens = 10;

// The warning for a table that states no unit and whose lens at its primary
// wavelength has an effective focal length or total track of more than
// kLongestUnitlessLens metres, asking whether mm was meant; none otherwise,
// nor for a lens that cannot be evaluated (the command says why).
std::optional<std::string> UnitlessTableWarning(const std::string& name, const Design& d, long primary,
                                                bool csv = false);

} // namespace vitraro
