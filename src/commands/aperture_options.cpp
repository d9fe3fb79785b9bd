#include "commands/aperture_options.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "commands/command.h"
#include "commands/listing.h"
#include "commands/solve_scale.h"
#include "model/counting.h"
#include "model/slot_names.h"
#include "model/user_error.h"
#include "optics/workspace.h"
#include "text/answer.h"
#include "text/number_shape.h"
#include "text/length_text.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

[[noreturn]] void Refuse(const std::string& option, const std::string& text, const std::string& why) {
  throw CLI::ValidationError(option, "\"" + text + "\" " + why);
}

// The largest length an option or a lens's file gives, in metres: a length
// is quoted back in the unit it was typed in and shown in any unit of a
// listing, so it must stay a DOUBLE in nanometres, the smallest of them.
constexpr Double kLargestLength = std::numeric_limits<Double>::max() / 1e9;

// Why the lens's arithmetic cannot hold a length in metres, as words that
// follow it quoted; nothing when it can. Beyond kLargestLength its height in
// mm or nm passes the largest DOUBLE; one below the smallest normal DOUBLE,
// but not 0, has lost its digits and its reciprocal (an angle over it, an
// f-number) passes the largest. Both are refused before any evaluation.
// The bounds are quoted in the unit given.
std::optional<std::string> LengthBeyondReach(Double metres, const ReportUnit& unit) {
  const Double size = std::fabs(metres);
  if (size > kLargestLength)
    return "is too large: a length beyond " + ReadableLength(kLargestLength, unit, 16) +
           " is more than the lens's arithmetic can hold (it must stay a DOUBLE in nm)";
  if (size != 0 && size < std::numeric_limits<Double>::min())
    return "is too small: a length other than 0 below " + ReadableLength(std::numeric_limits<Double>::min(), unit, 16) +
           ", the smallest normal DOUBLE in metres, has lost its digits";
  return std::nullopt;
}

// A length as typed: a bare number in the report's unit, else in the unit
// it names; in metres, and within the lens's reach (LengthBeyondReach, its
// bound quoted in the unit typed).
Double Length(const std::string& option, const std::string& text, const ReportUnit& unit) {
  std::string why;
  const bool bare = unit.power != 0 && ParseStrictNumber(text, ValueKind::Double).accepted;
  const std::optional<Double> x = ReadDoubleLength(bare ? text + unit.word : text, why);
  if (!x) Refuse(option, text, why);
  // Read before the lens (a unit of no word), a bare number's unit is not
  // known yet: its reach is checked when it is.
  if (unit.word.empty() && ParseStrictNumber(text, ValueKind::Double).accepted) return *x;
  const std::string word = text.substr(std::min(NumberExtent(text), text.size()));
  const ReportUnit typed = word.empty() ? unit : FindReportUnit(word).value_or(unit);
  if (const std::optional<std::string> beyond = LengthBeyondReach(*x, typed)) Refuse(option, text, *beyond);
  return *x;
}

// A plain number by the input rule (an f-number, a numerical aperture, an
// angle in degrees).
Double Number(const std::string& option, const std::string& text) {
  const ParsedAnswer answer = ParseStrictNumber(text, ValueKind::Double);
  if (!answer.accepted)
    Refuse(option, text, answer.message.empty() ? "is not a number" : "is too large (" + answer.message + ")");
  return std::get<Double>(answer.values[0]);
}

Double Positive(const std::string& option, const std::string& text, Double x) {
  if (!(x > 0)) Refuse(option, text, "must be more than 0");
  return x;
}

// S, S+D or S-D: a surface number of digits alone, then an offset.
StopPlace ReadStop(const std::string& text, const ReportUnit& unit) {
  const std::string option = "--stop";
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 5)
    Refuse(option, text, "is no stop: a surface number is expected, as S, S+D or S-D (e.g. 3 or 3+2mm)");
  StopPlace stop;
  stop.surface = std::stol(text.substr(0, digits));
  if (digits == text.size()) return stop;
  const char sign = text[digits];
  if ((sign != '+' && sign != '-') || digits + 1 == text.size())
    Refuse(option, text, "is no stop: after the surface number, +D or -D is expected (e.g. 3+2mm)");
  const std::string offset = text.substr(digits + 1);
  const Double d = Length(option, offset, unit);
  if (d < 0) Refuse(option, text, "is no stop: the offset follows the + or - without a sign of its own");
  stop.offset = sign == '-' ? -d : d;
  return stop;
}

