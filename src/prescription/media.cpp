#include "prescription/media.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "glasses/shipped_data.h"
#include "model/run_time_error.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// The values the dialogue's media menu stores (dialogue/media.cpp).
constexpr MediumPreset kPresets[] = {{"air", kAirIndex}, {"vacuum", kVacuumIndex}, {"water", kWaterIndex}};

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The glass's index at each wavelength; absent where it has none (a
// dialogue glass raising its run-time error, another glass giving NaN).
std::optional<std::vector<Double>> IndicesOf(const Glass& g, const std::vector<Double>& wavelengths) {
  std::vector<Double> index;
  for (Double w : wavelengths) {
    try {
      const Double n = IndexAt(g, w);
      if (!std::isfinite(n)) return std::nullopt;
      index.push_back(n);
    } catch (const RunTimeError&) {
      return std::nullopt;
    }
  }
  return index;
}

std::string Nanometres(Double w) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", w * 1e9);
  return text;
}

// Whether two indices are the same in a design file: the same digits
// written (a saved index reads back as the DOUBLE nearest to its 16 digits,
// which need not be the one computed). Two values that round to the same 16
// significant digits lie within 1E-15 of the larger of them apart, so a pair
// much farther apart than that is told apart without writing either.
bool SameInFile(Double x, Double y) {
  if (x == y) return true;
  if (std::abs(x - y) > 1e-13 * std::max(std::abs(x), std::abs(y))) return false;
  return WriteForm(x) == WriteForm(y);
}

bool SameInFile(const std::vector<Double>& a, const std::vector<Double>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](Double x, Double y) { return SameInFile(x, y); });
}

// Whether a glass's index at each wavelength, indexAt(wavelength), is the one
// given, as a design file writes it; the wavelengths are taken in turn up to
// the first that differs or where the glass has no index (a dialogue glass
// raising its run-time error, another glass giving NaN).
template <typename IndexOfGlass>
bool GivesInFile(IndexOfGlass indexAt, const std::vector<Double>& index, const std::vector<Double>& wavelengths) {
  for (std::size_t k = 0; k < wavelengths.size(); ++k) {
    try {
      const Double n = indexAt(wavelengths[k]);
      if (!std::isfinite(n) || !SameInFile(n, index[k])) return false;
    } catch (const RunTimeError&) {
      return false;
    }
  }
  return true;
}

} // namespace

std::span<const MediumPreset> MediumPresets() { return kPresets; }

Medium NamedMedium(std::string_view name, const std::vector<Double>& wavelengths, std::span<const Glass> user) {
  for (const MediumPreset& preset : kPresets)
    if (SameLetters(name, preset.name)) return {preset.name, std::vector<Double>(wavelengths.size(), preset.index)};
  const Glass& g = FindGlass(name, user);
  for (Double w : wavelengths)
    if (!Covers(g, w) && g.formula != DispersionFormula::Dialogue)
      throw UserError(UserErrorKind::Prescription, "glass " + g.name + ": its formula does not hold at " +
                                                       Nanometres(w) + " nm (it holds from " + Nanometres(g.shortest) +
                                                       " to " + Nanometres(g.longest) + " nm)");
  const std::optional<std::vector<Double>> index = IndicesOf(g, wavelengths);
  if (!index)
    throw UserError(UserErrorKind::Prescription, "glass " + g.name + " has no index at one of the wavelengths");
  return {g.name, *index};
}

std::optional<std::string> NameOf(const std::vector<Double>& index, const std::vector<Double>& wavelengths,
                                  std::span<const Glass> user) {
  if (index.empty() || index.size() != wavelengths.size()) return std::nullopt;
  for (const MediumPreset& preset : kPresets)
    if (SameInFile(index, std::vector<Double>(index.size(), preset.index))) return preset.name;
  const std::span<const Glass> lists[] = {DialogueGlasses(), user};
  for (const auto& list : lists)
    for (const Glass& g : list)
      if (GivesInFile([&g](Double w) { return IndexAt(g, w); }, index, wavelengths)) return g.name;
  // The shipped glasses (ShippedGlasses() in its order) as the build holds
  // them: a thousand glasses tried need not be made first.
  const std::span<const double> coefficients = ShippedCoefficients();
  for (const ShippedGlassRow& row : ShippedGlassRows()) {
    const std::span<const double> own = coefficients.subspan(row.first, row.count);
    if (GivesInFile([&](Double w) { return IndexAt(row.formula, own, w); }, index, wavelengths))
      return std::string(row.name);
  }
  return std::nullopt;
}

void NameMedia(Prescription& p, std::span<const Glass> user) {
  auto name = [&](Medium& m) { m.name = NameOf(m.index, p.wavelengths, user).value_or(""); };
  name(p.input);
  for (PrescriptionSurface& s : p.surfaces) name(s.after);
}

} // namespace vitraro
