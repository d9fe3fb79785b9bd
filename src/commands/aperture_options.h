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
// A bare length is in the unit the command reports in (metres unless the
// lens's file or --units says otherwise); a unit typed says otherwise
// (text/length_text.h). What the options leave out, the lens's own
// settings give, item by item (MergedApertureRequest).
#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "commands/numbers_out.h"
#include "model/design.h"
#include "optics/paraxial_rays.h"
#include "prescription/prescription.h"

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
  // Which of them the lens's file gave (the others, where present, the
  // command line).
  struct FromFile {
    bool stop = false, aperture = false, field = false, objectDistance = false;
  } fromFile;
  // The stop as typed, for the refusals that quote it; none from a file.
  std::optional<std::string> stopTyped;
  // The aperture as typed (--epd, --fno, --na or --stop-diameter), likewise.
  std::optional<std::string> apertureTyped;
  // The unit of the report, in which a refusal quotes a length from the file.
  ReportUnit unit;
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
// A bare length is in `unit`. The file's settings (lengths in metres) give
// each of stop, aperture, field and object distance that the options leave
// out, the file's last field the full field; a stop, field or object of the
// file without an aperture of either is left out, as the lens is then
// evaluated without one.
ApertureRequest ReadApertureOptions(const ApertureOptionTexts& texts, bool apertureNeeded = true,
                                    const LensSettings& file = {}, const ReportUnit& unit = {});

// The options read alone, before the lens they go with: what does not read
// (a number, a stop, two apertures or two fields) is refused as
// ReadApertureOptions refuses it; what they need of each other, which the
// lens's settings may give, is left to it.
void CheckApertureOptionTexts(const ApertureOptionTexts& texts);

// The request held against the design, a distance of 0 as contact: the stop
// on a surface the design has and within the distance it lies in, a
// numerical aperture below the object's index and an f-number of at least
// 0.5 / n for the image medium's index n, at every wavelength; else a
// CLI::ValidationError naming the option (a usage error: input that cannot
// be). The stop is at the first surface when none is given.
ApertureSetup CheckApertureRequest(const ApertureRequest& request, const Design& d);

// A diameter given as --epd or --stop-diameter is implausible, a length
// likely typed in metres that was meant in millimetres, when it is at least
// this many times the larger of the lens's |EFL| and total track, or when it
// gives an f-number below kLeastPlausibleFNumber.
inline constexpr double kFarFromLens = 100;
inline constexpr double kLeastPlausibleFNumber = 0.1;

// The warnings (UnitSlipWarning, each with its line end) of the implausible
// diameters among the options, from the primary wavelength's rays traced
// with them and the total track of the design's first samples: the number
// in millimetres offered where that is plausible. A bare length is in
// `unit`, as ReadApertureOptions was given it, and the warnings show
// lengths in it. The values are used as given all the same.
std::vector<std::string> ApertureWarnings(const ApertureOptionTexts& texts, const ParaxialRays& primary,
                                          const Design& d, const ReportUnit& unit);

// The stop as the user writes it ("3", "3+0.002", "1-0.01").
std::string StopWords(const StopPlace& stop);

// Where each item of the request came from, a line each for a listing:
// "Stop: surface 4 + 2 mm (from the file)", "Aperture: --fno 4 (command
// line)"; nothing for an item not given.
std::vector<std::string> RequestOrigins(const ApertureRequest& request, const ApertureOptionTexts& texts);

// The same as JSON: {"stop": "file", "aperture": "command line", ...},
// null for an item not given.
nlohmann::json RequestOriginsJson(const ApertureRequest& request);

// The settings as the options of info and draw that give them, lengths
// with the unit's word ("--stop 4+2mm", "--epd 29.2mm", "--field-angle 12").
std::vector<std::string> SettingsOptions(const LensSettings& settings, const ReportUnit& unit);

// What every command that evaluates the lens refuses of it, refused alike
// for a command that only writes it (export): its settings as
// CheckApertureRequest takes them, and its first order and pupils at every
// wavelength, whose overflow is a RunTimeError.
void CheckLensEvaluates(const Design& d, const LensSettings& settings, const ReportUnit& unit, Single primary);

} // namespace vitraro
