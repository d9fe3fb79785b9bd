// The wavelengths of light the design is computed at.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Asks for the number of wavelengths (1 to 3) into count, then a colour or a
// typed wavelength for each.
void ChooseWavelengths(Session& s, Single& count);
// Main menu entry 10: a warning, then new values for the first wavelengths;
// the number of wavelengths in use never changes.
void ChangeWavelengths(Session& s);

} // namespace vitraro
