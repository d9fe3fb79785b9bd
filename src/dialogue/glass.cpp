#include "dialogue/glass.h"

#include <array>
#include <cmath>

#include "dialogue/geometry.h"
#include "model/slots.h"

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

Double GlassIndex(const GlassCoefficients& g, Double wavelength) {
  // The wavelength in micrometres, held in single precision.
  const Single L = StoreSingle(Extended(wavelength) * std::pow(10.0L, 6.0L));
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

void ChooseGlassType(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  // A choice that is none of 1 to 4 starts the dialogue over, element included.
  for (;;) {
    c.ClearScreen();
    c.MoveCursor(10, 1);
    const Single element = AskItemNumber(c, "Which element: ", d.ElementCount);
    const Single slot = StoreSingle(GlassMedium(element));

    c.PrintLine("Choose glass type:");
    c.PrintLine();
    c.PrintLine();
    c.PrintLine("1> BK 7");
    c.PrintLine("2> SF 11");
    c.PrintLine("3> LaSF 9");
    c.PrintLine("4> OTHER");
    c.PrintLine();
    const Single choice = c.AskSingle("Choice: ");

    const Single wavelengths = d.WavelengthCount;
    if (choice == 1 || choice == 2 || choice == 3) {
      const GlassCoefficients glass = CatalogueGlass(static_cast<int>(choice));
      for (Single w : CountSingle(1, wavelengths)) d.RefractiveIndex(slot, w) = GlassIndex(glass, d.Wavelength(w));
      return;
    }
    if (choice == 4) {
      // One screen per wavelength; the index is typed right after " meters:".
      for (Single w : CountSingle(1, wavelengths)) {
        c.ClearScreen();
        c.MoveCursor(10, 5);
        c.Print("Enter index of refraction at ");
        c.Print(d.Wavelength(w));
        c.Print(" meters:");
        d.RefractiveIndex(slot, w) = c.AskDouble("");
      }
      return;
    }
  }
}

} // namespace vitraro
