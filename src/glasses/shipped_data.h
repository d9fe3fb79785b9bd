// The shipped catalogue as the build embeds it: the rows of data/glasses.tsv,
// turned into C++ constants when the build is configured, so that nothing is
// read or converted at run time until a glass is looked up.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "glasses/glass.h"

namespace vitraro {

// One row of the table: maker, name, formula (Sellmeier or Schott), the
// range in micrometres, nd, vd, and its coefficients, the count of them from
// `first` on in ShippedCoefficients(). Every number is the double nearest to
// the decimal the table writes. A search that tries every shipped glass
// (naming a medium by its indices) reads the rows, which cost nothing to
// make, rather than ShippedGlasses().
struct ShippedGlassRow {
  std::string_view maker, name;
  DispersionFormula formula;
  double shortestMicrometres, longestMicrometres, nd, vd;
  std::size_t first, count;
};

std::span<const ShippedGlassRow> ShippedGlassRows();
std::span<const double> ShippedCoefficients();

} // namespace vitraro
