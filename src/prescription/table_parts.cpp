#include "prescription/table_parts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "glasses/preset_wavelengths.h"
#include "model/flat.h"
#include "prescription/media.h"
#include "text/answer.h"
#include "text/number_shape.h"
#include "text/letter_case.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// The option the ranges imply: 0 without any, 1 for one of 101 samples (or
// a range alone), 2 for up to two of 11, 3 for three.
std::optional<int> ImpliedOption(const std::vector<const GivenSamples*>& varied) {
  if (varied.empty()) return 0;
  bool eleven = false, many = false;
  for (const GivenSamples* s : varied) {
    if (!s->range && s->values.size() == 101) many = true;
    if (!s->range && s->values.size() == 11) eleven = true;
  }
  if (varied.size() > 3) return std::nullopt;
  if (many || (varied.size() == 1 && !eleven)) return 1;
  return varied.size() <= 2 ? 2 : 3;
}

std::string Counted(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

Samples Spread(const GivenSamples& s, int option) {
  if (!s.range) return Samples{s.values};
  if (option == 0) RefuseTable(s.where, "a range needs an option of 1 to 3 to spread it");
  try {
    return EvenSpread(s.values[0], s.values[1], option == 1 ? 101 : 11);
  } catch (const RunTimeError&) {
    RefuseTable(s.where, "the range's step is too large for a SINGLE");
  }
}

} // namespace

void RefuseTable(const std::string& where, const std::string& why) {
  throw UserError(UserErrorKind::Table, where.empty() ? why : where + ": " + why);
}

std::string NumberText(Double x, int shift) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  const bool negative = text.front() == '-';
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  exponent += shift;
  if (digits == "0") return negative ? "-0" : "0";
  const int n = static_cast<int>(digits.size());
  std::string out = negative ? "-" : "";
  if (exponent >= 16 || exponent < -6) {
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  } else if (exponent >= n - 1) {
    out += digits + std::string(static_cast<std::size_t>(exponent - n + 1), '0');
  } else if (exponent >= 0) {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    out += digits.substr(0, whole) + "." + digits.substr(whole);
  } else {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

std::optional<LengthUnit> TableUnit(std::string_view word) {
  const std::optional<LengthUnit> unit = FindLengthUnit(word);
  if (!unit || unit->power < -6) return std::nullopt;
  return unit;
}

std::optional<Double> ReadNumber(std::string_view text, int power, std::string& why) {
  const std::size_t extent = NumberExtent(text);
  if (extent == 0 || extent != text.size()) {
    why = "\"" + std::string(text) + "\" is not a number";
    return std::nullopt;
  }
  const ParsedAnswer answer = ParseStrictNumber(text, ValueKind::Double, power);
  if (!answer.accepted) {
    why = "\"" + std::string(text) + "\" " + (answer.overflow ? "is too large for a DOUBLE" : "is not a number");
    return std::nullopt;
  }
  return std::get<Double>(answer.values.front());
}

bool IsFlatWord(std::string_view text) {
  const std::string word = Lower(text);
  return word == "flat" || word == "inf" || word == "+inf" || word == "-inf" || word == "infinity" ||
         word == "-infinity" || word == "+infinity";
}

std::optional<Double> PresetNamed(std::string_view name) {
  for (int c = 1; c <= 3; ++c)
    if (Lower(name) == Lower(PresetColourName(c))) return PresetWavelength(c);
  return std::nullopt;
}

std::optional<std::string> PresetName(Double wavelengthMetres) {
  for (int c = 1; c <= 3; ++c)
    if (wavelengthMetres == PresetWavelength(c) || WriteForm(wavelengthMetres) == WriteForm(PresetWavelength(c)))
      return std::string(PresetColourName(c));
  return std::nullopt;
}

Medium MediumNamed(std::string_view name, const std::vector<Double>& wavelengths, std::span<const Glass> user,
                   const std::string& where) {
  try {
    return NamedMedium(name, wavelengths, user);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Glass && refusal.Kind() != UserErrorKind::Prescription) throw;
    RefuseTable(where, refusal.what());
  }
}

void CheckAbove0(Double x, std::string_view text, const char* what, const std::string& where) {
  if (!(x > 0)) RefuseTable(where, std::string(what) + " " + std::string(text) + " is not above 0");
}

