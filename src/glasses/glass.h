// A named glass: its maker, its dispersion formula and coefficients, the
// wavelengths the formula is valid for, and its index at a wavelength.
#pragma once

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/kinds.h"
#include "model/spectral_lines.h"
#include "model/user_error.h"

namespace vitraro {

// The dispersion formulas, with L the wavelength in micrometres and the
// coefficients c0, c1, ... in the order the formula names them:
//   Dialogue    one of the dialogue's three glasses, in the dialogue's own
//               arithmetic (glasses/dialogue_glasses.h)
//   Schott      n^2 = c0 + c1 L^2 + c2 L^-2 + c3 L^-4 + c4 L^-6 + c5 L^-8
//   Sellmeier   n^2 = 1 + sum over the pairs (K, M) of K L^2 / (L^2 - M),
//               M in um^2 (three, four or five pairs)
//   Herzberger  n = c0 + c1 H + c2 H^2 + c3 L^2 + c4 L^4 + c5 L^6,
//               H = 1 / (L^2 - 0.028)
//   Conrady     n = c0 + c1 / L + c2 / L^3.5
//   Handbook1   n^2 = c0 + c1 / (L^2 - c2) - c3 L^2
//   Handbook2   n^2 = c0 + c1 L^2 / (L^2 - c2) - c3 L^2
//   Sellmeier4  n^2 = c0 + c1 L^2 / (L^2 - c2) + c3 L^2 / (L^2 - c4)
//   ExtendedSchott  the Schott terms and c6 L^-10 + c7 L^-12
//   ExtendedSchott2 the Schott terms and c6 L^4 + c7 L^6
//   Cauchy      n = c0 + c1 / L^2 (a model glass from nd and vd)
enum class DispersionFormula {
  Dialogue,
  Schott,
  Sellmeier,
  Herzberger,
  Conrady,
  Handbook1,
  Handbook2,
  Sellmeier4,
  ExtendedSchott,
  ExtendedSchott2,
  Cauchy
};

// The formula's name as the listings show it: "Schott", "Sellmeier", ...
std::string_view FormulaName(DispersionFormula formula);

struct Glass {
  std::string name;  // as its maker spells it: "N-BK7"; the dialogue's "BK 7"
  std::string maker; // "SCHOTT", "OHARA", ...; "dialogue"; "model"; a catalogue file's name
  DispersionFormula formula = DispersionFormula::Sellmeier;
  std::vector<double> coefficients;
  int dialogueChoice = 0; // 1..3 for the dialogue's glasses, else 0
  // The wavelengths the formula holds for, in metres.
  Double shortest = 0, longest = std::numeric_limits<Double>::infinity();
  // nd and vd as the glass's source lists them (for the dialogue's glasses,
  // as its formula gives them).
  double nd = 0, vd = 0;
  // A model glass: its indices are an estimate from nd and vd alone.
  bool approximate = false;
};

// The index of a glass at a wavelength in metres. A dialogue glass raises
// what the dialogue raises ("Division by zero" at 0, "Illegal function
// call" where n^2 < 0); another glass gives NaN where its formula has no real
// index. The wavelength is not checked against the glass's range.
Double IndexAt(const Glass& glass, Double wavelengthMetres);
// The same for a glass given by its formula (any but Dialogue) and its
// coefficients alone.
Double IndexAt(DispersionFormula formula, std::span<const double> coefficients, Double wavelengthMetres);
// Whether the wavelength lies within the glass's range.
bool Covers(const Glass& glass, Double wavelengthMetres);

// The dialogue's three glasses, in the order of its glass menu.
const std::vector<Glass>& DialogueGlasses();
// The shipped catalogue (data/glasses.tsv, built into the program): the
// optical glasses of SCHOTT, OHARA, HOYA and CDGM, in that order, each
// maker's by name.
const std::vector<Glass>& ShippedGlasses();

// A model glass for a glass given only by nd and vd, as lens files and
// patents give it: the two-term Cauchy formula n = A + B / L^2 through nd at
// the d line whose F - C dispersion is (nd - 1) / vd, so
//   B = (nd - 1) / vd / (1 / LF^2 - 1 / LC^2),  A = nd - B / Ld^2.
// Its range is the visible, 0.38 to 0.78 um; its name is "nd/vd" as written
// ("1.5168/64.17"); it is approximate (its partial dispersions are those of
// the formula, not of any glass).
Glass ModelGlass(double nd, double vd);

// The glass a name stands for, searched in this order: the user's glasses
// in their order, then the dialogue's three (by DialogueGlassChoice: "BK 7",
// "bk7", ...), then the shipped ones; in the user's and in the program's,
// first the name itself (case, blanks and hyphens ignored), then the name
// with a maker's prefix (one or two letters and a hyphen: "N-", "P-", "S-",
// "H-", ...) taken off either side ("BAK4" finds N-BAK4, "S-BAK4" too). The
// first match wins. A name "ND/VD" of two numbers (1 < nd < 3, 5 < vd < 150)
// that no user's glass is named is the model glass of ModelGlass.
// No match is a UserError of kind Glass, its message naming the name and the
// nearest names:
//   unknown glass "NBK-7"; the nearest are N-BK7, N-BK10, BK 7
Glass FindGlass(std::string_view name, std::span<const Glass> user = {});

// The names nearest a name (by the edits that make one of the other, on the
// upper-case names without blanks and hyphens), at most count of them, the
// nearest first, as their glasses spell them.
std::vector<std::string> NearestGlassNames(std::string_view name, std::span<const Glass> user = {},
                                           std::size_t count = 3);

} // namespace vitraro
