// The slots of a design in the user's words, for messages and reports.
#pragma once

#include <string>

#include "model/design.h"
#include "model/slots.h"

namespace vitraro {

// A surface or distance slot in the user's words: "surface 2 (element 1)",
// "thickness of element 3", "spacing after element 1"; distance slot 0,
// which lies in no light path, "distance slot 0 (unused)".
std::string ParameterName(const ParameterSlot& p);

// A medium slot in the user's words: "the input medium", "the glass of
// element 2", "the space after element 1", "the output medium".
std::string MediumName(const Design& d, long medium);

} // namespace vitraro
