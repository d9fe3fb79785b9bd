// The review pages: the design shown page by page, one page per lens element
// and one per space between two elements, each ended by a key.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// Main menu entry 5. Reads the design and changes nothing.
void ReviewDesign(Session& s);

} // namespace vitraro
