#include "commands/aperture_options.h"

#include <cstdio>

#include <cmath>
#include <optional>
#include <vector>

#include "commands/command.h"
#include "model/counting.h"
#include "model/slot_names.h"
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

Double Length(const std::string& option, const std::string& text) {
  std::string why;
  const std::optional<Double> x = ReadDoubleLength(text, why);
  if (!x) Refuse(option, text, why);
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
StopPlace ReadStop(const std::string& text) {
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
  const Double d = Length(option, offset);
  if (d < 0) Refuse(option, text, "is no stop: the offset follows the + or - without a sign of its own");
  stop.offset = sign == '-' ? -d : d;
  return stop;
}

std::optional<Aperture> ReadAperture(const ApertureOptionTexts& t) {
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
  const Double x = length ? Length(g.option, *g.text) : Number(g.option, *g.text);
  return Aperture{g.kind, Positive(g.option, *g.text, x)};
}

std::optional<Field> ReadField(const ApertureOptionTexts& t) {
  if (t.fieldAngle && t.fieldHeight)
    throw CLI::ValidationError("--field-angle and --field-height", "give one field, not two");
  if (t.fieldAngle) {
    const Double degrees = Number("--field-angle", *t.fieldAngle);
    if (!(std::fabs(degrees) < 90)) Refuse("--field-angle", *t.fieldAngle, "must lie between -90 and 90 degrees");
    return Field{FieldKind::Angle, degrees};
  }
  if (t.fieldHeight) return Field{FieldKind::ObjectHeight, Length("--field-height", *t.fieldHeight)};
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

ApertureRequest ReadApertureOptions(const ApertureOptionTexts& t, bool apertureNeeded) {
  ApertureRequest r;
  if (t.stop) r.stop = ReadStop(*t.stop);
  r.aperture = ReadAperture(t);
  r.field = ReadField(t);
  if (t.objectDistance) r.objectDistance = Length("--object-distance", *t.objectDistance);
  if (!r.objectDistance) {
    if (r.aperture && r.aperture->kind == ApertureKind::ObjectNumericalAperture)
      throw CLI::ValidationError("--na", "a numerical aperture needs an object at a finite distance "
                                         "(--object-distance)");
    if (r.field && r.field->kind == FieldKind::ObjectHeight)
      throw CLI::ValidationError("--field-height", "an object height needs an object at a finite distance "
                                                   "(--object-distance)");
  }
  if (apertureNeeded && r.Any() && !r.aperture) throw CLI::ValidationError(GivenWithoutAperture(t));
  return r;
}

ApertureSetup CheckApertureRequest(const ApertureRequest& r, const Design& d) {
  ApertureSetup setup;
  setup.stop = r.stop.value_or(StopPlace{});
  setup.aperture = *r.aperture;
  setup.field = r.field;
  setup.objectDistance = r.objectDistance;

  const long surfaces = SubscriptOf(d.SurfaceCount);
  const StopPlace& s = setup.stop;
  const std::string stop = StopWords(s);
  if (s.surface < 1 || s.surface > surfaces)
    Refuse("--stop", stop,
           "names a surface the design does not have: it has surfaces 1 to " + std::to_string(surfaces));
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  if (s.offset > 0 && s.surface < surfaces && s.offset > w.CurrentDistance(s.surface))
    Refuse("--stop", stop,
           "lies beyond the next vertex: the " + ParameterName({false, s.surface}) + " is " +
               WriteForm(w.CurrentDistance(s.surface)));
  if (s.offset < 0 && s.surface > 1 && -s.offset > w.CurrentDistance(s.surface - 1))
    Refuse("--stop", stop,
           "lies in front of the vertex before: the " + ParameterName({false, s.surface - 1}) + " is " +
               WriteForm(w.CurrentDistance(s.surface - 1)));
  if (setup.aperture.kind == ApertureKind::ObjectNumericalAperture)
    for (Single wl : CountSingle(1, d.WavelengthCount)) {
      const Double n = d.RefractiveIndex(0, wl);
      if (!(setup.aperture.value < n))
        Refuse("--na", WriteForm(setup.aperture.value),
               "is not below the index of the object's medium, " + WriteForm(n) + " at wavelength " + DigitText(wl));
    }
  return setup;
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

} // namespace

std::string StopWords(const StopPlace& stop) {
  std::string words = std::to_string(stop.surface);
  if (stop.offset > 0) words += "+" + OffsetWords(stop.offset);
  if (stop.offset < 0) words += "-" + OffsetWords(-stop.offset);
  return words;
}

} // namespace vitraro
