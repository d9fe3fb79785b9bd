#include "prescription/lens_file_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "model/flat.h"
#include "model/run_time_error.h"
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
std::string Millimetres(long double metres) { return Short(metres * 1000) + "mm"; }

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
  const bool glassAfter = !after.air && !last;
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
  const long double value = f.apertureValue;
  const std::string none = ", which no option takes: give --epd, --fno, --na or --stop-diameter";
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
      set.aperture =
          ApertureSetting{ApertureSettingKind::StopDiameter, StoreDouble(Metres(2.0L * stop->semiDiameter, u))};
    else if (stop)
      notes.push_back("the stop's semi-diameter is " + Short(stop->semiDiameter) + none);
    break;
  }
  case LensFileAperture::None:
    break;
  }
  if (f.field > 0) {
    if (f.fieldKind == LensFileField::Angle && f.field < 90) {
      set.fields = FieldSetting{FieldSettingKind::Angle, {}};
      for (const double angle : f.fields) set.fields->values.push_back(angle);
    } else if (f.fieldKind == LensFileField::Angle) {
      notes.push_back("the field angle is " + Short(f.field) +
                      " degrees, which no option takes: --field-angle is below 90");
    } else if (f.fieldKind == LensFileField::ObjectHeight) {
      set.fields = FieldSetting{FieldSettingKind::Height, {}};
      for (const double height : f.fields) set.fields->values.push_back(StoreDouble(Metres(height, u)));
    } else {
      notes.push_back("the field is an image height of " + Short(f.field) + " " + f.unit +
                      ", which no option gives: use --field-angle or --field-height");
    }
  }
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
      options.push_back("--fno " + Short(value));
      break;
    case ApertureSettingKind::NumericalAperture:
      options.push_back("--na " + Short(value));
      break;
    case ApertureSettingKind::StopDiameter:
      options.push_back("--stop-diameter " + Millimetres(value));
      break;
    }
  }
  if (set.fields) {
    const Double full = *std::max_element(set.fields->values.begin(), set.fields->values.end());
    options.push_back(set.fields->kind == FieldSettingKind::Angle ? "--field-angle " + Short(full)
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
    if (j + 1 < l.radius.size()) {
      // A distance the file's extended reading holds but a DOUBLE does not.
      if (!(std::fabs(l.distance[j]) <= std::numeric_limits<Double>::max()))
        Refuse("surface " + std::to_string(l.fileSurface[j]) + ": its DISZ is beyond the largest number a length "
               "can have");
      s.distance = Samples{{StoreDouble(l.distance[j])}};
    }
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
  in.prescription.settings = SettingsOf(file, l, wavelengths, in.notes);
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
template <typename Back>
std::string Shortest(long double value, Double target, Back back) {
  char text[48];
  for (int digits = 1; digits <= 21; ++digits) {
    std::snprintf(text, sizeof text, "%.*LG", digits, value);
    if (back(std::strtold(text, nullptr)) == target) return text;
  }
  std::snprintf(text, sizeof text, "%.21LE", value);
  return text;
}
const Unit kMillimetres{1, 1000};
std::string Length(Double metres) {
  return Shortest(metres * 1000.0L, metres, [](long double mm) { return StoreDouble(Metres(mm, kMillimetres)); });
}
std::string Curvature(Double radius) {
  return Shortest(1 / (radius * 1000.0L), radius, [](long double c) { return RadiusOf(c, kMillimetres); });
}

std::vector<Double> IndicesOf(const Design& d, long medium) {
  std::vector<Double> n;
  for (long w = 1; w <= static_cast<long>(d.WavelengthCount); ++w) n.push_back(d.RefractiveIndex(medium, w));
  return n;
}

bool IsAir(const std::vector<Double>& n) {
  return std::all_of(n.begin(), n.end(), [](Double x) { return x == 1 || x == Double(kAirIndex); });
}

// The nd and vd of the two-term model glass through the indices at the two
// wavelengths farthest apart (one wavelength: no dispersion known, the
// index taken as nd with the Abbe number of a common crown, 60).
std::pair<double, double> ModelOf(const Design& d, const std::vector<Double>& n) {
  std::size_t a = 0, b = 0;
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (d.Wavelength(static_cast<long>(i) + 1) < d.Wavelength(static_cast<long>(a) + 1)) a = i;
    if (d.Wavelength(static_cast<long>(i) + 1) > d.Wavelength(static_cast<long>(b) + 1)) b = i;
  }
  const long double la = d.Wavelength(static_cast<long>(a) + 1) * 1e6L,
                    lb = d.Wavelength(static_cast<long>(b) + 1) * 1e6L;
  const long double lf = 0.4861327L, lc = 0.6562725L, ld = 0.5875618L;
  if (a == b || n[a] == n[b]) return {n[a], 60.0};
  const long double slope = (n[a] - static_cast<long double>(n[b])) / (1 / (la * la) - 1 / (lb * lb));
  const long double nd = n[a] + slope * (1 / (ld * ld) - 1 / (la * la));
  return {static_cast<double>(nd), static_cast<double>((nd - 1) / (slope * (1 / (lf * lf) - 1 / (lc * lc))))};
}

// Whether the model glass gives the indices as the design file writes them.
bool GivesBack(const Design& d, double nd, double vd, const std::vector<Double>& n) {
  const Glass glass = ModelGlass(nd, vd);
  for (std::size_t w = 0; w < n.size(); ++w)
    if (WriteForm(IndexAt(glass, d.Wavelength(static_cast<long>(w) + 1))) != WriteForm(n[w])) return false;
  return true;
}

// The nd and vd nearest the fit whose model glass gives the design's indices
// back, the fit itself when none near it does.
std::pair<double, double> GivingBack(const Design& d, const std::vector<Double>& n) {
  const auto [nd, vd] = ModelOf(d, n);
  char text[32];
  const auto rounded = [&text](double x, int digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    return std::strtod(text, nullptr);
  };
  for (int digits = 4; digits <= 17; ++digits)
    if (GivesBack(d, rounded(nd, digits), rounded(vd, digits), n)) return {rounded(nd, digits), rounded(vd, digits)};
  for (int dn = 0; dn <= 8; ++dn)
    for (const double ndTry :
         {nd + dn * std::numeric_limits<double>::epsilon(), nd - dn * std::numeric_limits<double>::epsilon()})
      for (int dv = 0; dv <= 64; ++dv)
        for (const double vdTry : {vd * (1 + dv * std::numeric_limits<double>::epsilon()),
                                   vd * (1 - dv * std::numeric_limits<double>::epsilon())})
          if (GivesBack(d, ndTry, vdTry, n)) return {ndTry, vdTry};
  return {nd, vd};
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

// Whether the glass gives the indices as the design file writes them.
bool GivesBack(const Design& d, const Glass& glass, const std::vector<Double>& n) {
  for (std::size_t w = 0; w < n.size(); ++w) {
    const std::optional<Double> at = IndexIfAny(glass, d.Wavelength(static_cast<long>(w) + 1));
    if (!at || WriteForm(*at) != WriteForm(n[w])) return false;
  }
  return true;
}

// The name of a catalogue glass (the dialogue's three, then the shipped
// ones) whose indices the medium has, as the name is written without blanks
// and finds that glass again; empty when there is none.
std::string CatalogueName(const Design& d, const std::vector<Double>& n) {
  for (const std::vector<Glass>* list : {&DialogueGlasses(), &ShippedGlasses()})
    for (const Glass& glass : *list) {
      const std::optional<Double> first = IndexIfAny(glass, d.Wavelength(1));
      if (!first || std::fabs(*first - n[0]) > 1e-9 || !GivesBack(d, glass, n)) continue;
      std::string name;
      for (const char c : glass.name)
        if (c != ' ') name += c;
      try {
        if (GivesBack(d, FindGlass(name), n)) return name;
      } catch (const UserError& e) {
        if (e.Kind() != UserErrorKind::Glass) throw;
      }
    }
  return "";
}

std::string GlassLine(const Design& d, long medium) {
  const std::vector<Double> n = IndicesOf(d, medium);
  if (IsAir(n)) return "";
  if (const std::string name = CatalogueName(d, n); !name.empty()) return "  GLAS " + name + " 0 0 0 0 0 0 0 0 0 0\n";
  const auto [nd, vd] = GivingBack(d, n);
  // Indices far from those of glass in light (a wavelength far into the
  // ultraviolet or the infrared) can need a model glass no lens file holds:
  // refused, rather than written as a file that does not read back.
  if (!ModelGlassHeld(nd, vd))
    Refuse((medium == 0 ? std::string("the medium before surface 1") : "the medium after surface " + std::to_string(medium)) +
           " needs a model glass of nd " + Short(nd) +
           " and vd " + Short(vd) + " to give back its indices, which a lens file does not hold (nd 1 to 4, vd above 0)");
  char text[96];
  std::snprintf(text, sizeof text, "  GLAS ___BLANK 1 0 %.17g %.17g 0 0 0 0 0 0\n", nd, vd);
  return text;
}

std::string Surface(long number, bool stop, Double radius, long double distanceMetres, const std::string& glass) {
  std::string s = "SURF " + std::to_string(number) + "\n";
  if (stop) s += "  STOP\n";
  s += "  TYPE STANDARD\n  CURV " + (IsFlat(radius) ? std::string("0") : Curvature(radius)) + "\n";
  s += "  DISZ " + Length(StoreDouble(distanceMetres)) + "\n" + glass;
  return s;
}

// The back focal distance at the first wavelength by a paraxial trace of a
// ray parallel to the axis, and the focal length; both 0 for an afocal lens,
// whose ray leaves with an angle within the rounding (1E-12) of the angle
// changes that make it, as the first-order data tell an afocal system: the
// residue of that rounding is no focal length.
std::pair<long double, long double> Focus(const Design& d) {
  long double y = 1, u = 0; // height, reduced angle
  long double changes = 0;  // the sum of the angle changes' magnitudes
  const long last = static_cast<long>(d.SurfaceCount);
  for (long s = 1; s <= last; ++s) {
    const Double r = d.CurvatureSamples(s, 0);
    if (!IsFlat(r)) {
      const long double change = y * (d.RefractiveIndex(s, 1) - static_cast<long double>(d.RefractiveIndex(s - 1, 1))) / r;
      u -= change;
      changes += std::fabs(change);
    }
    if (s < last) y += u * d.DistanceSamples(s, 0) / d.RefractiveIndex(s, 1);
  }
  if (std::fabs(u) <= 1e-12L * changes) return {0, 0};
  return {-y / u * d.RefractiveIndex(last, 1), -1 / u};
}

// Whether the first element is the flat element, of the input medium and 0
// thick, that the import makes of a stop in front of the lens.
bool IsFrontStop(const Design& d) {
  return IsFlat(d.CurvatureSamples(1, 0)) && IsFlat(d.CurvatureSamples(2, 0)) && d.DistanceSamples(1, 0) == 0 &&
         IndicesOf(d, 0) == IndicesOf(d, 1) && IndicesOf(d, 1) == IndicesOf(d, 2);
}

} // namespace

std::string LensFileOfDesign(const Design& d, const std::string& name) {
  // A count of elements that is not whole (the dialogue takes 1.5) has
  // surfaces and distances no element holds: written, they would be lost.
  if (d.ElementCount != std::floor(d.ElementCount) || d.ElementCount < 1)
    Refuse("the design has " + WriteForm(d.ElementCount) + " elements: a lens file holds a whole number of them");
  for (long w = 1; w <= static_cast<long>(d.WavelengthCount); ++w)
    if (!(d.Wavelength(w) > 1e-8 && d.Wavelength(w) < 1e-4))
      Refuse("wavelength " + std::to_string(w) + " (" + WriteForm(d.Wavelength(w)) +
             " m) is not one of light: a lens file needs 0.01 to 100 um");
  const auto [bfd, efl] = Focus(d);
  const long double epd = d.InputRayHeight != 0 ? 2 * std::fabs(static_cast<long double>(d.InputRayHeight))
                          : efl != 0            ? std::fabs(efl) / 10
                                                : 0.01L;
  std::string z = "MODE SEQ\nNAME " + name + "\nUNIT MM X W X CM MR CPMM\nENPD " + Short(epd * 1000) + "\nFTYP 0 0 1 " +
                  std::to_string(static_cast<long>(d.WavelengthCount)) + " 0 0 0\nXFLN 0\nYFLN 0\nFWGN 1\n";
  for (long w = 1; w <= static_cast<long>(d.WavelengthCount); ++w)
    z += "WAVM " + std::to_string(w) + " " + Shortest(d.Wavelength(w) * 1e6L, d.Wavelength(w), WavelengthOf) + " 1\n";
  z += "PWAV 1\nSURF 0\n  TYPE STANDARD\n  CURV 0\n  DISZ INFINITY\n" + GlassLine(d, 0);
  const long n = static_cast<long>(d.ElementCount);
  long k = 0;
  // The stop on the first surface that refracts, or on the flat element of
  // no glass 0 thick that a stop in front of the lens is imported as.
  bool stop = IsFrontStop(d);
  const auto refracts = [&d, &stop](long before, long after) {
    const bool here = !stop && IndicesOf(d, before) != IndicesOf(d, after);
    stop = stop || here;
    return here;
  };
  bool merged = false; // the front face of this element was written with the one before
  for (long e = 1; e <= n; ++e) {
    const Double front = d.CurvatureSamples(2 * e - 1, 0), back = d.CurvatureSamples(2 * e, 0);
    if (!merged)
      z += Surface(++k, refracts(2 * e - 2, 2 * e - 1) || (e == 1 && IsFrontStop(d)), front,
                   d.DistanceSamples(2 * e - 1, 0), GlassLine(d, 2 * e - 1));
    merged = e < n && d.DistanceSamples(2 * e, 0) == 0 && d.CurvatureSamples(2 * e + 1, 0) == back &&
             IsAir(IndicesOf(d, 2 * e));
    if (merged)
      z += Surface(++k, refracts(2 * e - 1, 2 * e + 1), back, d.DistanceSamples(2 * e + 1, 0), GlassLine(d, 2 * e + 1));
    else
      z += Surface(++k, refracts(2 * e - 1, 2 * e), back, e < n ? d.DistanceSamples(2 * e, 0) : bfd,
                   GlassLine(d, 2 * e));
  }
  z += "SURF " + std::to_string(k + 1) + "\n  TYPE STANDARD\n  CURV 0\n  DISZ 0\n";
  return z;
}

} // namespace vitraro
