// A prescription table, JSON or CSV: any bytes are either refused with a
// message or read as a prescription that makes a design (DesignOf takes it);
// the table of that design, in JSON and in CSV, in metres and in mm, reads
// back as the same prescription.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "prescription/table.h"

using namespace vitraro;

namespace {

bool SameSamples(const Samples& a, const Samples& b) { return a.values == b.values; }

bool Same(const Prescription& a, const Prescription& b) {
  if (a.wavelengths != b.wavelengths || a.option != b.option || a.input.index != b.input.index ||
      a.surfaces.size() != b.surfaces.size())
    return false;
  for (std::size_t s = 0; s < a.surfaces.size(); ++s) {
    const PrescriptionSurface &x = a.surfaces[s], &y = b.surfaces[s];
    if (!SameSamples(x.radius, y.radius) || x.after.index != y.after.index ||
        x.distance.has_value() != y.distance.has_value() || (x.distance && !SameSamples(*x.distance, *y.distance)))
      return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Prescription p;
  try {
    p = ReadTable(text);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Table || std::string(refusal.what()).empty()) std::abort();
    return 0;
  }
  for (Double w : p.wavelengths) fuzz::MustBeFinite(w);
  DesignOf(p); // a table read makes a design
  for (TableFormat format : {TableFormat::Json, TableFormat::Csv})
    for (int unit : {0, 2}) {
      const Prescription again = ReadTable(WriteTable(p, format, LengthUnits()[static_cast<std::size_t>(unit)]));
      if (!Same(p, again)) std::abort();
    }
  return 0;
}
