// vitraro trace LENS [--field F] [--pupil PX,PY] [--focus D] [stop, aperture
// and field options] [--wavelength N] [--units U] [--json]
//
// One real ray traced exactly through the lens at the primary wavelength
// (optics/real_rays.h): aimed at the paraxial entrance pupil from the field
// F (a fraction of the full field's angle or height) through the pupil point
// (PX, PY) of the unit disc; surface by surface where it meets the surface,
// its direction after it and its angle of incidence; then its point on the
// image plane and its transverse aberration from the chief ray of the same
// field, with the paraxial ray of the same field and pupil point beside it.
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "analysis/real_setup.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/lens_input.h"
#include "commands/listing.h"
#include "commands/real_rays_input.h"
#include "commands/real_shapes.h"
#include "commands/standard_input.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "text/length_text.h"
#include "text/number_shape.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

struct TraceOptions {
  std::string design, units;
  std::optional<std::string> wavelength, field, pupil, focus;
  bool json = false;
  ApertureOptionTexts aperture;
};

// A plain number by the input rule, or a usage error naming the option.
double Number(const std::string& option, const std::string& text, const std::string& whole) {
  const ParsedAnswer answer = ParseStrictNumber(text, ValueKind::Double);
  if (!answer.accepted)
    throw CLI::ValidationError(option, "\"" + whole + "\" " +
                                           (answer.message.empty() ? "is not a number"
                                                                   : "is too large (" + answer.message + ")"));
  return std::get<Double>(answer.values[0]);
}

double FieldFraction(const std::optional<std::string>& text) {
  if (!text) return 1;
  const double f = Number("--field", *text, *text);
  if (!std::isfinite(f)) throw CLI::ValidationError("--field", "\"" + *text + "\" is not a finite number");
  return f;
}

struct PupilPoint {
  double px = 0, py = 1;
};

PupilPoint PupilOf(const std::optional<std::string>& text) {
  if (!text) return {};
  const std::size_t comma = text->find(',');
  if (comma == std::string::npos || text->find(',', comma + 1) != std::string::npos)
    throw CLI::ValidationError("--pupil", "\"" + *text + "\": two numbers PX,PY are expected, e.g. 0,1");
  const PupilPoint p{Number("--pupil", text->substr(0, comma), *text), Number("--pupil", text->substr(comma + 1), *text)};
  if (!(p.px * p.px + p.py * p.py <= 1))
    throw CLI::ValidationError("--pupil", "\"" + *text + "\" lies outside the pupil: PX² + PY² is at most 1");
  return p;
}

// The image plane as typed: a bare number in the report's unit.
double FocusOf(const std::string& text, const ReportUnit& unit) {
  std::string why;
  const bool bare = unit.power != 0 && ParseStrictNumber(text, ValueKind::Double).accepted;
  const std::optional<Double> x = ReadDoubleLength(bare ? text + unit.word : text, why);
  if (!x || !std::isfinite(*x)) throw CLI::ValidationError("--focus", "\"" + text + "\" " + (x ? "is not finite" : why));
  return *x;
}

// What is listed: the ray, its chief ray, the paraxial rays beside them.
struct Traced {
  double fraction = 1;
  PupilPoint pupil;
  Field field;
  bool fieldGiven = false;
  RealRaySetup setup;
  RealRay start;
  RealTrace ray, chief;
  double imagePlane = 0;
  bool focusGiven = false;
  std::optional<PlanePoint> image, chiefImage;
  // The paraxial ray of the same field and pupil point on the image plane,
  // and the paraxial chief ray there.
  double paraxialX = 0, paraxialY = 0, paraxialChiefY = 0;
  // The paraxial chief ray of this field as a multiple of that of the full
  // field: of the tangent of its angle, or of its height.
  double chiefScale = 0;
  ReportUnit unit;
};

// "the ray (field 1, pupil 0,1)"
std::string RayWords(const Traced& t) {
  return "the ray (field " + Readable(t.fraction) + ", pupil " + Readable(t.pupil.px) + "," + Readable(t.pupil.py) +
         ")";
}

void RefuseFailed(const RealTrace& trace, const std::string& ray) {
  if (trace.fate == RayFate::Missed)
    throw UserError(UserErrorKind::Command, ray + " misses surface " + std::to_string(trace.stoppedAt));
  if (trace.fate == RayFate::TotallyReflected)
    throw UserError(UserErrorKind::Command, ray + " is totally reflected at surface " + std::to_string(trace.stoppedAt));
}

