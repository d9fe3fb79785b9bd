// A lens system as a prescription: its surfaces in the order the light meets
// them, each with its radius, the distance to the next surface and the
// medium after it; the wavelengths; the media before and after. It is the
// design a design file holds, in the shape a designer reads and writes it
// (and that the lens files of other programs hold), not in the design's slot
// tables. All lengths are in metres.
//
// The surfaces come in pairs, one pair a lens element: surface 2e-1 is the
// front of element e and its medium after is the element's glass; surface 2e
// is its back, followed by the space after the element (or, after the last
// surface, the output medium). So a prescription of N elements has 2N
// surfaces and 2N-1 distances: after the front surface of an element its
// thickness, after its back surface the spacing to the next element. A
// distance of 0 is contact: two surfaces touching, as the two faces of a
// cemented interface are when the element between them is thin, or a thin
// element itself.
//
// A varied surface or distance (the design's ranges, swept by the
// focal-distance run) has more than one sample; the option (0 to 3) decides
// how the run sweeps and how many samples a varied parameter has (101 under
// option 1, 11 under options 2 and 3).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/design.h"
#include "model/user_error.h"
#include "text/length_text.h"

namespace vitraro {

// The values of a surface's radius or of a distance: one when held constant;
// 101 or 11 when varied, sample 0 the low end of the range and the last
// sample its high end. A flat surface's radius is kFlatRadius
// (model/flat.h).
struct Samples {
  std::vector<Double> values;

  bool Varied() const { return values.size() > 1; }
  // Whether the samples are the ones the dialogue spreads between the first
  // and the last (EvenSpread below): then the two ends say all.
  bool EvenRange() const;
};

// The samples the dialogue spreads over a range of so many samples: the
// first and last as given, those between them each the one before plus the
// step, (last - first) / (count - 1) rounded to SINGLE.
Samples EvenSpread(Double first, Double last, int count);

// A medium: its index at each wavelength of the prescription, in order, and
// the name it goes by where its indices are those of a named glass (a
// catalogue glass, "BK 7", "N-BK7") or of a medium preset of the dialogue
// ("air", "vacuum", "water") at every one of those wavelengths; empty when
// it has no name.
struct Medium {
  std::string name;
  std::vector<Double> index;
};

// What the lens is used with, as the designer keeps it beside the surfaces
// (a design file holds none of it): the primary wavelength, the aperture
// stop, the aperture, the fields and the object. Lengths in metres.
//
// The stop lies `offset` behind the vertex of design surface `surface`
// (negative: in front of it). The aperture is the entrance pupil's
// diameter, the f-number at infinity, the object-side numerical aperture or
// the stop's own diameter. The fields are angles in degrees or object
// heights, in order, the last the full field. The object distance is from
// the first vertex, negative in front of the lens; absent, the object lies
// at infinity.
struct StopSetting {
  long surface = 1;
  Double offset = 0;
};
enum class ApertureSettingKind { EntrancePupilDiameter, FNumber, NumericalAperture, StopDiameter };
struct ApertureSetting {
  ApertureSettingKind kind = ApertureSettingKind::EntrancePupilDiameter;
  Double value = 0;
};
enum class FieldSettingKind { Angle, Height };
struct FieldSetting {
  FieldSettingKind kind = FieldSettingKind::Angle;
  std::vector<Double> values;
};
struct LensSettings {
  std::optional<long> primary; // the primary wavelength's number, from 1
  std::optional<StopSetting> stop;
  std::optional<ApertureSetting> aperture;
  std::optional<FieldSetting> fields;
  std::optional<Double> objectDistance;
  bool Any() const { return primary || stop || aperture || fields || objectDistance; }
};

struct PrescriptionSurface {
  Samples radius;
  // The distance to the next surface, in the medium after this one: a
  // thickness after a front surface, a spacing after a back surface; none
  // after the last surface.
  std::optional<Samples> distance;
  Medium after;
  // The conic constant (0: a sphere) and the clear semi-diameter (metres;
  // absent: none given). The first-order data take the vertex radius alone.
  double conic = 0;
  std::optional<Double> semiDiameter;
};

struct Prescription {
  std::vector<Double> wavelengths; // metres, 1 to 3
  Medium input;                    // before the first surface
  std::vector<PrescriptionSurface> surfaces;
  int option = 0; // the variation option, 0 to 3
  LensSettings settings;
  // The unit the file states its lengths in (its "units"), metres when it
  // states none; what a command reports in unless told otherwise.
  std::optional<LengthUnit> unit;
  // A JSON table's top-level "comment" when it is text, written back with it.
  std::optional<std::string> comment;

  // The output medium, after the last surface.
  const Medium& Output() const { return surfaces.back().after; }
  long Elements() const { return static_cast<long>(surfaces.size() / 2); }
};

// A design that has no prescription, or a prescription that makes no
// design, is refused by a UserError of kind Prescription; the message says
// why and names the surface or distance.

// The prescription of a design: every sample of every surface and distance,
// every index, the wavelengths and the option, with no medium named (see
// NameMedia). A design whose element count is not a whole number has none.
Prescription PrescriptionOf(const Design& d);

// The design of a prescription, as a design file holds it: counts derived
// from the surfaces, tables sized as a new design's, every sample, index and
// wavelength stored, the steps of the varied parameters those of their even
// spread. Refused (naming what is at fault): an odd number of surfaces or
// more than 80; a distance missing before the last surface or given after
// it; other than 1 to 3 wavelengths; a medium without one index per
// wavelength; an option outside 0 to 3, or sample counts that do not go with
// it (1, or 101 under option 1, or 11 under options 2 and 3); a wavelength
// or index that is not a finite number.
Design DesignOf(const Prescription& p);

} // namespace vitraro
