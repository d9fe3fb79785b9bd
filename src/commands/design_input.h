// The design a command starts from, read strictly.
#pragma once

#include <string>

#include "model/design.h"

namespace vitraro {

// The design file at path, read strictly: a line that is not the numbers its
// place calls for is refused as "FILE line N: 'abc' is not a number" (or
// "has two values", "ends inside a number", "is empty", ...), a file that is
// no design file as "FILE is a results file, not a design file: give the
// design first" (or JSON, a CSV table, empty). A file that cannot be read or
// that the design model cannot take is refused with "FILE: message" (the
// message names the line).
Design LoadDesignForCommand(const std::string& path);

} // namespace vitraro