// The paraxial ray after the last surface, at the plane `distance` behind
// it: the height less the distance over the index times the reduced angle.
double ParaxialAt(const Ray& out, double distance, double index) { return out.height - distance * out.angle / index; }

double ChiefScale(const Field& full, const Field& field) {
  if (full.value == 0) return 0;
  if (full.kind == FieldKind::ObjectHeight) return field.value / full.value;
  const double degree = std::acos(-1.0) / 180;
  return std::tan(field.value * degree) / std::tan(full.value * degree);
}

Traced Gather(const TraceOptions& o, const LoadedLens& lens, double fraction, PupilPoint pupil, std::ostream& err) {
  const Design& d = lens.design;
  Traced t;
  t.fraction = fraction;
  t.pupil = pupil;
  t.unit = ReportUnitOf(o.units, lens.unit);
  const ApertureRequest request = ReadApertureOptions(o.aperture, true, lens.Settings(), t.unit);
  if (!request.aperture)
    throw CLI::ValidationError("trace", "the ray needs an aperture: --epd, --fno, --na or --stop-diameter");
  if (fraction != 0 && !request.field)
    throw CLI::ValidationError("--field", "a field of " + Readable(fraction) +
                                              " needs the lens's full field: --field-angle or --field-height");
  const ApertureSetup aperture = CheckApertureRequest(request, d);
  const SurfaceShapes shapes = SurfaceShapesOf(lens);
  RefuseSagBeyondSemiDiameter(d, shapes, t.unit);
  const Single primary = PrimaryOf(o.wavelength, lens);
  t.setup = RealRaySetupOf(d, aperture, primary, shapes);
  for (const std::string& warning : ApertureWarnings(o.aperture, t.setup.primaryRays, d, t.unit)) err << warning;
  t.fieldGiven = t.setup.fullField.has_value();
  const Field full = t.setup.fullField.value_or(
      Field{aperture.objectDistance ? FieldKind::ObjectHeight : FieldKind::Angle, 0});
  t.field = FieldAt(full, fraction);
  if (t.field.kind == FieldKind::Angle && !(std::fabs(t.field.value) < 90))
    throw CLI::ValidationError("--field", Readable(fraction) + " of the full field of " + Readable(full.value) +
                                              "° is " + Readable(t.field.value) + "°, at or beyond 90°");
  if (o.focus) {
    t.imagePlane = FocusOf(*o.focus, t.unit);
    t.focusGiven = true;
  } else if (t.setup.paraxialImage) {
    t.imagePlane = *t.setup.paraxialImage;
  } else {
    throw CLI::ValidationError("--focus", "the paraxial image lies at infinity: give the image plane as --focus D");
  }
  const RealLens& lensAt = t.setup.lenses[t.setup.primary];
  t.start = PupilRay(lensAt, t.setup.aim, t.field, pupil.px, pupil.py);
  t.ray = TraceRealRay(lensAt, t.start, true);
  RefuseFailed(t.ray, RayWords(t));
  // The chief ray, the reference of the aberration, whatever the
  // semi-diameters.
  RealLens unbounded = lensAt;
  for (RealSurface& s : unbounded.surfaces) s.semiDiameter.reset();
  t.chief = TraceRealRay(unbounded, PupilRay(lensAt, t.setup.aim, t.field, 0, 0));
  RefuseFailed(t.chief, "the chief ray (field " + Readable(fraction) + ")");
  if (t.ray.fate == RayFate::Imaged) t.image = PointOnPlane(t.ray.out, t.imagePlane);
  t.chiefImage = PointOnPlane(t.chief.out, t.imagePlane);
  const ParaxialRays& p = t.setup.primaryRays;
  const double marginal = ParaxialAt(p.marginalOut, t.imagePlane, p.imageIndex);
  const double chief = p.chief ? ParaxialAt(p.chiefOut, t.imagePlane, p.imageIndex) : 0.0;
  t.chiefScale = ChiefScale(full, t.field);
  t.paraxialX = pupil.px * marginal;
  t.paraxialY = pupil.py * marginal + t.chiefScale * chief;
  t.paraxialChiefY = t.chiefScale * chief;
  return t;
}

