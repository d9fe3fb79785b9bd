#include "prescription/prescription.h"

#include <cmath>
#include <limits>
#include <string>

#include "model/counting.h"
#include "model/flat.h"
#include "model/run_time_error.h"
#include "model/slot_names.h"
#include "model/slots.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

constexpr long kMostElements = 40;
constexpr int kMostWavelengths = 3;

[[noreturn]] void Refuse(const std::string& what) { throw UserError(UserErrorKind::Prescription, what); }

Samples SamplesOf(const Table<Double, 2>& samples, const Table<Integer, 1>& counts, long slot) {
  Samples s;
  for (int k = 0; k < counts(slot); ++k) s.values.push_back(samples(slot, k));
  return s;
}

Medium MediumOf(const Design& d, long slot) {
  Medium m;
  for (Single w : CountSingle(1, d.WavelengthCount)) m.index.push_back(d.RefractiveIndex(slot, w));
  return m;
}

// The sample counts an option gives a varied parameter.
int VariedSamples(int option) { return option == 1 ? 101 : 11; }

void StoreSamples(const Samples& s, int option, const std::string& what, Table<Double, 2>& samples,
                  Table<Integer, 1>& counts, Table<Single, 1>& steps, long slot) {
  const std::size_t n = s.values.size();
  if (n == 0) Refuse(what + " has no value");
  if (n > 1 && (option == 0 || n != static_cast<std::size_t>(VariedSamples(option))))
    Refuse(what + " has " + std::to_string(n) + " samples; option " + std::to_string(option) +
           (option == 0 ? " varies nothing (1 sample)"
                        : " varies a parameter over " + std::to_string(VariedSamples(option)) + " samples"));
  for (std::size_t k = 0; k < n; ++k) {
    if (std::isnan(s.values[k]) || std::isinf(s.values[k])) Refuse(what + " is not a finite number");
    samples(slot, static_cast<long>(k)) = s.values[k];
  }
  counts(slot) = static_cast<Integer>(n);
  // The step of the range, as the dialogue keeps it when it spreads one.
  if (n > 1) {
    try {
      steps(slot) = StoreSingle(Divide(Extended(s.values.back()) - s.values.front(), Extended(n - 1)));
    } catch (const RunTimeError&) {
      Refuse(what + ": its range's step is too large for a SINGLE");
    }
  }
}

void StoreMedium(const Medium& m, std::size_t wavelengths, const std::string& what, Design& d, long slot) {
  if (m.index.size() != wavelengths)
    Refuse(what + " has " + std::to_string(m.index.size()) + (m.index.size() == 1 ? " index" : " indices") + " for " +
           std::to_string(wavelengths) + (wavelengths == 1 ? " wavelength" : " wavelengths"));
  for (std::size_t w = 0; w < wavelengths; ++w) {
    if (!std::isfinite(m.index[w])) Refuse(what + ": an index is not a finite number");
    d.RefractiveIndex(slot, static_cast<long>(w + 1)) = m.index[w];
  }
}

// The shape of the prescription: pairs of surfaces, a distance between
// every two, 1 to 3 wavelengths, an option of 0 to 3.
void CheckShape(const Prescription& p) {
  const std::size_t n = p.surfaces.size();
  if (n == 0 || n % 2 != 0)
    Refuse(std::to_string(n) + " surfaces: a lens element has two, so the surfaces come in pairs");
  if (n > 2 * kMostElements)
    Refuse(std::to_string(n) + " surfaces: a design holds at most " + std::to_string(kMostElements) + " elements (" +
           std::to_string(2 * kMostElements) + " surfaces)");
  for (std::size_t s = 0; s < n; ++s) {
    const bool last = s + 1 == n;
    if (!last && !p.surfaces[s].distance)
      Refuse("surface " + std::to_string(s + 1) + " has no distance to the next surface");
    if (last && p.surfaces[s].distance) Refuse("the last surface has a distance after it, to no surface");
  }
  if (p.wavelengths.empty() || p.wavelengths.size() > kMostWavelengths)
    Refuse(std::to_string(p.wavelengths.size()) + " wavelengths: a design has 1 to 3");
  for (Double w : p.wavelengths) {
    if (!std::isfinite(w)) Refuse("a wavelength is not a finite number");
    if (!(w > 0)) Refuse("a wavelength of " + WriteForm(w) + " m: a wavelength is more than 0");
  }
  if (p.option < 0 || p.option > 3) Refuse("option " + std::to_string(p.option) + " is outside 0 to 3");
}

} // namespace

