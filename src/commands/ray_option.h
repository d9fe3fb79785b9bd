// The input ray of a command line, read by the input rule.
#pragma once

#include <string>
#include <utility>

#include "model/kinds.h"

namespace vitraro {

// The input ray as typed at entry 9: angle (radians) and height (metres),
// two SINGLE values by the input rule ("0,.001"). Refused text is a
// CLI::ValidationError naming the option and what was wrong.
std::pair<Single, Single> ParseRay(const std::string& text, const std::string& option = "--ray");

} // namespace vitraro
