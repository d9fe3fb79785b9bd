#include "prescription/lens_file_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "model/flat.h"
#include "model/run_time_error.h"
#include "prescription/media.h"
#include "prescription/prescription.h"
#include "text/letter_case.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw UserError(UserErrorKind::LensFile, message); }

// A length of the file in metres: value * num / den, formed in extended
// precision and rounded once more to DOUBLE.
struct Unit {
  long double num = 1, den = 1000;
};
Unit UnitOf(const LensFile& f) {
  if (f.unit == "CM") return {1, 100};
  if (f.unit == "IN") return {254, 10000};
  if (f.unit == "M") return {1, 1};
  return {1, 1000};
}
long double Metres(long double value, Unit u) { return value * u.num / u.den; }

// A number for a message or an option: up to ten significant digits.
std::string Short(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10Lg", value);
  return text;
}
// A value of an option (an angle, an f-number, a length in mm) in the fewest
// digits that give the setting's DOUBLE back, so that the option typed is
// the file's setting to its digits.
template <typename Back>
std::string OptionNumber(long double value, Double target, Back back) {
  char text[48];
  for (int digits = 1; digits <= 21; ++digits) {
    std::snprintf(text, sizeof text, "%.*Lg", digits, value);
    if (back(std::strtold(text, nullptr)) != target) continue;
    // Plain, not 1e+01, where it is short enough.
    const long double magnitude = std::fabs(value);
    if (std::string_view(text).find('e') != std::string_view::npos && magnitude >= 1e-4L && magnitude < 1e15L) {
      const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
      std::snprintf(text, sizeof text, "%.*Lf", std::max(0, digits - 1 - exponent), value);
    }
    return text;
  }
  return text;
}
std::string OptionNumber(Double x) {
  return OptionNumber(x, x, [](long double v) { return static_cast<Double>(v); });
}
std::string Millimetres(Double metres) {
  return OptionNumber(metres * 1000.0L, metres, [](long double mm) { return StoreDouble(mm / 1000); }) + "mm";
}

// A medium of the file at the design's wavelengths.
struct FileMedium {
  std::vector<Double> index;
  bool air = true;
  std::string name; // a catalogue glass's, as the file names it
};

std::string Where(const LensFileSurface& s) { return "surface " + std::to_string(s.number); }

FileMedium ModelMedium(const LensFileGlass& g, const std::vector<Double>& wavelengths,
                       std::vector<std::string>& notes) {
  const Glass glass = ModelGlass(g.nd, g.vd);
  FileMedium m{{}, false, ""};
  bool outside = false;
  for (const Double w : wavelengths) {
    m.index.push_back(IndexAt(glass, w));
    outside = outside || !Covers(glass, w);
  }
  std::string note = "model glass " + glass.name + " from nd and vd (approximate)";
  if (outside) note += ", estimated outside the visible";
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  return m;
}

FileMedium MediumAfter(const LensFileSurface& s, const std::vector<Double>& wavelengths, std::span<const Glass> user,
                       std::vector<std::string>& notes) {
  FileMedium m{std::vector<Double>(wavelengths.size(), 1.0), true, ""};
  if (!s.glass) return m;
  const LensFileGlass& g = *s.glass;
  if (g.model) return ModelMedium(g, wavelengths, notes);
  std::string upper = g.name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "AIR") return m;
  std::optional<Glass> glass;
  try {
    glass = FindGlass(g.name, user);
  } catch (const UserError& e) {
    if (e.Kind() != UserErrorKind::Glass) throw;
    Refuse(Where(s) + ": " + e.what());
  }
  m.air = false;
  m.name = g.name;
  m.index.clear();
  for (const Double w : wavelengths) {
    const Double n = IndexAt(*glass, w);
    if (!Covers(*glass, w) || !(n >= 1))
      Refuse(Where(s) + ": glass " + glass->name + " has no index at " + Short(w * 1e6L) + " um");
    m.index.push_back(n);
  }
  return m;
}

Double WavelengthOf(long double micrometres) { return StoreDouble(micrometres / 1000000); }

// The wavelengths of the design, in metres: those of the file, or, of more
// than three, the primary and the shortest and longest.
std::vector<Double> DesignWavelengths(const LensFile& f, std::vector<std::string>& notes) {
  std::vector<long double> kept = f.wavelengths;
  if (kept.size() > 3) {
    const long double primary = f.wavelengths[static_cast<std::size_t>(f.primary)];
    const auto [lo, hi] = std::minmax_element(kept.begin(), kept.end());
    std::vector<long double> three;
    for (const long double w : f.wavelengths)
      if ((w == primary || w == *lo || w == *hi) && std::find(three.begin(), three.end(), w) == three.end())
        three.push_back(w);
    notes.push_back("of the file's " + std::to_string(kept.size()) +
                    " wavelengths the design keeps the primary, the shortest and the longest");
    kept = three;
  }
  std::vector<Double> metres;
  for (const long double w : kept) metres.push_back(WavelengthOf(w));
  return metres;
}

// The design's surfaces and media as the walk builds them: face j (from 1)
// lies between media j-1 and j, distance j follows face j.
struct Layout {
  std::vector<Double> radius;    // per face
  std::vector<long> fileSurface; // the file's surface of each face
  std::vector<long double> distance;
  std::vector<FileMedium> media;
  long double lead = 0; // from the object to the first face
  bool infinite = false;
  long stopFace = 0; // 0: no stop
  long double stopOffset = 0;
};

Double RadiusOf(long double curvature, Unit u) {
  if (curvature == 0) return kFlatRadius;
  const long double r = Metres(1.0L / curvature, u);
  return std::fabs(r) >= kFlatRadius ? kFlatRadius : StoreDouble(r);
}