std::optional<Aperture> ReadAperture(const ApertureOptionTexts& t, const ReportUnit& unit) {
  struct Given {
    const char* option;
    const std::optional<std::string>& text;
    ApertureKind kind;
  };
  const Given all[] = {{"--epd", t.epd, ApertureKind::EntrancePupilDiameter},
                       {"--fno", t.fno, ApertureKind::FNumber},
                       {"--na", t.na, ApertureKind::ObjectNumericalAperture},
                       {"--stop-diameter", t.stopDiameter, ApertureKind::StopDiameter}};
  std::vector<const Given*> given;
  for (const Given& g : all)
    if (g.text) given.push_back(&g);
  if (given.empty()) return std::nullopt;
  if (given.size() > 1)
    throw CLI::ValidationError(std::string(given[0]->option) + " and " + given[1]->option,
                               "give one aperture, not two: --epd, --fno, --na or --stop-diameter");
  const Given& g = *given.front();
  const bool length = g.kind == ApertureKind::EntrancePupilDiameter || g.kind == ApertureKind::StopDiameter;
  const Double x = length ? Length(g.option, *g.text, unit) : Number(g.option, *g.text);
  return Aperture{g.kind, Positive(g.option, *g.text, x)};
}

std::optional<Field> ReadField(const ApertureOptionTexts& t, const ReportUnit& unit) {
  if (t.fieldAngle && t.fieldHeight)
    throw CLI::ValidationError("--field-angle and --field-height", "give one field, not two");
  if (t.fieldAngle) {
    const Double degrees = Number("--field-angle", *t.fieldAngle);
    if (!(std::fabs(degrees) < 90)) Refuse("--field-angle", *t.fieldAngle, "must lie between -90 and 90 degrees");
    return Field{FieldKind::Angle, degrees};
  }
  if (t.fieldHeight) return Field{FieldKind::ObjectHeight, Length("--field-height", *t.fieldHeight, unit)};
  return std::nullopt;
}

// The refusal of stop, field or object options given without an aperture,
// naming those given.
std::string GivenWithoutAperture(const ApertureOptionTexts& t) {
  std::vector<std::string> given;
  if (t.stop) given.emplace_back("--stop");
  if (t.fieldAngle) given.emplace_back("--field-angle");
  if (t.fieldHeight) given.emplace_back("--field-height");
  if (t.objectDistance) given.emplace_back("--object-distance");
  std::string names;
  for (std::size_t i = 0; i < given.size(); ++i)
    names += (i == 0 ? "" : i + 1 == given.size() ? " and " : ", ") + given[i];
  return names + ": an aperture is needed with " + (given.size() == 1 ? "it" : "them") +
         ": --epd, --fno, --na or --stop-diameter";
}

} // namespace

void AddApertureOptions(CLI::App& command, ApertureOptionTexts& t) {
  const char* group = "Stop, aperture and field";
  command
      .add_option("--stop", t.stop,
                  "the aperture stop at the vertex of surface S, or D behind it (S+D) or in front of it (S-D); "
                  "by default at the first surface")
      ->type_name("S[+D]")
      ->group(group);
  command.add_option("--epd", t.epd, "the aperture: the entrance pupil's diameter")->type_name("D")->group(group);
  command.add_option("--fno", t.fno, "the aperture: the f-number at infinity, EFL / entrance pupil diameter")
      ->type_name("N")
      ->group(group);
  command.add_option("--na", t.na, "the aperture: the object-side numerical aperture n u (a finite object only)")
      ->type_name("NA")
      ->group(group);
  command.add_option("--stop-diameter", t.stopDiameter, "the aperture: the stop's own diameter")
      ->type_name("D")
      ->group(group);
  command.add_option("--field-angle", t.fieldAngle, "the field: the chief ray's angle in object space, in degrees")
      ->type_name("DEG")
      ->group(group);
  command.add_option("--field-height", t.fieldHeight, "the field: the object's height (a finite object only)")
      ->type_name("H")
      ->group(group);
  command
      .add_option("--object-distance", t.objectDistance,
                  "from the first vertex to the object, negative in front of the lens; infinity when absent")
      ->type_name("D")
      ->group(group);
}