void CheckFieldAngle(Double degrees, std::string_view text, const std::string& where) {
  if (!(std::fabs(degrees) < 90))
    RefuseTable(where, "the field angle " + std::string(text) + " is 90 degrees or more from the axis");
}

void CheckFields(const FieldSetting& fields, const std::string& where) {
  if (fields.values.empty()) RefuseTable(where, "no field: give the fields in order, the last the full field");
  const Double full = std::fabs(fields.values.back());
  for (std::size_t k = 0; k + 1 < fields.values.size(); ++k)
    if (std::fabs(fields.values[k]) > full)
      RefuseTable(where, "field " + std::to_string(k + 1) + " lies beyond the last, the full field");
}

const char* ApertureWords(ApertureSettingKind kind) {
  switch (kind) {
  case ApertureSettingKind::EntrancePupilDiameter:
    return "the entrance pupil diameter";
  case ApertureSettingKind::FNumber:
    return "the f-number";
  case ApertureSettingKind::NumericalAperture:
    return "the numerical aperture";
  case ApertureSettingKind::StopDiameter:
    return "the stop diameter";
  }
  return "the aperture";
}

Prescription Gathered(GivenTable&& t) {
  std::vector<const GivenSamples*> varied;
  for (const GivenSurface& s : t.surfaces) {
    if (s.radius.range || s.radius.values.size() > 1) varied.push_back(&s.radius);
    if (s.distance && (s.distance->range || s.distance->values.size() > 1)) varied.push_back(&*s.distance);
  }
  int option = 0;
  if (t.option) {
    option = *t.option;
    if (option < 0 || option > 3) RefuseTable(t.optionWhere, "option " + std::to_string(option) + " is not 0 to 3");
  } else {
    const std::optional<int> implied = ImpliedOption(varied);
    if (!implied) RefuseTable("", "more than three radii and distances are varied; a design varies up to three");
    option = *implied;
  }
  Prescription p;
  p.wavelengths = std::move(t.wavelengths);
  p.input = std::move(t.input);
  p.option = option;
  for (GivenSurface& s : t.surfaces) {
    PrescriptionSurface surface;
    surface.radius = Spread(s.radius, option);
    if (s.distance) surface.distance = Spread(*s.distance, option);
    surface.after = std::move(s.after);
    surface.conic = s.conic;
    surface.semiDiameter = s.semiDiameter;
    p.surfaces.push_back(std::move(surface));
  }
  try {
    DesignOf(p);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Prescription) throw;
    RefuseTable("", refusal.what());
  }
  if (const std::optional<long> primary = t.settings.primary;
      primary && (*primary < 1 || *primary > static_cast<long>(p.wavelengths.size())))
    RefuseTable(t.primaryWhere, "wavelength " + std::to_string(*primary) + ": the table has " +
                                    Counted(p.wavelengths.size(), "wavelength"));
  if (const std::optional<StopSetting>& stop = t.settings.stop;
      stop && (stop->surface < 1 || stop->surface > static_cast<long>(p.surfaces.size())))
    RefuseTable(t.stopWhere,
                "surface " + std::to_string(stop->surface) + ": the table has " + Counted(p.surfaces.size(), "surface"));
  p.settings = std::move(t.settings);
  p.unit = t.unit;
  return p;
}

bool ShownAsRange(const Samples& s) { return s.Varied() && s.EvenRange() && !IsFlat(s.values.front()); }

std::optional<int> OptionToWrite(const Prescription& p) {
  std::vector<GivenSamples> shown;
  for (const PrescriptionSurface& s : p.surfaces) {
    if (s.radius.Varied()) shown.push_back({s.radius.values, ShownAsRange(s.radius), ""});
    if (s.distance && s.distance->Varied()) shown.push_back({s.distance->values, ShownAsRange(*s.distance), ""});
  }
  std::vector<const GivenSamples*> varied;
  for (const GivenSamples& s : shown) varied.push_back(&s);
  const std::optional<int> implied = ImpliedOption(varied);
  if (implied && *implied == p.option) return std::nullopt;
  return p.option;
}

} // namespace vitraro
