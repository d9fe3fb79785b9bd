#include "glasses/glass.h"

#include <cmath>
#include <cstdio>

#include "glasses/dialogue_glasses.h"
#include "model/check.h"

namespace vitraro {

namespace {

// The coefficient i, 0 where the glass lists fewer.
double C(std::span<const double> c, std::size_t i) { return i < c.size() ? c[i] : 0.0; }

// c0 + c1 L^2 + c2 L^-2 + c3 L^-4 + ... for the coefficients from..to of the
// Schott terms (from 2 on, the falling even powers).
double SchottTerms(std::span<const double> c, double L2, std::size_t count) {
  double sum = C(c, 0) + C(c, 1) * L2;
  double power = 1;
  for (std::size_t i = 2; i < count; ++i) {
    power /= L2;
    sum += C(c, i) * power;
  }
  return sum;
}

double SellmeierSquare(std::span<const double> c, double L2) {
  double sum = 1;
  for (std::size_t i = 0; i + 1 < c.size(); i += 2) sum += C(c, i) * L2 / (L2 - C(c, i + 1));
  return sum;
}

double HerzbergerIndex(std::span<const double> c, double L2) {
  const double H = 1 / (L2 - 0.028);
  return C(c, 0) + C(c, 1) * H + C(c, 2) * H * H + C(c, 3) * L2 + C(c, 4) * L2 * L2 + C(c, 5) * L2 * L2 * L2;
}

// n^2 of the formulas that give it; the others give n.
double SquareOf(DispersionFormula formula, std::span<const double> c, double L2) {
  switch (formula) {
  case DispersionFormula::Schott:
    return SchottTerms(c, L2, 6);
  case DispersionFormula::ExtendedSchott:
    return SchottTerms(c, L2, 8);
  case DispersionFormula::ExtendedSchott2:
    return SchottTerms(c, L2, 6) + C(c, 6) * L2 * L2 + C(c, 7) * L2 * L2 * L2;
  case DispersionFormula::Sellmeier:
    return SellmeierSquare(c, L2);
  case DispersionFormula::Handbook1:
    return C(c, 0) + C(c, 1) / (L2 - C(c, 2)) - C(c, 3) * L2;
  case DispersionFormula::Handbook2:
    return C(c, 0) + C(c, 1) * L2 / (L2 - C(c, 2)) - C(c, 3) * L2;
  case DispersionFormula::Sellmeier4:
    return C(c, 0) + C(c, 1) * L2 / (L2 - C(c, 2)) + C(c, 3) * L2 / (L2 - C(c, 4));
  default:
    return std::nan("");
  }
}

Glass DialogueGlass(int choice) {
  Glass g;
  g.name = DialogueGlassName(choice);
  g.maker = "dialogue";
  g.formula = DispersionFormula::Dialogue;
  const GlassCoefficients c = CatalogueGlass(choice);
  g.coefficients = {c.A0, c.A1, c.A2, c.A3, c.A4, c.A5};
  g.dialogueChoice = choice;
  g.nd = IndexAt(g, kLineD);
  g.vd = (g.nd - 1) / (IndexAt(g, kLineF) - IndexAt(g, kLineC));
  return g;
}

} // namespace

std::string_view FormulaName(DispersionFormula formula) {
  switch (formula) {
  case DispersionFormula::Dialogue:
  case DispersionFormula::Schott:
    return "Schott";
  case DispersionFormula::Sellmeier:
    return "Sellmeier";
  case DispersionFormula::Herzberger:
    return "Herzberger";
  case DispersionFormula::Conrady:
    return "Conrady";
  case DispersionFormula::Handbook1:
    return "Handbook 1";
  case DispersionFormula::Handbook2:
    return "Handbook 2";
  case DispersionFormula::Sellmeier4:
    return "Sellmeier 4";
  case DispersionFormula::ExtendedSchott:
    return "Extended";
  case DispersionFormula::ExtendedSchott2:
    return "Extended 2";
  case DispersionFormula::Cauchy:
    return "Cauchy";
  }
  return "";
}

Double IndexAt(const Glass& glass, Double wavelengthMetres) {
  if (glass.formula == DispersionFormula::Dialogue)
    return GlassIndex(CatalogueGlass(glass.dialogueChoice), wavelengthMetres);
  return IndexAt(glass.formula, glass.coefficients, wavelengthMetres);
}

Double IndexAt(DispersionFormula formula, std::span<const double> c, Double wavelengthMetres) {
  VITRARO_CHECK(formula != DispersionFormula::Dialogue);
  const double L = wavelengthMetres * 1e6;
  const double L2 = L * L;
  switch (formula) {
  case DispersionFormula::Herzberger:
    return HerzbergerIndex(c, L2);
  case DispersionFormula::Conrady:
    return C(c, 0) + C(c, 1) / L + C(c, 2) / std::pow(L, 3.5);
  case DispersionFormula::Cauchy:
    return C(c, 0) + C(c, 1) / L2;
  default:
    return std::sqrt(SquareOf(formula, c, L2));
  }
}

bool Covers(const Glass& glass, Double wavelengthMetres) {
  return wavelengthMetres >= glass.shortest && wavelengthMetres <= glass.longest;
}

const std::vector<Glass>& DialogueGlasses() {
  static const std::vector<Glass> glasses = {DialogueGlass(1), DialogueGlass(2), DialogueGlass(3)};
  return glasses;
}

Glass ModelGlass(double nd, double vd) {
  const double um = 1e6;
  const double perF = 1 / (kLineF * um * kLineF * um), perC = 1 / (kLineC * um * kLineC * um);
  const double B = (nd - 1) / vd / (perF - perC);
  const double A = nd - B / (kLineD * um * kLineD * um);
  Glass g;
  char name[64];
  std::snprintf(name, sizeof name, "%.10g/%.10g", nd, vd);
  g.name = name;
  g.maker = "model";
  g.formula = DispersionFormula::Cauchy;
  g.coefficients = {A, B};
  g.shortest = 380e-9;
  g.longest = 780e-9;
  g.nd = nd;
  g.vd = vd;
  g.approximate = true;
  return g;
}

} // namespace vitraro
