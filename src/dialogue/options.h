// The variation options: none, one parameter over 101 samples, or two or
// three parameters over 11 samples each; and the choice of those parameters.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Shown once at start-up for a new design.
void IntroduceOptions(Session& s);
// Main menu entry 7.
void ChangeOptions(Session& s);
// Asks which parameters are varied and over which ranges. Returns false when
// the selection ended on a parameter kind that is none of 1, 2 or 3.
bool SelectVariedParameters(Session& s);

} // namespace vitraro