namespace {

// A length of the file's settings within the lens's reach, else a
// UserError naming it.
void CheckFileLength(const std::string& what, Double metres, const ReportUnit& unit) {
  if (const std::optional<std::string> beyond = LengthBeyondReach(metres, unit))
    throw UserError(UserErrorKind::Aperture, "the lens's " + what + ", " + ReadableLength(metres, unit) + ", " + *beyond);
}

// The file's settings as a request, its last field the full field; a length
// the lens's arithmetic cannot hold refused as the options refuse it.
ApertureRequest RequestOfSettings(const LensSettings& file, const ReportUnit& unit) {
  if (file.stop) CheckFileLength("stop offset", file.stop->offset, unit);
  if (file.aperture && (file.aperture->kind == ApertureSettingKind::EntrancePupilDiameter ||
                        file.aperture->kind == ApertureSettingKind::StopDiameter))
    CheckFileLength("aperture", file.aperture->value, unit);
  if (file.fields && file.fields->kind == FieldSettingKind::Height)
    for (Double h : file.fields->values) CheckFileLength("field height", h, unit);
  if (file.objectDistance) CheckFileLength("object distance", *file.objectDistance, unit);
  ApertureRequest r;
  if (file.stop) r.stop = StopPlace{file.stop->surface, file.stop->offset};
  if (file.aperture) {
    const ApertureKind kinds[] = {ApertureKind::EntrancePupilDiameter, ApertureKind::FNumber,
                                  ApertureKind::ObjectNumericalAperture, ApertureKind::StopDiameter};
    r.aperture = Aperture{kinds[static_cast<int>(file.aperture->kind)], file.aperture->value};
  }
  if (file.fields && !file.fields->values.empty())
    r.field = Field{file.fields->kind == FieldSettingKind::Angle ? FieldKind::Angle : FieldKind::ObjectHeight,
                    file.fields->values.back()};
  r.objectDistance = file.objectDistance;
  return r;
}

} // namespace

void CheckApertureOptionTexts(const ApertureOptionTexts& t) {
  const ReportUnit metres{"", 0};
  if (t.stop) ReadStop(*t.stop, metres);
  ReadAperture(t, metres);
  ReadField(t, metres);
  if (t.objectDistance) Length("--object-distance", *t.objectDistance, metres);
}

ApertureRequest ReadApertureOptions(const ApertureOptionTexts& t, bool apertureNeeded, const LensSettings& file,
                                    const ReportUnit& unit) {
  ApertureRequest r;
  r.unit = unit;
  if (t.stop) {
    r.stop = ReadStop(*t.stop, unit);
    r.stopTyped = *t.stop;
  }
  r.aperture = ReadAperture(t, unit);
  for (const std::optional<std::string>* typed : {&t.epd, &t.fno, &t.na, &t.stopDiameter})
    if (*typed) r.apertureTyped = **typed;
  r.field = ReadField(t, unit);
  if (t.objectDistance) r.objectDistance = Length("--object-distance", *t.objectDistance, unit);
  // What the options leave out, the file gives; its stop, field and object
  // only with an aperture of the one or the other.
  const ApertureRequest f = RequestOfSettings(file, unit);
  if (!r.aperture && f.aperture) {
    r.aperture = f.aperture;
    r.fromFile.aperture = true;
  }
  if (r.aperture || !apertureNeeded) {
    if (!r.stop && f.stop) {
      r.stop = f.stop;
      r.fromFile.stop = true;
    }
    if (!r.field && f.field) {
      r.field = f.field;
      r.fromFile.field = true;
    }
    if (!r.objectDistance && f.objectDistance) {
      r.objectDistance = f.objectDistance;
      r.fromFile.objectDistance = true;
    }
  }
  if (!r.objectDistance) {
    // What the lens's file gives is its own refusal, not a usage error of an
    // option not typed.
    if (r.aperture && r.aperture->kind == ApertureKind::ObjectNumericalAperture && r.fromFile.aperture)
      throw UserError(UserErrorKind::Aperture, "the lens's numerical aperture " + Exact(r.aperture->value) +
                                                  " needs an object at a finite distance: give --object-distance, "
                                                  "or another aperture");
    if (r.aperture && r.aperture->kind == ApertureKind::ObjectNumericalAperture)
      throw CLI::ValidationError("--na", "a numerical aperture needs an object at a finite distance "
                                         "(--object-distance)");
    if (r.field && r.field->kind == FieldKind::ObjectHeight && r.fromFile.field)
      throw UserError(UserErrorKind::Aperture, "the lens's field of object heights needs an object at a finite "
                                              "distance: give --object-distance, or --field-angle");
    if (r.field && r.field->kind == FieldKind::ObjectHeight)
      throw CLI::ValidationError("--field-height", "an object height needs an object at a finite distance "
                                                   "(--object-distance)");
  }
  if (apertureNeeded && r.Any() && !r.aperture) throw CLI::ValidationError(GivenWithoutAperture(t));
  return r;
}

