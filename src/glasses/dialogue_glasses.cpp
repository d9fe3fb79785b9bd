#include "glasses/dialogue_glasses.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "model/run_time_error.h"

namespace vitraro {

namespace {

// A coefficient of the catalogue as it is listed: a mantissa and a power of ten.
struct ListedCoefficient {
  Double mantissa;
  int exponent;
};

struct CatalogueEntry {
  Single a0;
  std::array<ListedCoefficient, 5> a; // A1..A5
};

constexpr std::array<CatalogueEntry, 3> kCatalogue = {{
    // BK 7
    {2.2718928f, {{{-1.0108077, -2}, {1.0592509, -2}, {2.0816965, -4}, {-7.6472538, -6}, {4.9240991, -7}}}},
    // SF 11
    {3.0539615f, {{{-1.1580432, -2}, {3.9199816, -2}, {2.9462812, -3}, {-2.0371019, -4}, {2.7633569, -5}}}},
    // LaSF 9
    {3.305183f, {{{-1.3857059, -2}, {3.5921736, -2}, {2.6740381, -3}, {-1.9764177, -4}, {1.9381052, -5}}}},
}};

Single Formed(ListedCoefficient c) { return StoreSingle(Extended(c.mantissa) * std::pow(10.0L, Extended(c.exponent))); }

} // namespace

GlassCoefficients CatalogueGlass(int choice) {
  if (choice < 1 || choice > 3) throw RunTimeError(ErrorKind::SubscriptOutOfRange);
  const CatalogueEntry& g = kCatalogue[static_cast<std::size_t>(choice - 1)];
  return {g.a0, Formed(g.a[0]), Formed(g.a[1]), Formed(g.a[2]), Formed(g.a[3]), Formed(g.a[4])};
}

Double GlassIndex(const GlassCoefficients& g, Double wavelengthMetres) {
  // The wavelength in micrometres, held in single precision.
  const Single L = StoreSingle(Extended(wavelengthMetres) * std::pow(10.0L, 6.0L));
  const Extended l = L;
  // The terms are added one by one in this order; each partial sum stays in
  // extended precision.
  Extended sum = Extended(g.A1) * l * l;
  sum += g.A0;
  sum += Divide(g.A2, l * l);
  sum += Extended(g.A3) * std::pow(l, -4.0L);
  sum += Extended(g.A4) * std::pow(l, -6.0L);
  sum += Extended(g.A5) * std::pow(l, -8.0L);
  if (sum < 0) throw RunTimeError(ErrorKind::IllegalFunctionCall);
  return StoreDouble(std::sqrt(sum));
}

namespace {
constexpr std::array<std::string_view, 3> kNames = {"BK 7", "SF 11", "LaSF 9"};

// Upper case, without blanks and hyphens.
std::string Folded(std::string_view name) {
  std::string key;
  for (char ch : name)
    if (ch != ' ' && ch != '-' && ch != '\t') key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return key;
}
} // namespace

std::string_view DialogueGlassName(int choice) {
  if (choice < 1 || choice > 3) throw RunTimeError(ErrorKind::SubscriptOutOfRange);
  return kNames[static_cast<std::size_t>(choice - 1)];
}

int DialogueGlassChoice(std::string_view name) {
  const std::string key = Folded(name);
  for (int choice = 1; choice <= 3; ++choice)
    if (key == Folded(kNames[static_cast<std::size_t>(choice - 1)])) return choice;
  return 0;
}

} // namespace vitraro