void AddFace(Layout& l, Double radius, long surface, const FileMedium& after, long double distance) {
  l.radius.push_back(radius);
  l.fileSurface.push_back(surface);
  l.media.push_back(after);
  l.distance.push_back(distance);
}

// One surface of the file in the walk.
void Walk(Layout& l, const LensFileSurface& s, const FileMedium& after, bool last, Unit u) {
  const FileMedium before = l.media.back(); // a copy: the faces added push onto the media
  const long double distance = Metres(s.thickness, u);
  if (after.index == before.index && !(s.stop && l.radius.empty())) {
    // No refraction: the distance joins the one before it.
    long double& into = l.radius.empty() ? l.lead : l.distance.back();
    if (s.stop) l.stopFace = static_cast<long>(l.radius.size()), l.stopOffset = into;
    into += distance;
    return;
  }
  const Double radius = RadiusOf(s.curvature, u);
  const bool elementNext = l.media.size() % 2 == 1; // the next medium is an element's glass
  // A gas (every index below 1.01, as the dialogue's air 1.0003 is written
  // when the lens's air is the medium 1) where a space is due is that
  // space's medium, not the glass of an element of its own.
  const bool gas = std::all_of(after.index.begin(), after.index.end(), [](Double n) { return n < 1.01; });
  const bool glassAfter = !after.air && !last && (elementNext || !gas);
  if (s.stop) l.stopFace = static_cast<long>(l.radius.size()) + 1, l.stopOffset = 0;
  if (s.stop && after.index == before.index) {
    // The stop in front of the first element: a flat element of the medium
    // it stands in, 0 thick.
    AddFace(l, kFlatRadius, s.number, before, 0);
    AddFace(l, kFlatRadius, s.number, before, distance);
    return;
  }
  if (glassAfter != elementNext) {
    // Two glasses in contact (an air space 0 long between them), or two
    // spaces (an element of the medium before, 0 thick, which refracts
    // nothing at its first face).
    FileMedium between = before;
    if (!elementNext) between = FileMedium{std::vector<Double>(before.index.size(), 1.0), true, ""};
    AddFace(l, radius, s.number, between, 0);
  }
  AddFace(l, radius, s.number, after, distance);
}

Layout LayoutOf(const LensFile& f, const std::vector<Double>& wavelengths, std::span<const Glass> user,
                std::vector<std::string>& notes) {
  const Unit u = UnitOf(f);
  Layout l;
  const LensFileSurface& object = f.surfaces.front();
  l.media.push_back(MediumAfter(object, wavelengths, user, notes));
  l.infinite = object.infinite;
  l.lead = object.infinite ? 0 : Metres(object.thickness, u);
  if (object.stop) Refuse("surface 0 is the stop: the stop must be a surface of the lens");
  const std::size_t last = f.surfaces.size() - 2;
  for (std::size_t i = 1; i <= last; ++i) {
    const LensFileSurface& s = f.surfaces[i];
    Walk(l, s, MediumAfter(s, wavelengths, user, notes), i == last, u);
    if ((s.conic != 0 || s.aspheric) && s.curvature != 0)
      notes.push_back(Where(s) + ": the " + std::string(s.aspheric ? "asphere" : "conic") +
                      " is taken by its vertex radius " + Short(1.0L / s.curvature) + " " + Lower(f.unit) +
                      " (paraxially the same)");
  }
  if (l.radius.empty()) Refuse("holds no refracting surface: every surface lies between equal media");
  if (l.media.size() % 2 == 0) Refuse("the image lies inside glass: the last medium must be a space");
  return l;
}

// The file's aperture as a setting, or a note when no option takes it.
void TakeAperture(const LensFile& f, Unit u, LensSettings& set, std::vector<std::string>& notes) {
  const long double value = f.apertureValue;
  const std::string none = ", which no option takes: the lens has no aperture, and its stop, field and object go "
                           "with one (give --epd, --fno, --na or --stop-diameter)";
  switch (f.aperture) {
  case LensFileAperture::EntrancePupilDiameter:
  case LensFileAperture::FNumber:
  case LensFileAperture::ObjectNA:
    if (!(value > 0)) {
      notes.push_back("the file's aperture is " + Short(value) + none);
    } else if (f.aperture == LensFileAperture::EntrancePupilDiameter) {
      set.aperture = ApertureSetting{ApertureSettingKind::EntrancePupilDiameter, StoreDouble(Metres(value, u))};
    } else {
      set.aperture = ApertureSetting{f.aperture == LensFileAperture::FNumber ? ApertureSettingKind::FNumber
                                                                             : ApertureSettingKind::NumericalAperture,
                                     static_cast<Double>(value)};
    }
    break;
  case LensFileAperture::StopDiameter: {
    // The stop's own semi-diameter (DIAM) is the aperture.
    const LensFileSurface* stop = nullptr;
    for (const LensFileSurface& s : f.surfaces)
      if (s.stop) stop = &s;
    if (stop && stop->semiDiameter > 0)
      set.aperture = ApertureSetting{ApertureSettingKind::StopDiameter,
                                     StoreDouble(Metres(2.0L * stop->semiDiameter, u))};
    else if (stop)
      notes.push_back("the stop's semi-diameter is " + Short(stop->semiDiameter) + none);
    break;
  }
  case LensFileAperture::None:
    break;
  }
}

