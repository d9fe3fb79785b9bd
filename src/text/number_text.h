// Number text: how a SINGLE, DOUBLE or INTEGER becomes characters.
//
// The print form (screen and report) is the sign place (blank or "-"), the
// digit text and one trailing blank. The write form (design and results files)
// is "-" for a negative number, then the digit text, nothing after it.
//
// Digit text of a SINGLE (7 digits) or DOUBLE (16 digits): the exact value
// rounded to 16 significant digits, then to P digits, both roundings half up;
// trailing zeros dropped; then the plain layouts (".0001", "1234", "12.5") or
// the exponent layout ("1.234568E+07", "1D+100").
#pragma once

#include <string>

#include "model/kinds.h"

namespace vitraro {

std::string DigitText(Single x);
std::string DigitText(Double x);
std::string DigitText(Integer x);

std::string PrintForm(Single x);
std::string PrintForm(Double x);
std::string PrintForm(Integer x);

std::string WriteForm(Single x);
std::string WriteForm(Double x);
std::string WriteForm(Integer x);

} // namespace vitraro
