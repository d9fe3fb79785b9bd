// The design a command starts from, read strictly.
#pragma once

#include <iostream>
#include <istream>
#include <string>

#include "model/design.h"

namespace vitraro {

// The design file at path, read strictly: a line that is not the numbers its
// place calls for is refused as "FILE line N: 'abc' is not a number" (or
// "has two values", "ends inside a number", "is empty", ...), a file that is
// no design file as "FILE is a results file, not a design file" (or JSON, a
// CSV table, empty); for a command that takes the design and then its
// results (`resultsFollow`), a results file adds ": give the design first". A file that cannot be read or
// that the design model cannot take is refused with "FILE: message" (the
// message names the line). A path of "-" reads the design from `in`, read
// whole, in the same way, the messages naming "standard input".
// A design with a zero that would divide (RefuseZeroDivisors) is refused
// next, so that no command evaluates, draws, solves or labels it.
Design LoadDesignForCommand(const std::string& path, std::istream& in = std::cin, bool resultsFollow = false);

// The values entry 6 starts from, each zero that would divide refused with
// the surface or medium it is: a surface value of 0 at sample 0, an index of
// 0 at any wavelength in use (of the input and output medium too, which
// divide nothing in the run but leave no focal length).
void RefuseZeroDivisors(const Design& d);

// A design whose every wavelength in use is above 0, as a table and a lens
// file hold them (the dialogue takes any number): a wavelength of 0 or less
// is refused as "FILE: wavelength N is 0 m: ...", `what` naming what it
// would be written as.
void RefuseDarkWavelengths(const Design& d, const std::string& path, const std::string& what);

} // namespace vitraro
