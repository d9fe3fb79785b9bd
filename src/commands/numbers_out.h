// The numbers a command prints: for a person, for a program, and wavelengths
// in the unit people give them in.
#pragma once

#include <string>

#include "model/kinds.h"

namespace vitraro {

// A wavelength (metres, as the design holds it) in nanometres.
Double Nanometres(Double metres);

// A wavelength in nanometres for a person, to `digits` significant digits:
// the product as a DOUBLE holds it, or, for a wavelength whose nanometres are
// beyond a DOUBLE, the product as it is formed ("1e+309").
std::string ReadableNanometres(Double metres, int digits);

// A number for a person: at most `digits` significant digits, plain or with
// an "e" exponent ("0.1016949153", "-1.5e-07").
std::string Readable(double x, int digits = 10);
// A number for a program: the shortest text that reads back to the same
// DOUBLE ("0.1", "9.8333333333333339").
std::string Exact(double x);
// The same for a SINGLE: the shortest text that gives the SINGLE back
// ("0.0983051").
std::string Exact(float x);

} // namespace vitraro