const char* FateWord(RayFate fate) {
  switch (fate) {
  case RayFate::Imaged:
    return "imaged";
  case RayFate::Vignetted:
    return "vignetted";
  case RayFate::Missed:
    return "missed";
  case RayFate::TotallyReflected:
    return "totally reflected";
  }
  return "";
}

// The paraxial marginal and chief heights at the design surface.
const SurfaceRays& ParaxialSurface(const Traced& t, long surface) {
  return t.setup.primaryRays.surfaces.at(static_cast<std::size_t>(surface) - 1);
}

nlohmann::json Json(const std::string& path, const Traced& t) {
  using nlohmann::json;
  const RealLens& lens = t.setup.lenses[t.setup.primary];
  json field = {{"fraction", t.fraction}};
  field[t.field.kind == FieldKind::Angle ? "angle_deg" : "height"] = t.field.value;
  json surfaces = json::array();
  for (const RayAtRealSurface& at : t.ray.path) {
    const SurfaceRays& p = ParaxialSurface(t, at.surface);
    surfaces.push_back({{"surface", at.surface},
                        {"x", at.x},
                        {"y", at.y},
                        {"z", at.z},
                        {"L", at.L},
                        {"M", at.M},
                        {"N", at.N},
                        {"incidence_deg", at.incidenceDegrees},
                        {"paraxial_marginal_height", p.marginal.height},
                        {"paraxial_chief_height", t.setup.primaryRays.chief ? json(p.chief.height) : json(nullptr)}});
  }
  const auto point = [](const std::optional<PlanePoint>& q) { return q ? json{{"x", q->x}, {"y", q->y}} : json(nullptr); };
  json aberration = nullptr;
  if (t.image && t.chiefImage) aberration = {{"ex", t.image->x - t.chiefImage->x}, {"ey", t.image->y - t.chiefImage->y}};
  return {{"design", path},
          {"wavelength", lens.wavelengthNumber},
          {"wavelength_m", lens.wavelengthMetres},
          {"field", field},
          {"pupil", {{"px", t.pupil.px}, {"py", t.pupil.py}}},
          {"aim",
           {{"entrance_pupil_distance", t.setup.aim.entrancePupilDistance},
            {"entrance_pupil_radius", t.setup.aim.entrancePupilRadius},
            {"object_distance", JsonOrNull(t.setup.aim.objectDistance)}}},
          {"start", {{"x", t.start.x}, {"y", t.start.y}, {"z", t.start.z}, {"L", t.start.L}, {"M", t.start.M}, {"N", t.start.N}}},
          {"surfaces", surfaces},
          {"fate", FateWord(t.ray.fate)},
          {"vignetted_at", t.ray.fate == RayFate::Vignetted ? json(t.ray.stoppedAt) : json(nullptr)},
          {"image_plane", {{"distance", t.imagePlane}, {"focus", t.focusGiven ? "given" : "paraxial"}}},
          {"image", point(t.image)},
          {"chief_ray", point(t.chiefImage)},
          {"transverse_aberration", aberration},
          {"paraxial", {{"x", t.paraxialX}, {"y", t.paraxialY}, {"chief_y", t.paraxialChiefY}}}};
}

// An exact 0 without its sign.
double Unsigned(double x) { return x == 0 ? 0.0 : x; }

// A number in a column: a length in the unit to 5 significant digits in 12
// columns, a direction cosine to 6 decimals in 10, an angle to 3 decimals
// in 8; an exact 0 without its sign.
std::string Cell(const char* format, double x) {
  char text[40];
  std::snprintf(text, sizeof text, format, x == 0 ? 0.0 : x);
  return text;
}
std::string LengthCell(double metres, const ReportUnit& unit) { return Cell("%12.5g", InUnit(metres, unit)); }

