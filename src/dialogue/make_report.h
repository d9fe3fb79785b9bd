// The design report dialogue: a readable text of the current design, written
// to a file or sent to the printer.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Main menu entry 11. Reads the design and changes nothing.
void MakeReport(Session& s);

} // namespace vitraro
