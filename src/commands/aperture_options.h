// The stop, aperture, field and object options a command shares, read from
// its command line and checked against the design:
//
//   --stop S | --stop S+D | --stop S-D   the aperture stop at the vertex of
//                       surface S, or a plane D behind (in front of) it,
//                       within the distance that follows (precedes) it
//   one aperture:  --epd D | --fno N | --na NA | --stop-diameter D
//   one field:     --field-angle DEG | --field-height H
//   --object-distance D  from the first vertex to the object (negative in
//                       front of the lens); infinity when absent
//
// Lengths in metres unless a unit says otherwise (text/length_text.h).
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "model/design.h"
#include "optics/paraxial_rays.h"

namespace vitraro {

// The options as typed; empty when not given.
struct ApertureOptionTexts {
  std::optional<std::string> stop, epd, fno, na, stopDiameter, fieldAngle, fieldHeight, objectDistance;
};

// What the options ask for, read but not yet held against a design.
struct ApertureRequest {
  std::optional<StopPlace> stop; // absent: at the first surface
  std::optional<Aperture> aperture;
  std::optional<Field> field;
  std::optional<Double> objectDistance; // absent: at infinity
  // Whether any of the options was given.
  bool Any() const { return stop || aperture || field || objectDistance; }
};

// Adds the options to a command; the texts must outlive the parse.
void AddApertureOptions(CLI::App& command, ApertureOptionTexts& texts);

// The options read: a number or a stop that does not read, two apertures,
// two fields, a value out of its range (a diameter, f-number or numerical
// aperture of 0 or less, a field angle of 90 degrees or more), a numerical
// aperture or a field height with the object at infinity, or a stop, field
// or object without an aperture (where apertureNeeded), is a
// CLI::ValidationError naming the option (a usage error).
ApertureRequest ReadApertureOptions(const ApertureOptionTexts& texts, bool apertureNeeded = true);

// The request held against the design, a distance of 0 as contact: the stop
// on a surface the design has and within the distance it lies in, and a
// numerical aperture below the object's index at every wavelength; else a
// CLI::ValidationError naming the option. The stop is at the first surface
// when none is given.
ApertureSetup CheckApertureRequest(const ApertureRequest& request, const Design& d);

// The stop as the user writes it ("3", "3+0.002", "1-0.01").
std::string StopWords(const StopPlace& stop);

} // namespace vitraro
