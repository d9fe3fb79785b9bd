// The three catalogue glasses of the dialogue's glass menu, 1 BK 7, 2 SF 11,
// 3 LaSF 9, and their index by the Schott dispersion formula in the
// dialogue's own arithmetic (single-precision coefficients and wavelength,
// extended sums).
#pragma once

#include <string_view>

#include "model/kinds.h"

namespace vitraro {

// The six coefficients of the Schott formula
//   n^2 = A0 + A1 L^2 + A2 L^-2 + A3 L^-4 + A4 L^-6 + A5 L^-8, L in micrometres.
struct GlassCoefficients {
  Single A0 = 0, A1 = 0, A2 = 0, A3 = 0, A4 = 0, A5 = 0;
};

// The catalogue glass of a glass-menu choice: 1 BK 7, 2 SF 11, 3 LaSF 9. Each
// of A1..A5 is its mantissa times the power of ten, rounded once to SINGLE.
// A choice outside 1..3 is "Subscript out of range".
GlassCoefficients CatalogueGlass(int choice);

// The index of a glass at a wavelength in metres. A wavelength of 0 is
// "Division by zero"; one at which n^2 comes out negative has no index and is
// "Illegal function call".
Double GlassIndex(const GlassCoefficients& glass, Double wavelengthMetres);

// The name of a glass-menu choice as the menu shows it: "BK 7", "SF 11",
// "LaSF 9".
std::string_view DialogueGlassName(int choice);

// The glass-menu choice (1..3) a name stands for, or 0 for none: the name as
// the menu shows it or as the makers spell it without blanks ("BK7", "SF11",
// "LaSF9"), letters of either case, blanks and hyphens ignored.
int DialogueGlassChoice(std::string_view name);

} // namespace vitraro