// The file's fields as a setting, or a note when no option takes them.
void TakeFields(const LensFile& f, Unit u, LensSettings& set, std::vector<std::string>& notes) {
  if (f.field > 0) {
    if (f.fieldKind == LensFileField::Angle) {
      // The fields below 90 degrees are kept, the full field the last of
      // them; one of 90 degrees or more is none, with a note.
      std::vector<Double> kept;
      for (const double angle : f.fields)
        if (std::fabs(angle) < 90) kept.push_back(angle);
      if (!kept.empty()) set.fields = FieldSetting{FieldSettingKind::Angle, kept};
      if (kept.size() != f.fields.size())
        notes.push_back("the field angle is " + Short(f.field) + " degrees, which no option takes (--field-angle is "
                        "below 90): " + (kept.empty() ? std::string("the lens has no field")
                                                      : "the lens keeps the fields below 90 degrees"));
    } else if (f.fieldKind == LensFileField::ObjectHeight) {
      set.fields = FieldSetting{FieldSettingKind::Height, {}};
      for (const double height : f.fields) set.fields->values.push_back(StoreDouble(Metres(height, u)));
    } else {
      notes.push_back("the field is an image height of " + Short(f.field) + " " + f.unit +
                      ", which no option gives: use --field-angle or --field-height");
    }
  }
}

// What the design cannot hold, as the prescription keeps it: the stop, the
// aperture, the fields, the primary wavelength and the object. A setting the
// commands would refuse (an aperture of 0, a field of 90 degrees) or cannot
// take (a field of image heights) is a note instead.
LensSettings SettingsOf(const LensFile& f, const Layout& l, const std::vector<Double>& wavelengths,
                        std::vector<std::string>& notes) {
  LensSettings set;
  const Unit u = UnitOf(f);
  const Double primary = WavelengthOf(f.wavelengths[static_cast<std::size_t>(f.primary)]);
  for (std::size_t i = 0; i < wavelengths.size(); ++i)
    if (wavelengths[i] == primary) {
      set.primary = static_cast<long>(i) + 1;
      break;
    }
  if (l.stopFace > 0) set.stop = StopSetting{l.stopFace, StoreDouble(l.stopOffset)};
  TakeAperture(f, u, set, notes);
  TakeFields(f, u, set, notes);
  if (!l.infinite) set.objectDistance = StoreDouble(-l.lead);
  return set;
}

// The options of info and draw that give the settings: the aperture as it
// is kept, the full field as the largest of the fields.
std::vector<std::string> OptionsOf(const LensSettings& set) {
  std::vector<std::string> options;
  if (set.stop)
    options.push_back("--stop " + std::to_string(set.stop->surface) +
                      (set.stop->offset != 0 ? "+" + Millimetres(set.stop->offset) : ""));
  if (set.aperture) {
    const Double value = set.aperture->value;
    switch (set.aperture->kind) {
    case ApertureSettingKind::EntrancePupilDiameter:
      options.push_back("--epd " + Millimetres(value));
      break;
    case ApertureSettingKind::FNumber:
      options.push_back("--fno " + OptionNumber(value));
      break;
    case ApertureSettingKind::NumericalAperture:
      options.push_back("--na " + OptionNumber(value));
      break;
    case ApertureSettingKind::StopDiameter:
      options.push_back("--stop-diameter " + Millimetres(value));
      break;
    }
  }
  if (set.fields) {
    const Double full = *std::max_element(set.fields->values.begin(), set.fields->values.end());
    options.push_back(set.fields->kind == FieldSettingKind::Angle ? "--field-angle " + OptionNumber(full)
                                                                  : "--field-height " + Millimetres(full));
  }
  if (set.objectDistance) options.push_back("--object-distance " + Millimetres(*set.objectDistance));
  return options;
}

// The prescription of the walk's faces, one sample each: each face with the
// conic and semi-diameter of the file's surface it comes from, each medium
// with the name of its catalogue glass.
Prescription PrescriptionOfLayout(const LensFile& f, const Layout& l, const std::vector<Double>& wavelengths) {
  const Unit u = UnitOf(f);
  Prescription p;
  p.wavelengths = wavelengths;
  p.input.index = l.media.front().index;
  p.input.name = l.media.front().name;
  for (std::size_t j = 0; j < l.radius.size(); ++j) {
    PrescriptionSurface s;
    s.radius.values = {l.radius[j]};
    // A distance the file's extended reading holds but a DOUBLE does not,
    // the image plane's after the last surface included.
    if (!(std::fabs(l.distance[j]) <= std::numeric_limits<Double>::max()))
      Refuse("surface " + std::to_string(l.fileSurface[j]) +
             ": its DISZ is beyond the largest number a length "
             "can have");
    if (j + 1 < l.radius.size()) s.distance = Samples{{StoreDouble(l.distance[j])}};
    s.after.index = l.media[j + 1].index;
    s.after.name = l.media[j + 1].name;
    const LensFileSurface& from = f.surfaces[static_cast<std::size_t>(l.fileSurface[j])];
    s.conic = from.conic;
    if (from.semiDiameter > 0) s.semiDiameter = StoreDouble(Metres(from.semiDiameter, u));
    p.surfaces.push_back(s);
  }
  return p;
}

// The unit of the file as a unit of the commands; inches, which they have
// not, as millimetres.
std::optional<LengthUnit> UnitOfFile(const LensFile& f) {
  return FindLengthUnit(f.unit == "M" ? "m" : f.unit == "CM" ? "cm" : "mm");
}

} // namespace