// The lens, the ray's field, pupil point and wavelength, how it is aimed,
// and where it starts.
std::string RayStartText(const std::string& shown, const Traced& t) {
  const RealLens& lens = t.setup.lenses[t.setup.primary];
  const ReportUnit& u = t.unit;
  const auto length = [&u](double x) { return ReadableLength(Unsigned(x), u); };
  std::string text = "Lens " + shown + "\n";
  const std::string field = t.field.kind == FieldKind::Angle ? Readable(t.field.value) + " deg"
                                                             : "object height " + length(t.field.value);
  text += Wrapped("Real ray of field " + Readable(t.fraction) + " (" + field + (t.fieldGiven ? "" : ", no field given") +
                      "), pupil " + Readable(t.pupil.px) + "," + Readable(t.pupil.py) + ", at wavelength " +
                      DigitText(lens.wavelengthNumber) + " (" + WavelengthNanometres(lens.wavelengthMetres, 7) +
                      " nm), the primary",
                  kListingColumns, 2) +
          "\n";
  text += Wrapped("Aimed at the paraxial entrance pupil, " + length(t.setup.aim.entrancePupilDistance) +
                      " from the first vertex, radius " + length(t.setup.aim.entrancePupilRadius) +
                      (t.setup.aim.objectDistance ? ", from the object point " + length(*t.setup.aim.objectDistance) +
                                                        " from the first vertex"
                                                  : ", from an object at infinity"),
                  kListingColumns, 2) +
          "\n";
  text += "Starts at x " + length(t.start.x) + ", y " + length(t.start.y) + ", z " + length(t.start.z) + "\n";
  text += "  in the direction L " + Readable(Unsigned(t.start.L), 7) + ", M " + Readable(Unsigned(t.start.M), 7) +
          ", N " + Readable(Unsigned(t.start.N), 7) + "\n";
  return text;
}

// The real ray at each surface: where it meets it, its direction after it
// and its angle of incidence.
void RealSurfacesText(std::string& text, const Traced& t) {
  const ReportUnit& u = t.unit;
  text += "\nAt each surface, " + u.word +
          ": where the ray meets it (x, y, z from its vertex), its\n"
          "direction after it (L, M, N) and the angle of incidence in degrees.\n";
  text += "Surf" + RightAligned("x", 12) + RightAligned("y", 12) + RightAligned("z", 12) + RightAligned("L", 10) +
          RightAligned("M", 10) + RightAligned("N", 10) + RightAligned("Incid.", 8) + "\n";
  for (const RayAtRealSurface& at : t.ray.path)
    text += RightAligned(std::to_string(at.surface), 4) + LengthCell(at.x, u) + LengthCell(at.y, u) +
            LengthCell(at.z, u) + Cell("%10.6f", at.L) + Cell("%10.6f", at.M) + Cell("%10.6f", at.N) +
            Cell("%8.3f", at.incidenceDegrees) + "\n";
}

// The paraxial marginal and chief heights at the vertices, and the paraxial
// ray of the field and pupil point beside the real ray.
void ParaxialHeightsText(std::string& text, const Traced& t) {
  const ReportUnit& u = t.unit;
  text += "\n" +
          Wrapped("Paraxial heights at the vertices, " + u.word +
                      ": the marginal ray y and the full field's chief ray ybar; the paraxial ray of this field "
                      "and pupil point, PY y + s ybar and PX y (s = " +
                      Readable(t.chiefScale, 7) +
                      ": the tangent of the field's angle over the full field's, or the ratio of heights), beside "
                      "the real ray.",
                  kListingColumns) +
          "\n";
  text += "Surf" + RightAligned("marginal", 12) + RightAligned("chief", 12) + RightAligned("paraxial y", 12) +
          RightAligned("real y", 12) + RightAligned("paraxial x", 12) + RightAligned("real x", 12) + "\n";
  for (const RayAtRealSurface& at : t.ray.path) {
    const SurfaceRays& p = ParaxialSurface(t, at.surface);
    const double chief = t.setup.primaryRays.chief ? p.chief.height : 0.0;
    text += RightAligned(std::to_string(at.surface), 4) + LengthCell(p.marginal.height, u) + LengthCell(chief, u) +
            LengthCell(t.pupil.py * p.marginal.height + t.chiefScale * chief, u) + LengthCell(at.y, u) +
            LengthCell(t.pupil.px * p.marginal.height, u) + LengthCell(at.x, u) + "\n";
  }
}

// Where a vignetted ray is stopped: the surface, its height there and the
// semi-diameter it passes.
void VignettedText(std::string& text, const Traced& t) {
  const RealLens& lens = t.setup.lenses[t.setup.primary];
  const ReportUnit& u = t.unit;
  const auto length = [&u](double x) { return ReadableLength(Unsigned(x), u); };
  const RayAtRealSurface& at = t.ray.path.back();
  const RealSurface* surface = nullptr;
  for (const RealSurface& s : lens.surfaces)
    if (s.surface == at.surface) surface = &s;
  text += Wrapped("The ray is vignetted at surface " + std::to_string(at.surface) + ": it meets it at a height of " +
                      length(std::hypot(at.x, at.y)) + ", outside its semi-diameter " +
                      length(surface && surface->semiDiameter ? *surface->semiDiameter : 0.0) +
                      ", and reaches no image.",
                  kListingColumns) +
          "\n";
}

