// vitraro spot LENS [stop, aperture and field options] [--wavelength N]
// [--fields F,F,...] [--rings N | --grid N] [--focus paraxial|best|D]
// [--threads N] [--units U] [--json]
//
// The spot diagram of the lens from the exact trace of real rays: at each
// field and wavelength the rays of a pattern over the entrance pupil on the
// image plane, their centroid from the primary's chief ray, their RMS radius
// about it and about the chief ray, their largest radius; per field the
// polychromatic RMS; the Airy radius at the primary.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "analysis/real_setup.h"
#include "analysis/spot.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/lens_input.h"
#include "commands/listing.h"
#include "commands/numbers_out.h"
#include "commands/picture_output.h"
#include "commands/real_rays_input.h"
#include "commands/real_shapes.h"
#include "commands/text_output.h"
#include "commands/standard_input.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "model/user_error.h"
#include "pictures/spot_picture.h"
#include "text/answer.h"
#include "text/length_text.h"
#include "text/number_shape.h"

namespace vitraro {

namespace {

// The command line as typed. The optionals tell an option left out from one given, since the
// defaults depend on it: without --fields the lens's own fields may serve, without --rings 6 rings
// do. The focus stays text until the lens is loaded, because a bare number in it is read in the
// report's unit, which takes the lens's unit into account.
struct SpotOptions {
  std::string design;
  std::optional<std::string> wavelength, fields, focus, output;
  std::optional<int> rings, grid, width;
  std::optional<unsigned> threads;
  bool json = false, chart = false;
  std::string units;
  ApertureOptionTexts aperture;
};

// Both limits are enforced by the CLI::Range checks in AddSpotCommand; Gather passes the numbers
// on without checking them again.
constexpr int kMostRings = 1000;
// At 2000 the square has 4,000,000 points before it is clipped to the disc, and the pattern serves
// every field and wavelength, so a higher limit multiplies the tracing work accordingly.
constexpr int kMostGrid = 2000;

// Throws the refusal of an option's text as CLI11 words it, for example --fields: "2" is not a
// fraction of the full field from 0 to 1. Callers count on it not returning: Number reads the
// parsed value and Focus dereferences its distance right after the check.
[[noreturn]] void Refuse(const std::string& option, const std::string& text, const std::string& why) {
  throw CLI::ValidationError(option, "\"" + text + "\" " + why);
}

// The value is fetched as a Double because ValueKind::Double was asked for; the two must change
// together, or std::get throws.
double Number(const std::string& option, const std::string& text) {
  const ParsedAnswer answer = ParseStrictNumber(text, ValueKind::Double);
  if (!answer.accepted) Refuse(option, text, "is not a number");
  return std::get<Double>(answer.values[0]);
}

// --fields: fractions of the full field from 0 to 1, separated by commas.
std::vector<double> Fractions(const std::string& text) {
  std::vector<double> fractions;
  std::size_t start = 0;
  // Each pass takes the text up to the next comma, and the pass that finds none is the last.
  // "0,0.7,1" gives "0" with start 0, "0.7" with start 2 and "1" with start 6. An empty item, as
  // in "0,,1" or after a trailing comma, is not skipped but goes to Number like the others.
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const double f = Number("--fields", item);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(f >= 0 && f <= 1)) Refuse("--fields", item, "is not a fraction of the full field from 0 to 1");
    fractions.push_back(f);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fractions;
}

// --focus: paraxial, best, or a distance from the last vertex (a bare
// number in the report's unit).
FocusRequest Focus(const std::optional<std::string>& text, const ReportUnit& unit) {
  // A default-constructed request stands for the paraxial image, so leaving --focus out and typing
  // paraxial give the same result.
  if (!text || *text == "paraxial") return {};
  if (*text == "best") return {FocusKind::Best, 0};
  std::string why;
  // A plain number gets the report unit's word appended before it is read: with a report in mm, 50
  // is read as 50mm. A text that is not a plain number, such as one with its own unit, is passed
  // on untouched, as is everything when the unit's power is 0.
  const bool bare = unit.power != 0 && ParseStrictNumber(*text, ValueKind::Double).accepted;
  const std::optional<Double> d = ReadDoubleLength(bare ? *text + unit.word : *text, why);
  if (!d) Refuse("--focus", *text, why + " (give paraxial, best or a distance from the last vertex)");
  return {FocusKind::Distance, *d};
}

// Translates the kind used in the lens's settings into the kind the trace uses. Whatever is not an
// angle becomes an object height, so a new kind of setting needs its own case here.
Field FieldOf(FieldSettingKind kind, Double value) {
  return {kind == FieldSettingKind::Angle ? FieldKind::Angle : FieldKind::ObjectHeight, value};
}

// The fields of the spot: --fields of the full field; else the file's own
// fields when the command line gives no field; else 0, 0.7 and 1 of the
// full field; on the axis alone without a field.
std::vector<Field> SpotFields(const SpotOptions& o, const LoadedLens& lens, const RealRaySetup& setup) {
  const LensSettings settings = lens.Settings();
  // A field angle or height typed on the command line sets the lens's own list aside even without
  // --fields; the spots are then at 0, 0.7 and 1 of the full field.
  const bool typedField = o.aperture.fieldAngle || o.aperture.fieldHeight;
  std::vector<Field> fields;
  if (!o.fields && !typedField && settings.fields && !settings.fields->values.empty()) {
    for (Double v : settings.fields->values) fields.push_back(FieldOf(settings.fields->kind, v));
    return fields;
  }
  const std::vector<double> fractions = o.fields ? Fractions(*o.fields) : std::vector<double>{0, 0.7, 1};
  // Without a full field there is nothing to take a fraction of. The default fractions are dropped
  // silently, but a typed one other than 0 is refused, since the user asked for a field off the
  // axis.
  if (!setup.fullField) {
    for (double f : fractions)
      if (o.fields && f != 0)
        throw CLI::ValidationError("--fields", "a fraction of the full field needs a field: --field-angle or "
                                               "--field-height, or the lens's fields");
    // One field on the axis, however many zeros --fields lists.
    return {Field{}};
  }
  // With a full field of 10 degrees the default fractions give 0, 7 and 10 degrees.
  for (double f : fractions) fields.push_back(FieldAt(*setup.fullField, f));
  return fields;
}

// What Json, Text and PictureOf work from, so that the three outputs show the same numbers.
// Lengths are kept in metres; unit only says how the words show them. An empty airy means that the
// image is at infinity.
struct SpotReport {
  Spot spot;
  std::optional<double> airy;
  std::vector<PupilPoint> pupil;
  std::string pattern; // in words
  double primaryMetres = 0;
  std::optional<double> workingFNumber;
  ReportUnit unit;
};

// Turns the options and the loaded lens into the traced spots. The order matters: the unit comes
// first because the aperture, the focus and the messages use it; the aperture, the primary
// wavelength and the surface shapes must be known before the ray setup, and the setup before the
// fields, which may be fractions of its full field. Refusals are thrown; warnings go to err.
SpotReport Gather(const SpotOptions& o, const LoadedLens& lens, std::ostream& err) {
  const Design& d = lens.design;
  SpotReport r;
  r.unit = ReportUnitOf(o.units, lens.unit);
  const ApertureRequest request = ReadApertureOptions(o.aperture, true, lens.Settings(), r.unit);
  if (!request.aperture)
    throw CLI::ValidationError("spot", "the rays need an aperture: --epd, --fno, --na or --stop-diameter");
  const FocusRequest focus = Focus(o.focus, r.unit);
  const ApertureSetup aperture = CheckApertureRequest(request, d);
  const Single primary = PrimaryOf(o.wavelength, lens);
  // The same shapes go to the check of the semi-diameters and to the ray setup, so what is checked
  // is what is traced.
  const SurfaceShapes shapes = SurfaceShapesOf(lens);
  RefuseSagBeyondSemiDiameter(d, shapes, r.unit);
  const RealRaySetup setup = RealRaySetupOf(d, aperture, primary, shapes);
  // The warnings need the primary's rays, hence their place after the setup; they go to err so
  // that JSON or a picture on standard output stays whole.
  for (const std::string& warning : ApertureWarnings(o.aperture, setup.primaryRays, d, r.unit)) err << warning;
  // RunSpotCommand has already refused --rings together with --grid, so choosing the grid here
  // overrides no typed option.
  if (o.grid) {
    r.pupil = GridPattern(*o.grid);
    r.pattern = "square grid of " + std::to_string(*o.grid) + " by " + std::to_string(*o.grid) +
                " clipped to the disc";
  } else {
    const int rings = o.rings.value_or(6);
    r.pupil = HexapolarPattern(rings);
    r.pattern = "hexapolar, " + std::to_string(rings) + (rings == 1 ? " ring" : " rings");
  }
  // hardware_concurrency may return 0 when the number of cores is unknown; the max keeps at least
  // one thread to trace the rays.
  const unsigned threads = o.threads.value_or(std::max(1u, std::thread::hardware_concurrency()));
  r.spot = SpotOf(setup, SpotFields(o, lens, setup), r.pupil, focus, threads);
  r.airy = AiryRadius(setup);
  r.primaryMetres = setup.primaryRays.wavelengthMetres;
  r.workingFNumber = setup.primaryRays.workingFNumber;
  return r;
}

// Distance leaves the switch for the final return, so the function has a value on every path. With
// no default case, a compiler can warn when a new kind is not handled.
const char* FocusWord(FocusKind kind) {
  switch (kind) {
  case FocusKind::Paraxial: return "paraxial";
  case FocusKind::Best: return "best";
  case FocusKind::Distance: break;
  }
  return "distance";
}

// A missing point becomes null rather than an object of zeros, which would read as a point on the
// axis.
nlohmann::json PointJson(const std::optional<PlanePoint>& p) {
  if (!p) return nullptr;
  return {{"x", p->x}, {"y", p->y}};
}

// Both branches are made json by hand because the conditional operator finds no common type for a
// double and nullptr.
nlohmann::json OrNull(const std::optional<double>& x) { return x ? nlohmann::json(*x) : nlohmann::json(nullptr); }

// Writes the numbers as SpotReport holds them, without rounding or conversion here: --units does
// not touch the printed lengths, though it can still change how a bare --focus number was read.
std::string Json(const SpotReport& r) {
  using nlohmann::json;
  // Started as an explicit array because a default-constructed json is null; without it an empty
  // list would print as null instead of [].
  json fields = json::array();
  for (const FieldSpot& f : r.spot.fields) {
    json wavelengths = json::array();
    for (const WavelengthSpot& w : f.wavelengths)
      wavelengths.push_back({{"wavelength_m", w.wavelengthMetres},
                             {"rays", w.rays},
                             {"vignetted", w.vignetted},
                             {"failed", w.failed},
                             {"centroid", PointJson(w.centroid)},
                             {"rms_radius", OrNull(w.rmsRadius)},
                             {"rms_radius_chief", OrNull(w.rmsRadiusChief)},
                             {"geo_radius", OrNull(w.geoRadius)}});
    // The key carries the kind of the field, so a reader tells an angle in degrees from an object
    // height by which of the two is present.
    const json field = f.field.kind == FieldKind::Angle ? json{{"angle_deg", f.field.value}}
                                                        : json{{"height", f.field.value}};
    fields.push_back({{"field", field},
                      {"chief_ray", PointJson(f.chiefRay)},
                      {"wavelengths", wavelengths},
                      {"polychromatic",
                       {{"rms_radius", OrNull(f.polychromaticRms)}, {"centroid", PointJson(f.polychromaticCentroid)}}}});
  }
  const json all = {{"image_plane", {{"distance", r.spot.plane.distance}, {"focus", FocusWord(r.spot.plane.focus)}}},
                    {"fields", fields},
                    {"airy_radius", OrNull(r.airy)}};
  return JsonText(all);
}

// A length on the image plane in micrometres, a blank and 9 columns: to
// the nanometre, or to four digits where that is too wide.
std::string Micrometres(const std::optional<double>& metres) {
  // The dash fills the same 10 columns as a number, so the columns after it stay in line.
  if (!metres) return RightAligned("-", 10);
  double um = *metres * 1e6;
  char text[32];
  // 0.000012345 m is written as 12.345. A value of -0.0000000002 m is -0.0002 um, which would
  // print as -0.000 and is therefore reset to 0.
  std::snprintf(text, sizeof text, "%.3f", um);
  // What rounds to nothing is 0, whatever its sign.
  if (std::string(text) == "-0.000") um = 0, std::snprintf(text, sizeof text, "%.3f", um);
  // 0.1234567 m gives 123456.700, 10 characters, and is rewritten as 1.235e+05, which fits the 9.
  // A value too long for the buffer is cut by snprintf at 31 characters, still more than 9, so it
  // is rewritten here as well.
  if (std::string(text).size() > 9) std::snprintf(text, sizeof text, "%.4g", um);
  return " " + RightAligned(text, 9);
}

// The same as a word in a sentence.
std::string MicrometresWord(double metres) {
  // Goes through Micrometres so that the sentence and the table round alike, then drops the
  // padding: 0.00000125 m becomes 1.250. A digit is always present, so the search finds a
  // character.
  const std::string cell = Micrometres(metres);
  return cell.substr(cell.find_first_not_of(' '));
}

// What stopped a ray that did not reach the image.
std::string FateWords(RayFate fate, long surface) {
  const std::string at = "surface " + std::to_string(surface);
  // Text asks for these words only when a field has no chief ray point. Imaged then means that no
  // surface stopped the ray and yet there is no point on the plane, hence the closing words, which
  // name no surface.
  switch (fate) {
  case RayFate::Missed: return "misses " + at;
  case RayFate::TotallyReflected: return "is totally reflected at " + at;
  case RayFate::Vignetted: return "is vignetted at " + at;
  case RayFate::Imaged: break;
  }
  return "does not meet the image plane";
}

std::string FieldWords(const Field& f, const ReportUnit& unit) {
  return f.kind == FieldKind::Angle ? Readable(f.value, 7) + " deg" : "height " + ReadableLength(f.value, unit, 7);
}

// Builds the report for people: the image plane, the pupil pattern and the Airy radius, then a
// table per field. Distances and chief rays are in the report's unit, the spots in micrometres.
std::string Text(const std::string& shown, const SpotReport& r) {
  const ReportUnit& unit = r.unit;
  std::string text = "Spot diagram of " + shown + "\n";
  // The sign of the distance goes into the words: -0.05 m is shown as a positive length in front
  // of the last vertex, while 0 counts as behind.
  const std::string where = ReadableLength(std::fabs(r.spot.plane.distance), unit, 7) +
                            (r.spot.plane.distance < 0 ? " in front of" : " behind") + " the last vertex";
  text += "Image plane " + where + ",\n";
  switch (r.spot.plane.focus) {
  case FocusKind::Paraxial: text += "  the paraxial image at " + ReadableNanometres(r.primaryMetres, 7) + " nm\n"; break;
  case FocusKind::Best: text += "  the best focus: the least polychromatic RMS on the axis\n"; break;
  case FocusKind::Distance: text += "  as --focus gives it\n"; break;
  }
  text += "Pupil " + r.pattern + ": " + std::to_string(r.pupil.size()) + " rays a field and wavelength\n";
  // The Airy line dereferences workingFNumber on the strength of airy alone, so the two have to be
  // set together.
  if (r.airy)
    text += "Airy radius " + Readable(*r.airy * 1e6, 4) + " um: 1.22 lambda N at " +
            ReadableNanometres(r.primaryMetres, 7) + " nm, working f-number " + Readable(*r.workingFNumber, 4) +
            "\n";
  else
    text += "No Airy radius: the image is at infinity\n";
  text += "Spots in um, the centroids from the chief ray of the primary wavelength\n";
  for (std::size_t k = 0; k < r.spot.fields.size(); ++k) {
    const FieldSpot& f = r.spot.fields[k];
    text += "\nField " + std::to_string(k + 1) + ": " + FieldWords(f.field, unit);
    // Without a chief ray the centroids have no reference of their own and are measured from the
    // axis; the line says so, since the heading above promises the chief ray.
    if (f.chiefRay)
      text += ", chief ray at x " + ReadableLength(f.chiefRay->x, unit, 7) + ", y " +
              ReadableLength(f.chiefRay->y, unit, 7) + "\n";
    else
      text += "; the chief ray " + FateWords(f.chiefFate, f.chiefStoppedAt) + ":\n  the centroids from the axis\n";
    text += RightAligned("nm", 9) + RightAligned("rays", 6) + RightAligned("vign", 5) + RightAligned("fail", 5) +
            RightAligned("centroid x", 11) + RightAligned("y", 10) + RightAligned("RMS", 10) +
            RightAligned("RMS chief", 10) + RightAligned("GEO", 10) + "\n";
    for (const WavelengthSpot& w : f.wavelengths) {
      text += RightAligned(ReadableNanometres(w.wavelengthMetres, 6), 9) + RightAligned(std::to_string(w.rays), 6) +
              RightAligned(std::to_string(w.vignetted), 5) + RightAligned(std::to_string(w.failed), 5) +
              Micrometres(w.centroid ? std::optional(w.centroid->x) : std::nullopt) +
              Micrometres(w.centroid ? std::optional(w.centroid->y) : std::nullopt) + Micrometres(w.rmsRadius) +
              Micrometres(w.rmsRadiusChief) + Micrometres(w.geoRadius) + "\n";
    }
    // The polychromatic centroid is dereferenced here too: it must be present whenever the RMS is.
    if (f.polychromaticRms)
      text += "Polychromatic RMS " + MicrometresWord(*f.polychromaticRms) + " um about its centroid at x " +
              MicrometresWord(f.polychromaticCentroid->x) + ", y " + MicrometresWord(f.polychromaticCentroid->y) +
              " um\n";
    else
      text += "No ray reaches the image plane\n";
  }
  return text;
}

// The picture: a panel per field about its polychromatic centroid.
SpotPicture PictureOf(const SpotReport& r, const std::string& title) {
  SpotPicture picture;
  picture.title = title;
  picture.airyRadius = r.airy;
  for (const FieldSpot& f : r.spot.fields) {
    SpotPicturePanel panel;
    panel.label = f.field.kind == FieldKind::Angle ? Readable(f.field.value, 7) + " deg"
                                                   : ReadableLength(f.field.value, r.unit, 7);
    // All wavelengths of a panel are shifted by this one point, not each by its own centroid, so
    // the colour shift between them stays visible. With the centroid at y = 2 um, a ray at y = 5
    // um is drawn at 3 um. Without a centroid the shift is zero.
    const PlanePoint c = f.polychromaticCentroid.value_or(PlanePoint{});
    for (const WavelengthSpot& w : f.wavelengths) {
      SpotPictureWavelength shown{w.wavelengthMetres, {}};
      for (const PlanePoint& q : w.points) shown.points.push_back({q.x - c.x, q.y - c.y});
      panel.wavelengths.push_back(std::move(shown));
      // The panel keeps the largest radius among its wavelengths: 3 um and 5 um give 5 um. It
      // stays empty when no wavelength has a radius.
      if (w.geoRadius) panel.geo = std::max(panel.geo.value_or(0), *w.geoRadius);
    }
    panel.rms = f.polychromaticRms;
    picture.panels.push_back(std::move(panel));
  }
  return picture;
}

// Checks what can be checked from the command line alone, loads the lens, gathers the spots and
// writes them in one form. A refusal in the early checks comes before the lens is read, which
// spares a long read from standard input.
int RunSpotCommand(const SpotOptions& o, CommandStreams streams) {
  std::vector<NamedFile> outputs;
  if (o.output) outputs.push_back(SvgOutput(*o.output));
  CheckCommandFiles({{"LENS", "design file", o.design}}, outputs);
  CheckApertureOptionTexts(o.aperture);
  // Parsed only for its refusals, and the result dropped; SpotFields parses the text again once
  // the lens is there.
  if (o.fields) Fractions(*o.fields);
  if (o.rings && o.grid) throw CLI::ValidationError("--grid", "give one pupil pattern: --rings or --grid");
  const LoadedLens lens = LoadLensForCommand(o.design, *streams.in);
  SayWarnings(lens, streams.err);
  const SpotReport r = Gather(o, lens, streams.err);
  const std::string shown = IsStandardInput(o.design) ? "(" + std::string(kStandardInputName) + ")" : o.design;
  // One form is written, and the first that applies wins: --output, then --chart, then --json or
  // the tables.
  if (o.output)
    WriteTextOutput(*o.output, "SVG picture", SpotPictureSvg(PictureOf(r, PictureTitle(o.design))), streams.out);
  else if (o.chart)
    streams.out << SpotPictureText(PictureOf(r, PictureTitle(o.design)), TerminalOf(o.width));
  else
    streams.out << (o.json ? Json(r) : Text(shown, r));
  streams.out.flush();
  return kCommandDone;
}

} // namespace

