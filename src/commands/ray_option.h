// The input ray of a command line: its angle by the input rule, its height as
// a length (text/length_text.h).
#pragma once

#include <string>
#include <utility>

#include "model/kinds.h"

namespace vitraro {

// The input ray as the focal-distance run takes it: angle (radians) and
// height (in the unit behind it, else in `bareUnit`, a word of
// text/length_text.h, else metres), two SINGLE values ("0,.001", "0,1mm").
// Refused text is a CLI::ValidationError naming the option and
// what was wrong.
std::pair<Single, Single> ParseRay(const std::string& text, const std::string& option = "--ray",
                                   const std::string& bareUnit = "");

} // namespace vitraro