bool Samples::EvenRange() const {
  if (values.size() < 3) return values.size() == 2;
  try {
    return EvenSpread(values.front(), values.back(), static_cast<int>(values.size())).values == values;
  } catch (const RunTimeError&) {
    return false;
  }
}

Samples EvenSpread(Double first, Double last, int count) {
  Samples s;
  s.values.assign(static_cast<std::size_t>(count), first);
  if (count < 2) return s;
  s.values.back() = last;
  const Single step = StoreSingle(Divide(Extended(last) - first, Extended(count - 1)));
  for (int j = 1; j <= count - 2; ++j) s.values[j] = StoreDouble(Extended(step) + s.values[j - 1]);
  return s;
}

Prescription PrescriptionOf(const Design& d) {
  const Single n = d.ElementCount;
  if (n != std::floor(n) || n < 1)
    Refuse("the design has " + WriteForm(n) + " elements: a prescription has a whole number of them");
  const long elements = static_cast<long>(n);
  Prescription p;
  for (Single w : CountSingle(1, d.WavelengthCount)) p.wavelengths.push_back(d.Wavelength(w));
  p.input = MediumOf(d, 0);
  for (long s = 1; s <= 2 * elements; ++s) {
    PrescriptionSurface surface;
    surface.radius = SamplesOf(d.CurvatureSamples, d.CurvatureSampleCount, s);
    if (s < 2 * elements) surface.distance = SamplesOf(d.DistanceSamples, d.DistanceSampleCount, s);
    surface.after = MediumOf(d, s);
    p.surfaces.push_back(std::move(surface));
  }
  p.option = static_cast<int>(d.VariedCount);
  return p;
}

Design DesignOf(const Prescription& p) {
  CheckShape(p);
  const long elements = static_cast<long>(p.surfaces.size() / 2);
  const std::size_t wavelengths = p.wavelengths.size();
  Design d;
  SizeNewDesign(d, static_cast<Single>(elements), static_cast<Single>(wavelengths));
  d.VariedCount = static_cast<Single>(p.option);
  for (std::size_t w = 0; w < wavelengths; ++w) d.Wavelength(static_cast<long>(w + 1)) = p.wavelengths[w];
  StoreMedium(p.input, wavelengths, MediumName(d, 0), d, 0);
  for (long s = 1; s <= 2 * elements; ++s) {
    const PrescriptionSurface& surface = p.surfaces[static_cast<std::size_t>(s - 1)];
    StoreSamples(surface.radius, p.option, "the radius of " + ParameterName({true, s}), d.CurvatureSamples,
                 d.CurvatureSampleCount, d.CurvatureStep, s);
    if (surface.distance)
      StoreSamples(*surface.distance, p.option, "the " + ParameterName({false, s}), d.DistanceSamples,
                   d.DistanceSampleCount, d.DistanceStep, s);
    StoreMedium(surface.after, wavelengths, MediumName(d, s), d, s);
  }
  // A surface value so near 0 that its refraction passes the largest DOUBLE
  // is no surface a lens can be evaluated with.
  for (long s = 1; s <= 2 * elements; ++s)
    for (Double v : p.surfaces[static_cast<std::size_t>(s - 1)].radius.values)
      for (long w = 1; w <= static_cast<long>(wavelengths); ++w)
        if (RefractionBeyondDouble(v, d.RefractiveIndex(s - 1, w), d.RefractiveIndex(s, w)))
          Refuse("the radius of " + ParameterName({true, s}) + " is " + WriteForm(v) +
                 " m: too small, its power would pass the largest number");
  return d;
}

} // namespace vitraro