// Declares the options and leaves the work for later: parsing fills the SpotOptions, and the
// callback only stores the run in action. What RunSpotCommand throws therefore arises when action
// is called. The callback refers to the caller's action, which must still exist when the command
// line is parsed.
void AddSpotCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("spot", "The spot diagram of real rays at each field and wavelength");
  sub->footer("The rays are aimed at the paraxial entrance pupil of the primary wavelength and traced exactly "
              "through every surface, its conic and its semi-diameter. The spot needs an aperture.");
  // Shared because CLI11 writes through references into it during parsing, after this function has
  // returned; the callback's copy of the pointer keeps it alive, and the stored action's copy
  // keeps it for the run.
  auto o = std::make_shared<SpotOptions>();
  sub->add_option("LENS", o->design,
                  "the lens: a design file, a JSON or CSV prescription or a lens file ('-': read it from standard "
                  "input)")
      ->required();
  AddApertureOptions(*sub, o->aperture);
  AddUnitsOption(*sub, o->units, " of the image plane and the chief rays; the spots are in um, the JSON in metres");
  AddWavelengthOption(*sub, o->wavelength,
                      "the rays are aimed and the paraxial image found there, the Airy radius taken there");
  sub->add_option("--fields", o->fields,
                  "the fields as fractions of the full field's angle or height (default the lens's fields, else "
                  "0,0.7,1)")
      ->type_name("F,F,...");
  sub->add_option("--rings", o->rings, "the hexapolar pattern's rings (default 6)")
      ->check(CLI::Range(1, kMostRings))
      ->type_name("N");
  sub->add_option("--grid", o->grid, "a square grid of N by N over the pupil, clipped to the disc, instead")
      ->check(CLI::Range(1, kMostGrid))
      ->type_name("N");
  sub->add_option("--focus", o->focus,
                  "the image plane: paraxial (the default), best (least polychromatic RMS on the axis) or a "
                  "distance from the last vertex")
      ->type_name("WHERE");
  sub->add_option("--threads", o->threads, "the threads that trace the rays (default every core)")
      ->check(CLI::Range(1u, 1024u))
      ->type_name("N");
  sub->add_flag("--json", o->json, "print one JSON object, lengths in metres, instead of the tables");
  sub->add_option("-o,--output", o->output,
                  "write the spots as an SVG picture, a panel per field ('-': standard output)")
      ->type_name("FILE.svg");
  sub->add_flag("--chart", o->chart, "draw the spots in the terminal instead of the tables");
  sub->add_option("--width", o->width, "the columns of the terminal picture, 20 to 1000 (by default the terminal's)")
      ->check(ColumnsCheck(20, 1000))
      ->type_name("COLUMNS");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunSpotCommand(*o, streams); }; });
}

} // namespace vitraro
