// The glass of a lens element: a catalogue glass whose index follows from the
// Schott dispersion formula at each wavelength, or indices typed one by one.
#pragma once

#include "dialogue/session.h"

namespace vitraro {

// The six coefficients of the Schott formula
//   n^2 = A0 + A1 L^2 + A2 L^-2 + A3 L^-4 + A4 L^-6 + A5 L^-8, L in micrometres.
struct GlassCoefficients {
  Single A0 = 0, A1 = 0, A2 = 0, A3 = 0, A4 = 0, A5 = 0;
};

// The catalogue glass of a glass-menu choice: 1 BK 7, 2 SF 11, 3 LaSF 9. Each
// of A1..A5 is its mantissa times the power of ten, rounded once to SINGLE.
GlassCoefficients CatalogueGlass(int choice);

// The index of a glass at a wavelength in metres. A wavelength of 0 is
// "Division by zero"; one at which n^2 comes out negative has no index and is
// "Illegal function call".
Double GlassIndex(const GlassCoefficients& glass, Double wavelength);

// Choice 1 of the index menu: sets the glass of one element at every
// wavelength in use, from the catalogue or typed ("OTHER").
void ChooseGlassType(Session& s);

} // namespace vitraro
