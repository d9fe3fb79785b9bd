// The shipped catalogue made of the rows the build embeds, once, the first
// time a glass of it is asked for.
#include <vector>

#include "glasses/glass.h"
#include "glasses/shipped_data.h"
#include "model/check.h"

namespace vitraro {

namespace {

void FillFromRow(Glass& g, const ShippedGlassRow& row, std::span<const double> coefficients) {
  g.maker = row.maker;
  g.name = row.name;
  g.formula = row.formula;
  g.shortest = row.shortestMicrometres * 1e-6;
  g.longest = row.longestMicrometres * 1e-6;
  g.nd = row.nd;
  g.vd = row.vd;
  VITRARO_CHECK(row.count >= 2 && row.first + row.count <= coefficients.size());
  const std::span<const double> own = coefficients.subspan(row.first, row.count);
  g.coefficients.assign(own.begin(), own.end());
}

std::vector<Glass>* MakeShippedGlasses() {
  const std::span<const ShippedGlassRow> rows = ShippedGlassRows();
  auto* glasses = new std::vector<Glass>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) FillFromRow((*glasses)[i], rows[i], ShippedCoefficients());
  return glasses;
}

} // namespace

const std::vector<Glass>& ShippedGlasses() {
  // Made once and never taken apart: the end of the program need not free a
  // thousand glasses one by one.
  static const std::vector<Glass>* const glasses = MakeShippedGlasses();
  return *glasses;
}

} // namespace vitraro
