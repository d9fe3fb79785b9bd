// What the JSON and the CSV tables share: number texts, the flat radius's
// words, the wavelengths' names, and a prescription gathered before the
// option that spreads its ranges is known.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glasses/glass.h"
#include "prescription/prescription.h"
#include "prescription/table.h"
#include "text/length_text.h"

namespace vitraro {

[[noreturn]] void RefuseTable(const std::string& where, const std::string& why);

// The shortest digits that read back as x, with the decimal point moved
// right by `shift` places (3 for metres shown in mm): a plain decimal
// ("50", "-0.0125") where that is short, else "1.5e+30".
std::string NumberText(Double x, int shift = 0);

// The unit of a table's lengths: m, cm, mm or um (also µm), as export
// writes them; a unit of length too small for a lens (nm) is none.
std::optional<LengthUnit> TableUnit(std::string_view word);

// The decimal the text gives, times 10^power, rounded once to a DOUBLE;
// nothing when the text is no number, with why.
std::optional<Double> ReadNumber(std::string_view text, int power, std::string& why);

// "flat", "inf", "-inf", "infinity", "+inf" (case ignored): a flat surface.
bool IsFlatWord(std::string_view text);

// A wavelength in the table: a colour preset's name (RED, YELLOW, BLUE, as
// the wavelength menu names them, case ignored), or nanometres.
std::optional<Double> PresetNamed(std::string_view name);
// The preset's name of a wavelength that is a preset's as a design file
// holds it (the same 16 digits written), else none.
std::optional<std::string> PresetName(Double wavelengthMetres);

// The values of a radius or a distance as the table gives them: all of its
// samples, or the two ends of a range the option's sample count spreads.
struct GivenSamples {
  std::vector<Double> values;
  bool range = false;
  std::string where; // for a refusal
};

struct GivenSurface {
  GivenSamples radius;
  std::optional<GivenSamples> distance;
  Medium after;
  double conic = 0;
  std::optional<Double> semiDiameter;
};

struct GivenTable {
  std::vector<Double> wavelengths;
  Medium input;
  std::vector<GivenSurface> surfaces;
  std::optional<int> option;
  std::string optionWhere;
  // The settings, each value checked where it stands; the primary and the
  // stop surface, which name a wavelength and a surface of the table, are
  // checked once the table is whole, at their places.
  LensSettings settings;
  std::string primaryWhere, stopWhere;
  std::optional<LengthUnit> unit; // as the table states it
};

// The prescription: the option as given or as the ranges imply it, the
// ranges spread, the settings and the unit as given, the design's own
// checks made (DesignOf); a refusal names the place.
Prescription Gathered(GivenTable&& t);

// The checks of a setting's value that the table itself can make, the
// value's text as the table gives it for the message; each refuses at the
// place with why.
//   "the entrance pupil diameter -2 is not above 0"
void CheckAbove0(Double x, std::string_view text, const char* what, const std::string& where);
//   "the field angle 90 is 90 degrees or more from the axis"
void CheckFieldAngle(Double degrees, std::string_view text, const std::string& where);
// The fields as given: at least one, none beyond the last, the full field.
void CheckFields(const FieldSetting& fields, const std::string& where);
// The names a table gives an aperture kind ("epd", "fno", "na",
// "stop_diameter" in JSON) and what a message calls it.
const char* ApertureWords(ApertureSettingKind kind);

// The medium of a name at the wavelengths (NamedMedium); an unknown name or
// a glass without an index there is refused at the place.
Medium MediumNamed(std::string_view name, const std::vector<Double>& wavelengths, std::span<const Glass> user,
                   const std::string& where);

// How a table shows a range of samples: its ends when it is an even range.
bool ShownAsRange(const Samples& s);

// The option written into a table: none when the ranges imply it.
std::optional<int> OptionToWrite(const Prescription& p);

} // namespace vitraro
