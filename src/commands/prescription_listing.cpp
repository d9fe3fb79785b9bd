#include "commands/prescription_listing.h"

#include <algorithm>
#include <cmath>

#include "commands/listing.h"
#include "model/flat.h"
#include "prescription/media.h"

namespace vitraro {

namespace {

constexpr std::size_t kSurfaceWidth = 8, kLengthWidth = 12, kMediumWidth = 13, kIndexWidth = 10;

// The text in a column of the width, and at least one blank after it.
std::string Column(const std::string& text, std::size_t width) { return LeftAligned(text, width, 1); }

std::string Length(const Samples& s, const ReportUnit& unit) {
  const Double x = s.values.front();
  if (IsFlat(x)) return s.Varied() ? "flat*" : "flat";
  return Readable(InUnit(x, unit), 7) + (s.Varied() ? "*" : "");
}

std::string MediumRow(const std::string& surface, const std::string& radius, const std::string& distance,
                      const Medium& m) {
  std::string row = "  " + Column(surface, kSurfaceWidth) + Column(radius, kLengthWidth) +
                    Column(distance, kLengthWidth) + Column(m.name.empty() ? "-" : m.name, kMediumWidth);
  for (Double n : m.index) row += Column(Readable(n, 7), kIndexWidth);
  row.erase(row.find_last_not_of(' ') + 1);
  return row + "\n";
}

} // namespace

std::string PrescriptionListing(const Design& d, const ReportUnit& unit) {
  Prescription p;
  try {
    p = PrescriptionOf(d);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Prescription) throw;
    return std::string("No prescription table: ") + refusal.what() + ".\n";
  }
  NameMedia(p);
  std::string text = "Prescription, radii and distances in " + unit.word + ":\n";
  std::string header = "  " + Column("Surface", kSurfaceWidth) + Column("Radius", kLengthWidth) +
                       Column("Distance", kLengthWidth) + Column("Medium", kMediumWidth);
  // A wavelength too long for its column with its unit ("587.5618 nm") puts
  // the unit on the header and the wavelengths on a line of their own.
  const bool wide = std::any_of(p.wavelengths.begin(), p.wavelengths.end(),
                                [](Double w) { return ReadableNanometres(w, 7).size() + 3 >= kIndexWidth; });
  std::string wavelengths = wide ? std::string(header.size(), ' ') : header;
  if (wide) header += "index at the wavelength (nm)\n";
  for (Double w : p.wavelengths) wavelengths += Column(ReadableNanometres(w, 7) + (wide ? "" : " nm"), kIndexWidth);
  wavelengths.erase(wavelengths.find_last_not_of(' ') + 1);
  text += (wide ? header : "") + wavelengths + "\n" + MediumRow("input", "", "", p.input);
  bool varied = false;
  for (std::size_t s = 0; s < p.surfaces.size(); ++s) {
    const PrescriptionSurface& surface = p.surfaces[s];
    varied = varied || surface.radius.Varied() || (surface.distance && surface.distance->Varied());
    text += MediumRow(std::to_string(s + 1), Length(surface.radius, unit),
                      surface.distance ? Length(*surface.distance, unit) : "", surface.after);
  }
  text += "  The distance after a surface is a thickness after an odd one, a spacing\n"
          "  after an even one; the medium is the one after the surface, its index at\n"
          "  each wavelength on the right.\n";
  if (varied) text += "  * varied: shown at sample 0, the low end of its range.\n";
  return text;
}

} // namespace vitraro
