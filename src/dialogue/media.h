// The index menu and the media: the medium before the first element, the
// medium after the last, and the spaces between elements. A medium has one
// index for every wavelength.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Main menu entry 4: lens element (the glass dialogue), lens spacing, input or
// output medium. A choice below 1 or above 4 shows the menu again; one in
// between that is not whole returns with nothing changed.
void ChooseIndexToSet(Session& s);

// Medium slot 0. A choice other than 1 to 4 shows the medium menu again.
void ChooseInputMedium(Session& s);
// Medium slot 2N. A choice other than 1 to 4 shows the medium menu again.
void ChooseOutputMedium(Session& s);
// The space before element k, slot 2k-2 (for k = 1 the input medium). A
// choice other than 1 to 4 ends the dialogue with nothing changed.
void ChooseSpaceMedium(Session& s);

} // namespace vitraro