// The image plane and the ray's and the chief ray's points on it, real and
// paraxial, and the transverse aberration.
void ImagePointsText(std::string& text, const Traced& t) {
  const ReportUnit& u = t.unit;
  const auto length = [&u](double x) { return ReadableLength(Unsigned(x), u); };
  text += Wrapped("Image plane " + length(t.imagePlane) + " behind the last vertex" +
                      (t.focusGiven ? " (--focus)" : " (the paraxial image)") +
                      "; the transverse aberration is the ray's point less the chief ray's.",
                  kListingColumns) +
          "\n";
  const auto point = [&](double x, double y) { return "x " + Readable(Unsigned(InUnit(x, u))) + ", y " + length(y); };
  ListingLine(text, "Ray", point(t.image->x, t.image->y));
  ListingLine(text, "  paraxial", point(t.paraxialX, t.paraxialY));
  ListingLine(text, "Chief ray", "y " + length(Unsigned(t.chiefImage->y)));
  ListingLine(text, "  paraxial", "y " + length(Unsigned(t.paraxialChiefY)));
  ListingLine(text, "Transverse aberration",
              "ex " + Readable(Unsigned(InUnit(t.image->x - t.chiefImage->x, u)), 7) + ", ey " +
                  Readable(Unsigned(InUnit(t.image->y - t.chiefImage->y, u)), 7) + " " + u.word);
}

std::string Text(const std::string& shown, const Traced& t) {
  std::string text = RayStartText(shown, t);
  RealSurfacesText(text, t);
  ParaxialHeightsText(text, t);
  text += "\n";
  if (t.ray.fate == RayFate::Vignetted) {
    VignettedText(text, t);
    return text;
  }
  ImagePointsText(text, t);
  return text;
}

int RunTraceCommand(const TraceOptions& o, CommandStreams streams) {
  CheckCommandFiles({{"LENS", "lens", o.design}}, {});
  // What the options say is read before the lens, so that what cannot be
  // read is said first.
  const double fraction = FieldFraction(o.field);
  const PupilPoint pupil = PupilOf(o.pupil);
  CheckApertureOptionTexts(o.aperture);
  const LoadedLens lens = LoadLensForCommand(o.design, *streams.in);
  SayWarnings(lens, streams.err);
  const Traced t = Gather(o, lens, fraction, pupil, streams.err);
  streams.out << (o.json ? JsonText(Json(o.design, t))
                         : Text(IsStandardInput(o.design) ? "(" + std::string(kStandardInputName) + ")" : o.design, t));
  streams.out.flush();
  return kCommandDone;
}

} // namespace

void AddTraceCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("trace", "One real ray traced exactly through the lens, surface by surface");
  sub->footer("The ray is aimed at the paraxial entrance pupil of the primary wavelength. The ray needs an "
              "aperture, and a field unless --field is 0.");
  auto o = std::make_shared<TraceOptions>();
  sub->add_option("LENS", o->design,
                  "the lens: a design file, a JSON or CSV prescription or a lens file ('-': read it from standard "
                  "input)")
      ->required();
  sub->add_option("--field", o->field, "the field as a fraction of the full field's angle or height (default 1)")
      ->type_name("F");
  sub->add_option("--pupil", o->pupil, "the point of the entrance pupil, in the unit disc (default 0,1: its top)")
      ->type_name("PX,PY");
  sub->add_option("--focus", o->focus,
                  "the image plane at D behind the last vertex (default the paraxial image of the primary)")
      ->type_name("D");
  AddApertureOptions(*sub, o->aperture);
  AddUnitsOption(*sub, o->units, "; the JSON stays in metres");
  AddWavelengthOption(*sub, o->wavelength, "the ray is traced there and an f-number's pupil set there");
  sub->add_flag("--json", o->json, "print one JSON object instead of the listing");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunTraceCommand(*o, streams); }; });
}

} // namespace vitraro