namespace {

// A stop as the user would type it in the unit: "4", "4+2mm".
std::string StopWordsIn(const StopPlace& stop, const ReportUnit& unit) {
  if (unit.power == 0 || stop.offset == 0) return StopWords(stop);
  return std::to_string(stop.surface) + (stop.offset > 0 ? "+" : "-") +
         ExactLength(stop.offset > 0 ? stop.offset : -stop.offset, unit) + unit.word;
}

// The unit the offset of a stop typed as S+D or S-D names; the report's
// when it names none.
ReportUnit OffsetUnit(const std::string& typed, const ReportUnit& unit) {
  const std::size_t sign = typed.find_first_of("+-");
  if (sign == std::string::npos) return unit;
  const std::string offset = typed.substr(sign + 1);
  const std::string word = offset.substr(NumberExtent(offset));
  return word.empty() ? unit : FindReportUnit(word).value_or(unit);
}

// A length with its unit's word glued, as an option takes it: "29.2mm".
std::string OptionLength(Double metres, const ReportUnit& unit) {
  return unit.power == 0 ? WriteForm(metres) : ExactLength(metres, unit) + unit.word;
}

} // namespace

ApertureSetup CheckApertureRequest(const ApertureRequest& r, const Design& d) {
  ApertureSetup setup;
  setup.stop = r.stop.value_or(StopPlace{});
  setup.aperture = *r.aperture;
  setup.field = r.field;
  setup.objectDistance = r.objectDistance;

  const long surfaces = SubscriptOf(d.SurfaceCount);
  const StopPlace& s = setup.stop;
  const std::string stop = r.stopTyped ? *r.stopTyped : StopWordsIn(s, r.unit);
  // A stop the lens's file gives is refused as the file's (the lens fails);
  // one typed as --stop is a usage error. A spacing is quoted in the unit
  // the offset was typed in, else in the report's.
  const ReportUnit spacingUnit = r.stopTyped ? OffsetUnit(*r.stopTyped, r.unit) : r.unit;
  const auto refuseStop = [&](const std::string& why) {
    if (r.fromFile.stop)
      throw UserError(UserErrorKind::Aperture, "the file's stop, " + StopWordsIn(s, r.unit) + ", " + why);
    Refuse("--stop", stop, why);
  };
  if (s.surface < 1 || s.surface > surfaces)
    refuseStop("names a surface the design does not have: it has surfaces 1 to " + std::to_string(surfaces));
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  if (s.offset > 0 && s.surface < surfaces && s.offset > w.CurrentDistance(s.surface))
    refuseStop("lies beyond the next vertex: the " + ParameterName({false, s.surface}) + " is " +
               ReadableLength(w.CurrentDistance(s.surface), spacingUnit));
  if (s.offset < 0 && s.surface > 1 && -s.offset > w.CurrentDistance(s.surface - 1))
    refuseStop("lies in front of the vertex before: the " + ParameterName({false, s.surface - 1}) + " is " +
               ReadableLength(w.CurrentDistance(s.surface - 1), spacingUnit));
  // An aperture the lens's file gives is refused as the file's (the lens
  // fails), not as an option the user did not type.
  const auto refuseAperture = [&r, &setup](const char* option, const char* what, const std::string& why) {
    const std::string value = Exact(setup.aperture.value);
    if (r.fromFile.aperture)
      throw UserError(UserErrorKind::Aperture, std::string("the file's ") + what + ": \"" + value + "\" " + why);
    Refuse(option, r.apertureTyped.value_or(value), why);
  };
  if (setup.aperture.kind == ApertureKind::ObjectNumericalAperture)
    for (Single wl : CountSingle(1, d.WavelengthCount)) {
      const Double n = d.RefractiveIndex(0, wl);
      if (!(setup.aperture.value < n))
        refuseAperture("--na", "numerical aperture",
                       "is not below the index of the object's medium, " + WriteForm(n) + " at wavelength " +
                           DigitText(wl));
    }
  // The paraxial f-number N = 1 / (2 u') of a cone of light of image-side
  // slope u' in the image medium of index n: below 0.5 / n the marginal
  // ray's slope n u' passes 1, beyond what any cone of real rays there has
  // (n sin of its half-angle is at most n).
  if (setup.aperture.kind == ApertureKind::FNumber)
    for (Single wl : CountSingle(1, d.WavelengthCount)) {
      const Double n = d.RefractiveIndex(d.SurfaceCount, wl);
      const Double least = StoreDouble(Extended(0.5) / n);
      if (!(setup.aperture.value >= least))
        refuseAperture("--fno", "f-number",
                       "is below 0.5 / n = " + Readable(least) +
                           ", the least f-number in the image's medium of index " + ReadableDesignDouble(n) +
                           " at wavelength " + DigitText(wl));
    }
  return setup;
}

