// The shipped catalogue read from the table the build embeds.
#include <charconv>
#include <string>
#include <vector>

#include "glasses/glass.h"
#include "glasses/shipped_data.h"
#include "model/check.h"
#include "text/lines.h"

namespace vitraro {

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

double Number(std::string_view field) {
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  VITRARO_CHECK(error == std::errc() && end == field.data() + field.size());
  return value;
}

// maker, name, formula, shortest and longest in um, nd, vd, coefficients.
Glass GlassOfLine(std::string_view line) {
  const std::vector<std::string_view> f = Fields(line);
  VITRARO_CHECK(f.size() >= 9);
  Glass g;
  g.maker = f[0];
  g.name = f[1];
  VITRARO_CHECK(f[2] == "sellmeier" || f[2] == "schott");
  g.formula = f[2] == "sellmeier" ? DispersionFormula::Sellmeier : DispersionFormula::Schott;
  g.shortest = Number(f[3]) * 1e-6;
  g.longest = Number(f[4]) * 1e-6;
  g.nd = Number(f[5]);
  g.vd = Number(f[6]);
  for (std::size_t i = 7; i < f.size(); ++i) g.coefficients.push_back(Number(f[i]));
  return g;
}

std::vector<Glass> ReadShippedGlasses() {
  std::vector<Glass> glasses;
  const std::string_view text = ShippedGlassesText();
  ForEachLine(text, [&](int, std::string_view line) {
    if (!line.empty() && line[0] != '#') glasses.push_back(GlassOfLine(line));
  });
  return glasses;
}

} // namespace

const std::vector<Glass>& ShippedGlasses() {
  static const std::vector<Glass> glasses = ReadShippedGlasses();
  return glasses;
}

} // namespace vitraro
