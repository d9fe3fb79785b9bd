// The design a command starts from, loaded as start-up loads it.
#pragma once

#include <string>

#include "model/design.h"

namespace vitraro {

// The design file at path, read as start-up reads old data: header, sizing,
// the whole file. A file that cannot be read or that the design model cannot
// take is refused with "FILE: message" (the message names the line).
Design LoadDesignForCommand(const std::string& path);

} // namespace vitraro