void CheckLensEvaluates(const Design& d, const LensSettings& settings, const ReportUnit& unit, Single primary) {
  const ApertureRequest request = ReadApertureOptions(ApertureOptionTexts{}, true, settings, unit);
  AnalysisRequest analysis;
  analysis.primary = primary;
  if (request.Any()) analysis.aperture = CheckApertureRequest(request, d);
  analysis.parts = {.ray = false, .pupils = analysis.aperture.has_value()};
  Analyse(d, analysis);
}

namespace {

// An offset as the design file writes it, or with the seventeen digits that
// give it back where sixteen do not: the words of a stop are given back to
// --stop (import prints them), so they must read back as the same plane.
std::string OffsetWords(Double offset) {
  std::string written = WriteForm(offset);
  std::string why;
  if (ReadDoubleLength(written, why) == std::optional<Double>(offset)) return written;
  char text[40];
  std::snprintf(text, sizeof text, "%.16E", static_cast<double>(offset));
  return text;
}

// The number of a length as typed, without its unit.
std::string NumberOf(const std::string& text) { return text.substr(0, NumberExtent(text)); }

} // namespace

std::vector<std::string> ApertureWarnings(const ApertureOptionTexts& t, const ParaxialRays& primary, const Design& d,
                                          const ReportUnit& unit) {
  const struct {
    const char* option;
    const std::optional<std::string>& text;
  } lengths[] = {{"--epd", t.epd}, {"--stop-diameter", t.stopDiameter}};
  const Double efl = primary.firstOrder.efl ? std::fabs(*primary.firstOrder.efl) : 0;
  Extended sum = 0;
  for (Single x : CountSingle(1, d.DistanceCount)) sum += d.DistanceSamples(x, 0);
  const Double track = std::fabs(StoreDouble(sum));
  const Double scale = std::max(efl, track);
  const std::string nm = WavelengthNanometres(primary.wavelengthMetres, 7) + " nm";
  // Whether a diameter x is implausible: far beyond the lens's lengths, or
  // an f-number below kLeastPlausibleFNumber (the f-number at x / ratio of
  // the one given).
  const auto implausible = [&](Double x, Extended ratio, bool& far) {
    far = scale > 0 && std::fabs(x) >= kFarFromLens * scale;
    return far || (primary.fNumber && *primary.fNumber * ratio < kLeastPlausibleFNumber);
  };
  std::vector<std::string> warnings;
  for (const auto& [option, text] : lengths) {
    if (!text) continue;
    const Double x = Length(option, *text, unit);
    bool far = false;
    if (!implausible(x, 1, far)) continue;
    // The same number in millimetres, when that is plausible.
    std::string better, why;
    const std::string number = NumberOf(*text);
    const std::optional<Double> mm = ReadDoubleLength(number + "mm", why);
    bool mmFar = false;
    if (mm && *mm != 0 && *mm != x && !implausible(*mm, Extended(x) / *mm, mmFar))
      better = std::string(option) + " " + number + "mm";
    const std::string typed = std::string(option) + " " + *text;
    const std::string asks = typed + " asks for " + ReadableLength(x, unit) + ", and the design's ";
    std::string subject = asks;
    if (far) {
      subject += efl >= track ? "effective focal length at " + nm : std::string("total track");
      subject += " is ";
      subject += ReadableLength(efl >= track ? efl : track, unit);
    } else {
      subject += "f-number at ";
      subject += nm;
      subject += " with it is ";
      subject += Readable(*primary.fNumber);
    }
    warnings.push_back(UnitSlipWarning(subject, better, option));
  }
  return warnings;
}

std::string StopWords(const StopPlace& stop) {
  std::string words = std::to_string(stop.surface);
  if (stop.offset > 0) words += "+" + OffsetWords(stop.offset);
  if (stop.offset < 0) words += "-" + OffsetWords(-stop.offset);
  return words;
}

} // namespace vitraro

