// The design file: the counts, the samples of every surface and distance,
// the indices of every medium at every wavelength, and the wavelengths, as
// numbers in write form on CR LF lines.
#pragma once

#include "console/session.h"

namespace vitraro {

// Main menu entry 8.
void SaveDesign(Session& s);
// Reads the seven counts of the header line of DesignFileName (start-up).
void ReadDesignHeader(Session& s);
// Reads the whole design file named DesignFileName into the sized model.
void LoadDesign(Session& s);

} // namespace vitraro
