// The numbers a command prints: for a person, for a program, and wavelengths
// in the unit people give them in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/kinds.h"

namespace vitraro {

// A wavelength (metres, as the design holds it) in nanometres.
Double Nanometres(Double metres);

// A wavelength in nanometres for a person, to `digits` significant digits:
// the product as a DOUBLE holds it, or, for a wavelength whose nanometres are
// beyond a DOUBLE, the product as it is formed ("1e+309").
std::string ReadableNanometres(Double metres, int digits);

// A wavelength in nanometres for a person: when it is the wavelength a
// SINGLE number of nanometres stores (as the colour presets' 656.3 nm is),
// the shortest text that gives that SINGLE back ("656.3", not
// "656.299987792969"); otherwise ReadableNanometres to `digits`.
std::string WavelengthNanometres(Double metres, int digits);

// The unit a command reports lengths in (--units): metres unless told.
struct ReportUnit {
  std::string word = "m";
  int power = 0; // a length in the unit times 10^power is metres
};

// The unit --units names: m, cm, mm, um or nm; or nothing.
std::optional<ReportUnit> FindReportUnit(std::string_view word);

// A length (metres) in the unit, and a reciprocal length (a power, 1/m) per
// the unit: formed in extended precision, rounded once.
Double InUnit(Double metres, const ReportUnit& unit);
Double PerUnit(Double perMetre, const ReportUnit& unit);

// A length for a person in the unit, with its word ("98.30508475 mm").
std::string ReadableLength(Double metres, const ReportUnit& unit, int digits = 10);

// A SINGLE for a person: the shortest decimal that gives the SINGLE back,
// its point then moved `shift` places to the right (0.001 at 3 is "1"),
// plain or with an "e" exponent as Readable writes it.
std::string ShortestSingle(Single x, int shift = 0);

// A DOUBLE length (metres) for a program in the unit: the shortest text
// that gives it back in metres, its point moved into the unit (0.1234 is
// "123.4" in mm, which read as 123.4mm gives 0.1234 m back).
std::string ExactLength(Double metres, const ReportUnit& unit);

// A SINGLE length (metres) for a person in the unit, with its word: the
// shortest decimal of the SINGLE, its point moved into the unit ("1 mm").
std::string SingleLength(Single metres, const ReportUnit& unit);

// A number for a person: at most `digits` significant digits, plain or with
// an "e" exponent ("0.1016949153", "-1.5e-07").
std::string Readable(double x, int digits = 10);
// A DOUBLE the design holds, for a person: where it is a SINGLE widened (as
// the dialogue's indices are: its air, 1.0003 as a SINGLE, is held as
// 1.00030004978179931640625 and written to the design file as
// 1.000300049781799), the 7 significant digits of a SINGLE's own text
// ("1.0003"), the digits past them being only the widening's; otherwise
// Readable to `digits`.
std::string ReadableDesignDouble(Double x, int digits = 10);
// A number for a program: the shortest text that reads back to the same
// DOUBLE ("0.1", "9.8333333333333339").
std::string Exact(double x);
// The same for a SINGLE: the shortest text that gives the SINGLE back
// ("0.0983051").
std::string Exact(float x);

} // namespace vitraro