ImportedLens DesignOfLensFile(const LensFile& file, std::span<const Glass> userGlasses) {
  ImportedLens in;
  const std::vector<Double> wavelengths = DesignWavelengths(file, in.notes);
  const Layout l = LayoutOf(file, wavelengths, userGlasses, in.notes);
  const long elements = static_cast<long>(l.radius.size()) / 2;
  if (elements > 40) Refuse("makes " + std::to_string(elements) + " elements, and a design holds at most 40");
  try {
    in.prescription = PrescriptionOfLayout(file, l, wavelengths);
    in.design = DesignOf(in.prescription);
  } catch (const UserError& e) {
    if (e.Kind() != UserErrorKind::Prescription) throw;
    Refuse(e.what());
  }
  in.prescription.unit = UnitOfFile(file);
  const std::size_t before = in.notes.size();
  in.prescription.settings = SettingsOf(file, l, wavelengths, in.notes);
  in.settingNotes.assign(in.notes.begin() + static_cast<std::ptrdiff_t>(before), in.notes.end());
  in.options = OptionsOf(in.prescription.settings);
  in.notes.push_back("the image plane of the file lies " + Short(l.distance.back() * 1000) +
                     " mm behind the last surface");
  return in;
}

} // namespace vitraro

namespace vitraro {

namespace {

// A number as the lens file carries it: the shortest text (up to the 21
// digits that hold an extended value) that the reader, and then `back`, turn
// into the design's value again.
// Written without an exponent where it is short enough (20, not 2E+01).
template <typename Back>
std::string Shortest(long double value, Double target, Back back) {
  char text[48];
  for (int digits = 1; digits <= 21; ++digits) {
    std::snprintf(text, sizeof text, "%.*LG", digits, value);
    if (back(std::strtold(text, nullptr)) != target) continue;
    const long double magnitude = std::fabs(std::strtold(text, nullptr));
    if (std::string_view(text).find('E') != std::string_view::npos && magnitude >= 1e-4L && magnitude < 1e15L) {
      const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
      char plain[48];
      std::snprintf(plain, sizeof plain, "%.*Lf", std::max(0, digits - 1 - exponent), value);
      if (back(std::strtold(plain, nullptr)) == target) return plain;
    }
    return text;
  }
  std::snprintf(text, sizeof text, "%.21LE", value);
  return text;
}
const Unit kMillimetres{1, 1000};
// A number of no unit, as the reader takes it back (to a DOUBLE).
std::string Plain(double x) {
  return Shortest(x, x, [](long double v) { return static_cast<double>(v); });
}
// A length and a curvature in the unit the file is written in (UNIT).
std::string Length(Double metres, Unit u) {
  return Shortest(metres * u.den / u.num, metres, [u](long double x) { return StoreDouble(Metres(x, u)); });
}
std::string Curvature(Double radius, Unit u) {
  return Shortest(1 / (radius * u.den / u.num), radius, [u](long double c) { return RadiusOf(c, u); });
}

bool AllAre(const std::vector<Double>& n, Double x) {
  return std::all_of(n.begin(), n.end(), [x](Double y) { return y == x; });
}

// Whether every index is x as the design file writes it (the dialogue's air
// as a SINGLE, 1.0003f, comes back from a design file as the DOUBLE of its
// 16 digits).
bool AllWrittenAs(const std::vector<Double>& n, Double x) {
  const std::string written = WriteForm(x);
  return std::all_of(n.begin(), n.end(), [&written](Double y) { return WriteForm(y) == written; });
}

// The index of the lens file's air: the dialogue's air (1.0003, as the
// design holds it) when every space of the lens (before it, between its
// elements, after it) that is air or vacuum is the dialogue's air, else 1.
// The lens programs give a glass's index relative to the air around it, and
// a lens's rays depend only on the ratios of its indices, so every index is
// written divided by it.
Double AirOf(const Prescription& p) {
  bool vacuum = false;
  std::optional<Double> air;
  const auto look = [&](const Medium& m) {
    vacuum = vacuum || AllAre(m.index, 1);
    if (!air && !m.index.empty() && AllWrittenAs(m.index, Double(kAirIndex))) air = m.index[0];
  };
  look(p.input);
  for (std::size_t s = 1; s < p.surfaces.size(); s += 2) look(p.surfaces[s].after);
  return air && !vacuum ? *air : 1;
}

// The medium's indices relative to the air, as the lens file holds them: 1
// for the air itself.
std::vector<Double> Relative(const Medium& m, Double air) {
  std::vector<Double> n;
  const bool isAir = air != 1 && AllWrittenAs(m.index, air);
  for (const Double x : m.index) n.push_back(air == 1 ? x : isAir ? 1 : StoreDouble(static_cast<Extended>(x) / air));
  return n;
}

// The glass's index at the wavelength, or nothing where it has none: outside
// its range, or where its formula gives no index (n^2 negative, "Illegal
// function call", as the dialogue's glasses far into the infrared).
std::optional<Double> IndexIfAny(const Glass& glass, Double wavelengthMetres) {
  if (!Covers(glass, wavelengthMetres)) return std::nullopt;
  try {
    return IndexAt(glass, wavelengthMetres);
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

// The medium to give back: its indices at the wavelengths (metres).
struct Target {
  const std::vector<Double>& wavelengths;
  const std::vector<Double>& index;
};

// Whether the glass gives the indices as the design file writes them.
bool GivesBack(const Glass& glass, const Target& t) {
  for (std::size_t w = 0; w < t.index.size(); ++w) {
    const std::optional<Double> at = IndexIfAny(glass, t.wavelengths[w]);
    if (!at || WriteForm(*at) != WriteForm(t.index[w])) return false;
  }
  return true;
}

// The name a catalogue glass is written by, without blanks, when it finds
// that glass again and the glass gives the indices back; empty otherwise. A
// model glass's "nd/vd" is no catalogue glass.
std::string FileNameOf(const std::string& name, const Target& t) {
  std::string written;
  for (const char c : name)
    if (c != ' ') written += c;
  if (written.empty()) return "";
  try {
    const Glass glass = FindGlass(written);
    if (!glass.approximate && GivesBack(glass, t)) return written;
  } catch (const UserError& e) {
    if (e.Kind() != UserErrorKind::Glass) throw;
  }
  return "";
}

// The name of a catalogue glass (the dialogue's three, then the shipped
// ones) whose indices the medium has, empty when there is none.
std::string CatalogueName(const Target& t) {
  for (const std::vector<Glass>* list : {&DialogueGlasses(), &ShippedGlasses()})
    for (const Glass& glass : *list) {
      const std::optional<Double> first = IndexIfAny(glass, t.wavelengths[0]);
      if (!first || std::fabs(*first - t.index[0]) > 1e-9 || !GivesBack(glass, t)) continue;
      if (std::string name = FileNameOf(glass.name, t); !name.empty()) return name;
    }
  return "";
}

// The model glass (ModelGlass, glasses/glass.h) is n = A + B / L^2 with
//   B = (nd - 1) / vd / (1 / LF^2 - 1 / LC^2),  A = nd - B / Ld^2;
// a fit gives A and B, and so nd and vd.
constexpr long double kF = 0.4861327L, kC = 0.6562725L, kD = 0.5875618L;
long double PerSquare(Double metres) {
  const long double um = metres * 1e6L;
  return 1 / (um * um);
}
struct ModelFit {
  double nd = 0, vd = 0;
};
ModelFit FitOf(long double a, long double b) {
  const long double nd = a + b / (kD * kD);
  return {static_cast<double>(nd), static_cast<double>((nd - 1) / (b * (1 / (kF * kF) - 1 / (kC * kC))))};
}

Double ModelIndex(const ModelFit& m, Double wavelength) { return IndexAt(ModelGlass(m.nd, m.vd), wavelength); }

// Whether the model glass gives the indices of the wavelengths asked (by
// place) as the design file writes them.
bool GivesBack(const ModelFit& m, const Target& t, const std::vector<std::size_t>& asked) {
  for (const std::size_t w : asked)
    if (WriteForm(ModelIndex(m, t.wavelengths[w])) != WriteForm(t.index[w])) return false;
  return true;
}

// The nd and vd nearest the fit whose model glass gives the indices asked
// back: first in as few digits as do (the fit through a real glass's
// indices is its own nd and vd), unless the digits would move the
// dispersion the fit holds (`rounding` false); then the doubles next to the
// fit. The fit itself when none near it does.
ModelFit GivingBack(const ModelFit& fit, const Target& t, const std::vector<std::size_t>& asked, bool rounding) {
  char text[32];
  const auto rounded = [&text](double x, int digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    return std::strtod(text, nullptr);
  };
  if (rounding)
    for (int digits = 4; digits <= 17; ++digits) {
      const ModelFit m{rounded(fit.nd, digits), rounded(fit.vd, digits)};
      if (ModelGlassHeld(m.nd, m.vd) && GivesBack(m, t, asked)) return m;
    }
  constexpr double eps = std::numeric_limits<double>::epsilon();
  for (int dn = 0; dn <= 16; ++dn)
    for (const double nd : {fit.nd + dn * eps, fit.nd - dn * eps})
      for (int dv = 0; dv <= 64; ++dv)
        for (const double vd : {fit.vd * (1 + dv * eps), fit.vd * (1 - dv * eps)})
          if (ModelGlassHeld(nd, vd) && GivesBack(ModelFit{nd, vd}, t, asked)) return {nd, vd};
  return fit;
}

// The model glass of the medium: one wavelength, the index exact there with
// the Abbe number of a common crown, 60; two, both exact; three, the
// primary's exact and the difference between the shortest and longest
// wavelengths' that of the design. A medium of one index at every
// wavelength has no dispersion the model can hold: the Abbe number is the
// smallest power of ten that gives the indices back.
ModelFit ModelFor(const Target& t, std::size_t primary) {
  std::size_t lo = 0, hi = 0;
  for (std::size_t w = 0; w < t.index.size(); ++w) {
    if (t.wavelengths[w] < t.wavelengths[lo]) lo = w;
    if (t.wavelengths[w] > t.wavelengths[hi]) hi = w;
  }
  std::vector<std::size_t> all;
  for (std::size_t w = 0; w < t.index.size(); ++w) all.push_back(w);
  const long double perD = 1 / (kD * kD), perFC = 1 / (kF * kF) - 1 / (kC * kC);
  // The fit of nd for an Abbe number, the index at the primary exact.
  const auto withAbbe = [&](long double vd) {
    const long double c = (PerSquare(t.wavelengths[primary]) - perD) / (vd * perFC);
    const long double nd = (t.index[primary] + c) / (1 + c);
    return ModelFit{static_cast<double>(nd), static_cast<double>(vd)};
  };
  if (t.wavelengths[lo] == t.wavelengths[hi]) return GivingBack(withAbbe(60), t, all, true);
  if (t.index[lo] == t.index[hi] && AllAre(t.index, t.index[lo])) {
    for (long double vd = 1e6L; vd <= 1e18L; vd *= 10)
      if (const ModelFit m = withAbbe(vd); GivesBack(m, t, all)) return m;
    return GivingBack(withAbbe(1e18L), t, all, false);
  }
  const long double b = (t.index[lo] - static_cast<long double>(t.index[hi])) /
                        (PerSquare(t.wavelengths[lo]) - PerSquare(t.wavelengths[hi]));
  if (t.index.size() < 3 || primary == lo || primary == hi) {
    // Through the shortest and longest exactly; a third between them moves.
    const std::vector<std::size_t> ends{lo, hi};
    return GivingBack(FitOf(t.index[lo] - b * PerSquare(t.wavelengths[lo]), b), t, ends, true);
  }
  const long double a = t.index[primary] - b * PerSquare(t.wavelengths[primary]);
  // Indices of a model glass (as a table's "nd/vd" gives them) are given
  // back whole by its own nd and vd, which the fit lies next to.
  if (const ModelFit whole = GivingBack(FitOf(a, b), t, all, true); GivesBack(whole, t, all)) return whole;
  return GivingBack(FitOf(a, b), t, {primary}, false);
}

std::string MediumName(long medium) {
  return medium == 0 ? std::string("the medium before surface 1")
                     : "the medium after surface " + std::to_string(medium);
}

// The GLAS line of a medium, none for the air.
std::string GlassLine(const Prescription& p, const Medium& m, long medium, Double air, std::vector<IndexMove>* moves) {
  const std::vector<Double> n = Relative(m, air);
  if (AllAre(n, 1)) return "";
  const Target t{p.wavelengths, n};
  std::string name = m.name.empty() ? "" : FileNameOf(m.name, t);
  if (name.empty()) name = CatalogueName(t);
  if (!name.empty()) return "  GLAS " + name + " 0 0 0 0 0 0 0 0 0 0\n";
  const std::size_t primary = static_cast<std::size_t>(p.settings.primary.value_or(1) - 1);
  const ModelFit fit = ModelFor(t, primary < n.size() ? primary : 0);
  // Indices far from those of glass in light (a wavelength far into the
  // ultraviolet or the infrared) can need a model glass no lens file holds:
  // refused, rather than written as a file that does not read back.
  if (!ModelGlassHeld(fit.nd, fit.vd))
    Refuse(MediumName(medium) + " needs a model glass of nd " + Short(fit.nd) + " and vd " + Short(fit.vd) +
           " to give back its indices, which a lens file does not hold (nd 1 to 4, vd above 0)");
  if (moves)
    for (std::size_t w = 0; w < n.size(); ++w) {
      const Double back = ModelIndex(fit, p.wavelengths[w]);
      if (WriteForm(back) != WriteForm(n[w]))
        moves->push_back(
            {medium, static_cast<long>(w) + 1, static_cast<double>(back - static_cast<long double>(n[w]))});
    }
  return "  GLAS ___BLANK 1 0 " + Plain(fit.nd) + " " + Plain(fit.vd) + " 0 0 0 0 0 0\n";
}

// A surface of the file as it is written.
struct FileSurface {
  Double radius = kFlatRadius;
  long double distance = 0; // metres
  std::string glass;        // the GLAS line, empty for the air
  double conic = 0;
  std::optional<Double> semiDiameter;
  bool stop = false;
};

std::string Text(long number, const FileSurface& s, Unit u) {
  std::string z = "SURF " + std::to_string(number) + "\n";
  if (s.stop) z += "  STOP\n";
  z += "  TYPE STANDARD\n  CURV " + (IsFlat(s.radius) ? std::string("0") : Curvature(s.radius, u)) + "\n";
  if (s.conic != 0) z += "  CONI " + Plain(s.conic) + "\n";
  z += "  DISZ " + Length(StoreDouble(s.distance), u) + "\n" + s.glass;
  if (s.semiDiameter) z += "  DIAM " + Length(*s.semiDiameter, u) + "\n";
  return z;
}

Double RadiusAt(const Prescription& p, long s) { return p.surfaces[static_cast<std::size_t>(s - 1)].radius.values[0]; }
Double DistanceAfter(const Prescription& p, long s) {
  return p.surfaces[static_cast<std::size_t>(s - 1)].distance->values[0];
}
const Medium& MediumAt(const Prescription& p, long slot) {
  return slot == 0 ? p.input : p.surfaces[static_cast<std::size_t>(slot - 1)].after;
}
std::vector<Double> IndicesAt(const Prescription& p, long slot) { return MediumAt(p, slot).index; }

// Where the paraxial image of the object lies behind the last surface, at
// the primary wavelength, by a trace of a ray from the object (from infinity
// parallel to the axis), and the focal length; both 0 where the ray leaves
// with an angle within the rounding (1E-12) of the angle changes that make
// it, as the first-order data tell an afocal system (the residue of that
// rounding is no focal length), or where the image lies beyond any length.
std::pair<long double, long double> Focus(const Prescription& p, std::size_t w) {
  const long last = static_cast<long>(p.surfaces.size());
  const std::optional<Double> object = p.settings.objectDistance;
  long double y = 1, u = 0, changes = 0; // height, reduced angle
  if (object) y = 0, u = 1, y += -*object * u / p.input.index[w];
  long double y0 = 1, u0 = 0; // the ray from infinity, for the focal length
  for (long s = 1; s <= last; ++s) {
    const Double r = RadiusAt(p, s);
    if (!IsFlat(r)) {
      const long double step = (IndicesAt(p, s)[w] - static_cast<long double>(IndicesAt(p, s - 1)[w])) / r;
      u -= y * step;
      u0 -= y0 * step;
      changes += std::fabs(y * step);
    }
    if (s < last) {
      y += u * DistanceAfter(p, s) / IndicesAt(p, s)[w];
      y0 += u0 * DistanceAfter(p, s) / IndicesAt(p, s)[w];
    }
  }
  const long double n = IndicesAt(p, last)[w];
  const long double image = -y / u * n, efl = -1 / u0;
  const bool afocal = std::fabs(u0) <= 1e-12L * changes || !(std::fabs(efl) < 1e300L);
  const bool infinite = std::fabs(u) <= 1e-12L * changes || !(std::fabs(image) < 1e300L);
  return {infinite ? 0 : image, afocal ? 0 : efl};
}

// Whether the first element is the flat element, of the input medium and 0
// thick, that the import makes of a stop in front of the lens.
bool IsFrontStop(const Prescription& p) {
  return IsFlat(RadiusAt(p, 1)) && IsFlat(RadiusAt(p, 2)) && DistanceAfter(p, 1) == 0 &&
         IndicesAt(p, 0) == IndicesAt(p, 1) && IndicesAt(p, 1) == IndicesAt(p, 2);
}

// The lens as the file's surfaces. at[s] is the file surface (from 0) that
// design surface s is; the stop's surface, the object's medium and its
// distance in front of the first file surface.
struct FileLens {
  std::vector<FileSurface> surfaces;
  std::vector<std::size_t> at;
  std::string objectGlass;
  long double lead = 0;
  std::size_t stop = 0;
};

void RefuseUnwritable(const Prescription& p) {
  for (std::size_t w = 0; w < p.wavelengths.size(); ++w)
    if (!(p.wavelengths[w] > 1e-8 && p.wavelengths[w] < 1e-4))
      Refuse("wavelength " + std::to_string(w + 1) + " (" + WriteForm(p.wavelengths[w]) +
             " m) is not one of light: a lens file needs 0.01 to 100 um");
  const LensSettings& set = p.settings;
  if (set.primary && (*set.primary < 1 || *set.primary > static_cast<long>(p.wavelengths.size())))
    Refuse("the primary wavelength " + std::to_string(*set.primary) + " is not one of the lens's " +
           std::to_string(p.wavelengths.size()));
  const long last = static_cast<long>(p.surfaces.size());
  if (set.stop && (set.stop->surface < 1 || set.stop->surface > last))
    Refuse("the stop's surface " + std::to_string(set.stop->surface) + " is not one of the lens's " +
           std::to_string(last) + " surfaces");
}

// Each surface of the design, but two elements spaced 0 in air whose
// touching surfaces have the same radius and conic one surface between
// their glasses; the last followed by the image distance.
FileLens SurfacesOf(const Prescription& p, Double air, long double image, std::vector<IndexMove>* moves) {
  const auto glass = [&](long slot) { return GlassLine(p, MediumAt(p, slot), slot, air, moves); };
  const long last = static_cast<long>(p.surfaces.size());
  FileLens f;
  f.at.assign(static_cast<std::size_t>(last) + 1, 0);
  for (long s = 1; s <= last; ++s) {
    const PrescriptionSurface& ps = p.surfaces[static_cast<std::size_t>(s - 1)];
    const bool merged = s % 2 == 1 && s > 1 && DistanceAfter(p, s - 1) == 0 &&
                        RadiusAt(p, s - 1) == ps.radius.values[0] &&
                        p.surfaces[static_cast<std::size_t>(s - 2)].conic == ps.conic &&
                        AllAre(Relative(MediumAt(p, s - 1), air), 1);
    if (merged) {
      FileSurface& into = f.surfaces.back();
      into.distance = s < last ? DistanceAfter(p, s) : image;
      into.glass = glass(s);
      if (ps.semiDiameter && (!into.semiDiameter || *ps.semiDiameter > *into.semiDiameter))
        into.semiDiameter = ps.semiDiameter;
    } else {
      f.surfaces.push_back(
          {ps.radius.values[0], s < last ? DistanceAfter(p, s) : image, glass(s), ps.conic, ps.semiDiameter, false});
    }
    f.at[static_cast<std::size_t>(s)] = f.surfaces.size() - 1;
  }
  f.objectGlass = glass(0);
  if (p.settings.objectDistance) f.lead = -static_cast<long double>(*p.settings.objectDistance);
  return f;
}

// The stop of the settings: on its surface, or on a flat surface of its own
// in the space where it lies.
void PlaceStopSetting(const Prescription& p, FileLens& f) {
  const StopSetting& stop = *p.settings.stop;
  const long last = static_cast<long>(p.surfaces.size());
  std::vector<long double> z(static_cast<std::size_t>(last) + 1, 0); // each vertex from the first
  for (long s = 2; s <= last; ++s)
    z[static_cast<std::size_t>(s)] = z[static_cast<std::size_t>(s) - 1] + DistanceAfter(p, s - 1);
  const long double zs = z[static_cast<std::size_t>(stop.surface)] + stop.offset;
  long j = 0; // the last surface at or in front of the stop
  for (long s = 1; s <= last; ++s)
    if (z[static_cast<std::size_t>(s)] <= zs) j = s;
  const auto sj = static_cast<std::size_t>(j);
  if (stop.offset == 0) {
    f.stop = f.at[static_cast<std::size_t>(stop.surface)];
  } else if (j > 0 && z[sj] == zs) {
    f.stop = f.at[sj];
  } else if (j == 0) {
    // In front of the lens, in the medium before it.
    f.surfaces.insert(f.surfaces.begin(), FileSurface{kFlatRadius, -zs, f.objectGlass, 0, std::nullopt, false});
    f.lead += zs;
    f.stop = 0;
  } else {
    FileSurface& before = f.surfaces[f.at[sj]];
    const long double rest = before.distance - (zs - z[sj]);
    before.distance = zs - z[sj];
    f.stop = f.at[sj] + 1;
    f.surfaces.insert(f.surfaces.begin() + static_cast<std::ptrdiff_t>(f.stop),
                      FileSurface{kFlatRadius, rest, before.glass, 0, std::nullopt, false});
  }
}

// The stop: that of the settings; without one, on the first surface that
// refracts (or on the flat element of no glass 0 thick that a stop in front
// of the lens is imported as).
void PlaceStop(const Prescription& p, FileLens& f) {
  if (p.settings.stop) {
    PlaceStopSetting(p, f);
  } else if (!IsFrontStop(p)) {
    for (long s = 1; s <= static_cast<long>(p.surfaces.size()); ++s)
      if (IndicesAt(p, s) != IndicesAt(p, s - 1)) {
        f.stop = f.at[static_cast<std::size_t>(s)];
        break;
      }
  }
  // A stop on a surface that refracts nothing in front of every one that
  // does is taken by the import as a flat element of its own: unless the
  // lens has that element, where the surface that refracts lies 0 behind
  // it the stop is put there, the same place.
  const auto refracts = [&f](std::size_t k) {
    return (k == 0 ? f.objectGlass : f.surfaces[k - 1].glass) != f.surfaces[k].glass;
  };
  bool front = !IsFrontStop(p);
  for (std::size_t k = 0; k < f.stop; ++k) front = front && !refracts(k);
  while (front && !refracts(f.stop) && f.surfaces[f.stop].distance == 0 && f.stop + 1 < f.surfaces.size()) ++f.stop;
  f.surfaces[f.stop].stop = true;
}

// The aperture's line; FLOA with the stop's semi-diameter. None given: f/10
// at the primary wavelength, 10 mm for an afocal lens.
std::string ApertureLine(const Prescription& p, FileLens& f, long double efl, Unit u) {
  if (!p.settings.aperture) return "ENPD " + Short((efl != 0 ? std::fabs(efl) / 10 : 0.01L) * u.den / u.num);
  const Double value = p.settings.aperture->value;
  switch (p.settings.aperture->kind) {
  case ApertureSettingKind::EntrancePupilDiameter:
    return "ENPD " + Length(value, u);
  case ApertureSettingKind::FNumber:
    return "FNUM " + Plain(value) + " 0";
  case ApertureSettingKind::NumericalAperture:
    return "OBNA " + Plain(value);
  case ApertureSettingKind::StopDiameter:
    break;
  }
  f.surfaces[f.stop].semiDiameter = StoreDouble(value / 2.0L);
  return "FLOA";
}

// The fields' lines: every field of the settings, else one on axis.
std::string FieldLines(const Prescription& p, Unit u) {
  const std::string waves = std::to_string(p.wavelengths.size());
  const std::optional<FieldSetting>& fields = p.settings.fields;
  if (!fields || fields->values.empty()) return "FTYP 0 0 1 " + waves + " 0 0 0\nXFLN 0\nYFLN 0\nFWGN 1\n";
  const bool angle = fields->kind == FieldSettingKind::Angle;
  std::string x = "XFLN", y = "YFLN", weights = "FWGN";
  for (const Double v : fields->values) {
    x += " 0";
    y += " " + (angle ? Plain(v) : Length(v, u));
    weights += " 1";
  }
  return "FTYP " + std::string(angle ? "0" : "1") + " 0 " + std::to_string(fields->values.size()) + " " + waves +
         " 0 0 0\n" + x + "\n" + y + "\n" + weights + "\n";
}

} // namespace

std::string LensFileOfPrescription(const Prescription& p, const std::string& name, std::vector<IndexMove>* moves) {
  RefuseUnwritable(p);
  const std::size_t primary = static_cast<std::size_t>(p.settings.primary.value_or(1) - 1);
  const auto [image, efl] = Focus(p, primary);
  FileLens f = SurfacesOf(p, AirOf(p), image, moves);
  PlaceStop(p, f);
  // The lens's own unit where a lens file has it (M, CM, MM; metres where
  // the prescription states none), else mm.
  const int power = p.unit ? p.unit->power : 0;
  const char* word = power == 0 ? "M" : power == -2 ? "CM" : "MM";
  const Unit u = power == 0 ? Unit{1, 1} : power == -2 ? Unit{1, 100} : kMillimetres;
  const std::string aperture = ApertureLine(p, f, efl, u);
  std::string z = "MODE SEQ\nNAME " + name + "\nUNIT " + word + " X W X CM MR CPMM\n" + aperture + "\n" +
                  FieldLines(p, u);
  for (std::size_t w = 0; w < p.wavelengths.size(); ++w)
    z += "WAVM " + std::to_string(w + 1) + " " + Shortest(p.wavelengths[w] * 1e6L, p.wavelengths[w], WavelengthOf) +
         " 1\n";
  z += "PWAV " + std::to_string(primary + 1) + "\nSURF 0\n  TYPE STANDARD\n  CURV 0\n  DISZ " +
       (p.settings.objectDistance ? Length(StoreDouble(f.lead), u) : std::string("INFINITY")) + "\n" + f.objectGlass;
  for (std::size_t k = 0; k < f.surfaces.size(); ++k) z += Text(static_cast<long>(k) + 1, f.surfaces[k], u);
  z += "SURF " + std::to_string(f.surfaces.size() + 1) + "\n  TYPE STANDARD\n  CURV 0\n  DISZ 0\n";
  return z;
}

std::string LensFileOfDesign(const Design& d, const std::string& name, std::vector<IndexMove>* moves, long primary) {
  // A count of elements that is not whole (the dialogue takes 1.5) has
  // surfaces and distances no element holds: written, they would be lost.
  if (d.ElementCount != std::floor(d.ElementCount) || d.ElementCount < 1)
    Refuse("the design has " + WriteForm(d.ElementCount) + " elements: a lens file holds a whole number of them");
  Prescription p;
  try {
    p = PrescriptionOf(d);
  } catch (const UserError& e) {
    if (e.Kind() != UserErrorKind::Prescription) throw;
    Refuse(e.what());
  }
  NameMedia(p);
  if (primary != 1) p.settings.primary = primary;
  // The design's own input ray sets the entrance pupil where it has a height.
  if (d.InputRayHeight != 0)
    p.settings.aperture = ApertureSetting{ApertureSettingKind::EntrancePupilDiameter,
                                          StoreDouble(2 * std::fabs(static_cast<Extended>(d.InputRayHeight)))};
  return LensFileOfPrescription(p, name, moves);
}

} // namespace vitraro
