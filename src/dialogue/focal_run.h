// The focal-distance run (main menu entry 6): the fixed design, or every
// combination of the varied surfaces and distances, evaluated at every
// wavelength in use, with a results file of parameter lines and
// focal-distance lines.
#pragma once

#include "dialogue/session.h"
#include "optics/system.h"

namespace vitraro {

// Asks for the input ray when it is all zero, then for the results file,
// which it writes on channel 1 and closes at the end. A first distance sample
// of exactly 0 is replaced for good by the single-precision 1e-6. An index of
// 0 at the first wavelength sends the user to the index menu. A run-time error
// leaves the file open with what was written; the caller closes it.
void CalculateFocalDistance(Session& s);

// One evaluation of the values in force in the session's workspace, as the
// run shows and records it: the system matrix and its determinant on rows 10
// to 14, then the focal-distance line on channel 1, which must be open for
// output. Returns the evaluation.
Evaluation ShowEvaluation(Session& s);

} // namespace vitraro
