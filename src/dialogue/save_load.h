// The design file in the dialogue: entry 8 saves the design under a name the
// user types; start-up, having read the header of the file named there and
// sized the design from it, loads the whole file.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Main menu entry 8.
void SaveDesign(Session& s);
// Reads the whole design file named DesignFileName into the sized model.
void LoadDesign(Session& s);

} // namespace vitraro
