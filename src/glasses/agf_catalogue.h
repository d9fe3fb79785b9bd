// The glass makers' own catalogue format, .agf: a text of records, one a
// line, each opened by its code. vitraro reads
//   NM name formula code nd vd ...   a glass: its name, the number of its
//                                    dispersion formula, its glass code, nd, vd
//   CD c0 c1 ...                     the glass's formula coefficients
//   LD shortest longest              the wavelengths (um) the formula holds for
// and passes over the others (comments, thermal, transmission, cost data).
// The text is ASCII or UTF-8, or UTF-16 of either byte order opened by its
// byte-order mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "glasses/glass.h"

namespace vitraro {

// A catalogue that cannot be read is refused by a UserError of kind
// Catalogue; the message names the line and what is wrong with it ("line 7:
// CD before any NM").

struct AgfCatalogue {
  std::vector<Glass> glasses;
  // A glass left out, named with its line and why: its formula is one
  // vitraro does not read ("line 12: glass X: the Sellmeier 2 formula (4)
  // is not read; the glass is left out").
  std::vector<std::string> notes;
};

// The formulas read, by their numbers in the format: 1 Schott, 2 Sellmeier 1,
// 3 Herzberger, 5 Conrady, 6 Sellmeier 3, 7 Handbook of Optics 1, 8 Handbook
// of Optics 2, 9 Sellmeier 4, 10 Extended, 11 Sellmeier 5, 12 Extended 2.
// Formulas 4 (Sellmeier 2) and 13 (Extended 3) are named and left out; any
// other number is refused. Each glass gets the maker given (the catalogue
// file's name); a glass without LD holds at every wavelength.
AgfCatalogue ReadAgfCatalogue(std::string_view bytes, std::string_view maker);

} // namespace vitraro
