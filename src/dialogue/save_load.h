// The design file in the dialogue: entry 8 saves the design under a name the
// user types; start-up reads the header and then the whole file of the name
// typed there.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Main menu entry 8.
void SaveDesign(Session& s);
// Reads the seven counts of the header line of DesignFileName (start-up).
void ReadDesignHeader(Session& s);
// Reads the whole design file named DesignFileName into the sized model.
void LoadDesign(Session& s);

} // namespace vitraro
