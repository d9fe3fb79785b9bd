// The shipped catalogue made of the rows the build embeds, once, the first
// time a glass of it is asked for.
#include <vector>

#include "glasses/glass.h"
#include "glasses/shipped_data.h"
#include "model/check.h"

namespace vitraro {

namespace {

Glass GlassOfRow(const ShippedGlassRow& row, std::span<const double> coefficients) {
  Glass g;
  g.maker = row.maker;
  g.name = row.name;
  VITRARO_CHECK(row.formula == "sellmeier" || row.formula == "schott");
  g.formula = row.formula == "sellmeier" ? DispersionFormula::Sellmeier : DispersionFormula::Schott;
  g.shortest = row.shortestMicrometres * 1e-6;
  g.longest = row.longestMicrometres * 1e-6;
  g.nd = row.nd;
  g.vd = row.vd;
  VITRARO_CHECK(row.count >= 2 && row.first + row.count <= coefficients.size());
  const std::span<const double> own = coefficients.subspan(row.first, row.count);
  g.coefficients.assign(own.begin(), own.end());
  return g;
}

std::vector<Glass> MakeShippedGlasses() {
  const std::span<const ShippedGlassRow> rows = ShippedGlassRows();
  std::vector<Glass> glasses;
  glasses.reserve(rows.size());
  for (const ShippedGlassRow& row : rows) glasses.push_back(GlassOfRow(row, ShippedCoefficients()));
  return glasses;
}

} // namespace

const std::vector<Glass>& ShippedGlasses() {
  static const std::vector<Glass> glasses = MakeShippedGlasses();
  return glasses;
}

} // namespace vitraro