namespace vitraro {

namespace {

const char* Origin(bool fromFile) { return fromFile ? "from the file" : "command line"; }

} // namespace

std::vector<std::string> RequestOrigins(const ApertureRequest& r, const ApertureOptionTexts& t) {
  std::vector<std::string> lines;
  const ReportUnit& unit = r.unit;
  const auto length = [&unit](Double metres) { return ReadableLength(metres, unit); };
  if (r.stop) {
    std::string where = "surface " + std::to_string(r.stop->surface);
    if (r.stop->offset > 0) where += " + " + length(r.stop->offset);
    if (r.stop->offset < 0) where += " - " + length(-r.stop->offset);
    lines.push_back("Stop: " + (r.fromFile.stop ? where : "--stop " + *t.stop) + " (" + Origin(r.fromFile.stop) + ")");
  }
  if (r.aperture) {
    std::string what;
    if (r.fromFile.aperture) {
      switch (r.aperture->kind) {
      case ApertureKind::EntrancePupilDiameter:
        what = "entrance pupil diameter " + length(r.aperture->value);
        break;
      case ApertureKind::FNumber:
        what = "f-number " + Readable(r.aperture->value);
        break;
      case ApertureKind::ObjectNumericalAperture:
        what = "object-side NA " + Readable(r.aperture->value);
        break;
      case ApertureKind::StopDiameter:
        what = "stop diameter " + length(r.aperture->value);
        break;
      }
    } else {
      const std::pair<const char*, const std::optional<std::string>*> given[] = {
          {"--epd", &t.epd}, {"--fno", &t.fno}, {"--na", &t.na}, {"--stop-diameter", &t.stopDiameter}};
      for (const auto& [option, text] : given)
        if (*text) what = std::string(option) + " " + **text;
    }
    if (!what.empty()) lines.push_back("Aperture: " + what + " (" + Origin(r.fromFile.aperture) + ")");
  }
  if (r.field) {
    std::string what;
    if (r.fromFile.field)
      what = r.field->kind == FieldKind::Angle ? "angle " + Readable(r.field->value) + " degrees"
                                               : "object height " + length(r.field->value);
    else
      what = t.fieldAngle ? "--field-angle " + *t.fieldAngle : "--field-height " + t.fieldHeight.value_or("");
    lines.push_back("Field: " + what + " (" + Origin(r.fromFile.field) + ")");
  }
  if (r.objectDistance)
    lines.push_back("Object: " +
                    (r.fromFile.objectDistance ? length(*r.objectDistance) + " from the first vertex"
                                               : "--object-distance " + t.objectDistance.value_or("")) +
                    " (" + Origin(r.fromFile.objectDistance) + ")");
  return lines;
}

nlohmann::json RequestOriginsJson(const ApertureRequest& r) {
  const auto origin = [](bool given, bool fromFile) {
    return given ? nlohmann::json(fromFile ? "file" : "command line") : nlohmann::json(nullptr);
  };
  return {{"stop", origin(r.stop.has_value(), r.fromFile.stop)},
          {"aperture", origin(r.aperture.has_value(), r.fromFile.aperture)},
          {"field", origin(r.field.has_value(), r.fromFile.field)},
          {"object_distance", origin(r.objectDistance.has_value(), r.fromFile.objectDistance)}};
}

std::vector<std::string> SettingsOptions(const LensSettings& s, const ReportUnit& unit) {
  std::vector<std::string> options;
  if (s.stop) options.push_back("--stop " + StopWordsIn(StopPlace{s.stop->surface, s.stop->offset}, unit));
  if (s.aperture) {
    const Double x = s.aperture->value;
    switch (s.aperture->kind) {
    case ApertureSettingKind::EntrancePupilDiameter:
      options.push_back("--epd " + OptionLength(x, unit));
      break;
    case ApertureSettingKind::FNumber:
      options.push_back("--fno " + Exact(x));
      break;
    case ApertureSettingKind::NumericalAperture:
      options.push_back("--na " + Exact(x));
      break;
    case ApertureSettingKind::StopDiameter:
      options.push_back("--stop-diameter " + OptionLength(x, unit));
      break;
    }
  }
  if (s.fields && !s.fields->values.empty()) {
    const Double x = s.fields->values.back();
    options.push_back(s.fields->kind == FieldSettingKind::Angle ? "--field-angle " + Exact(x)
                                                                : "--field-height " + OptionLength(x, unit));
  }
  if (s.objectDistance) options.push_back("--object-distance " + OptionLength(*s.objectDistance, unit));
  return options;
}

} // namespace vitraro
