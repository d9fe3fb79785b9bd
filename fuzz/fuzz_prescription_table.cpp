// A prescription table, JSON or CSV, in any of the encodings the tables are
// read in: any bytes are either refused with a message or read as a
// prescription that makes a design (DesignOf takes it), its settings such as
// the table can hold; the table of that prescription, in JSON and in CSV, in
// metres, in mm and in its own unit, reads back as the same prescription,
// settings, conics, semi-diameters and unit included; and the text read,
// written again as UTF-16 after its mark, reads as the same prescription.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "prescription/table.h"
#include "text/decoded_text.h"
#include "text/unicode.h"

using namespace vitraro;

namespace {

bool SameSamples(const Samples& a, const Samples& b) { return a.values == b.values; }

bool SameSettings(const LensSettings& a, const LensSettings& b) {
  if (a.primary != b.primary || a.objectDistance != b.objectDistance || a.stop.has_value() != b.stop.has_value() ||
      a.aperture.has_value() != b.aperture.has_value() || a.fields.has_value() != b.fields.has_value())
    return false;
  if (a.stop && (a.stop->surface != b.stop->surface || a.stop->offset != b.stop->offset)) return false;
  if (a.aperture && (a.aperture->kind != b.aperture->kind || a.aperture->value != b.aperture->value)) return false;
  return !a.fields || (a.fields->kind == b.fields->kind && a.fields->values == b.fields->values);
}

bool Same(const Prescription& a, const Prescription& b) {
  if (a.wavelengths != b.wavelengths || a.option != b.option || a.input.index != b.input.index ||
      a.surfaces.size() != b.surfaces.size() || !SameSettings(a.settings, b.settings))
    return false;
  for (std::size_t s = 0; s < a.surfaces.size(); ++s) {
    const PrescriptionSurface &x = a.surfaces[s], &y = b.surfaces[s];
    if (!SameSamples(x.radius, y.radius) || x.after.index != y.after.index ||
        x.distance.has_value() != y.distance.has_value() || (x.distance && !SameSamples(*x.distance, *y.distance)) ||
        x.conic != y.conic || x.semiDiameter != y.semiDiameter)
      return false;
  }
  return true;
}

// What the table itself refuses, it never holds.
void CheckSettings(const Prescription& p) {
  const LensSettings& s = p.settings;
  if (s.primary && (*s.primary < 1 || *s.primary > static_cast<long>(p.wavelengths.size()))) std::abort();
  if (s.stop) {
    if (s.stop->surface < 1 || s.stop->surface > static_cast<long>(p.surfaces.size())) std::abort();
    fuzz::MustBeFinite(s.stop->offset);
  }
  if (s.aperture && !(s.aperture->value > 0 && std::isfinite(s.aperture->value))) std::abort();
  if (s.fields) {
    if (s.fields->values.empty()) std::abort();
    for (Double f : s.fields->values) {
      fuzz::MustBeFinite(f);
      if (std::fabs(f) > std::fabs(s.fields->values.back())) std::abort();
      if (s.fields->kind == FieldSettingKind::Angle && !(std::fabs(f) < 90)) std::abort();
    }
  }
  if (s.objectDistance) fuzz::MustBeFinite(*s.objectDistance);
  for (const PrescriptionSurface& surface : p.surfaces) {
    fuzz::MustBeFinite(surface.conic);
    if (surface.semiDiameter && !(*surface.semiDiameter > 0 && std::isfinite(*surface.semiDiameter))) std::abort();
  }
}

int Power(const std::optional<LengthUnit>& unit) { return unit ? unit->power : 0; }

// UTF-8 text as UTF-16 LE after its mark.
std::string Utf16(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  const auto unit = [&](char32_t u) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>((u >> 8) & 0xFF);
  };
  if (!ForEachUtf8Character(text, [&](char32_t c) {
        if (c < 0x10000) {
          unit(c);
        } else {
          unit(0xD800 + ((c - 0x10000) >> 10));
          unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
      }))
    std::abort(); // the decoded text is UTF-8
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Prescription p;
  try {
    p = ReadTable(bytes);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Table || std::string(refusal.what()).empty()) std::abort();
    return 0;
  }
  for (Double w : p.wavelengths) fuzz::MustBeFinite(w);
  CheckSettings(p);
  DesignOf(p); // a table read makes a design
  for (TableFormat format : {TableFormat::Json, TableFormat::Csv}) {
    for (int unit : {0, 2}) {
      const LengthUnit& u = LengthUnits()[static_cast<std::size_t>(unit)];
      const Prescription again = ReadTable(WriteTable(p, format, u));
      if (!Same(p, again) || Power(again.unit) != u.power) std::abort();
    }
    // In its own unit, metres when it states none.
    const Prescription own = ReadTable(WriteTable(p, format));
    if (!Same(p, own) || Power(own.unit) != Power(p.unit)) std::abort();
  }
  const Prescription wide = ReadTable(Utf16(DecodedText(bytes, {UserErrorKind::Table, "a table"})));
  if (!Same(p, wide) || Power(wide.unit) != Power(p.unit) || wide.unit.has_value() != p.unit.has_value())
    std::abort();
  return 0;
}
