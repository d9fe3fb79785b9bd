// vitraro fan LENS [stop, aperture and field options] [--wavelength N]
// [--fields F,...] [--points N] [--focus paraxial|D] [--threads N]
// [--units U] [--json] [-o FILE.svg]
//
// The transverse ray aberration fans of the lens from real rays
// (analysis/fan.h): at each field and wavelength the tangential fan ey(py)
// and the sagittal fan ex(px) on the image plane, from the chief ray of the
// same wavelength; and the longitudinal aberration on the axis.
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "analysis/fan.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/lens_input.h"
#include "commands/listing.h"
#include "commands/picture_output.h"
#include "commands/real_rays_input.h"
#include "commands/real_shapes.h"
#include "commands/standard_input.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "commands/text_output.h"
#include "pictures/fan_chart.h"
#include "text/answer.h"
#include "text/length_text.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// What the parser fills in before RunFanCommand reads it. An empty optional means the option was
// not typed, which lets the later steps fall back on the lens file or on a computed default.
struct FanOptions {
  std::string design;
  std::optional<std::string> wavelength, fields, focus, output;
  int points = 21;
  std::optional<unsigned> threads;
  bool json = false;
  std::string units;
  ApertureOptionTexts aperture;
};

// The fractions of the full field --fields names: numbers from 0 to 1,
// separated by commas.
std::vector<double> GivenFractions(const std::string& text) {
  // Cuts the text at each comma: "0,.7,1" gives "0" from position 0, ".7" from 2 and "1" from 5,
  // the last item running to the end of the text. The fractions keep the order typed, and
  // duplicates stay.
  std::vector<double> fractions;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Power 0 leaves the number unscaled, as a fraction has no unit.
    const ParsedAnswer a = ParseScaledNumber(item, ValueKind::Double, 0);
    if (!a.accepted) {
      std::string message = "\"" + text;
      message += "\": \"";
      message += item;
      message += "\" is not a number";
      throw CLI::ValidationError("--fields", message);
    }
    const double f = std::get<Double>(a.values[0]);
    // Phrased as "not within 0 to 1" so that a NaN, which fails both comparisons, is refused too.
    if (!(f >= 0 && f <= 1))
      throw CLI::ValidationError("--fields", "\"" + text + "\": a fraction of the full field is from 0 to 1");
    fractions.push_back(f);
    // The loop must end before start moves on: npos + 1 wraps round to 0 and the text would be
    // read again from its beginning.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fractions;
}

// The image plane from the last vertex: the primary's paraxial image, or a
// length typed (a bare number in the report's unit).
struct Focus {
  // The distance is in metres, whatever unit was typed. The flag changes no ray; it only chooses
  // the wording in the text and the "focus" value in the JSON.
  double distance = 0;
  bool paraxial = true;
};
// Needs the finished setup, because the default plane is the paraxial image found there. A missing
// image is refused only when that default is wanted, so a lens whose image is at infinity can
// still be run with a typed distance.
Focus FocusOf(const std::optional<std::string>& text, const RealRaySetup& setup, const ReportUnit& unit) {
  if (!text || *text == "paraxial") {
    if (!setup.paraxialImage)
      throw UserError(UserErrorKind::Command,
                      "fan: the paraxial image is at infinity; give the image plane with --focus D");
    return {*setup.paraxialImage, true};
  }
  // The bare number is tried first, in the report's unit; only text that fails as a number is read
  // as a length carrying its own unit. If both fail, the reason comes from the second reading.
  const ParsedAnswer bare = ParseScaledNumber(*text, ValueKind::Double, unit.power);
  if (bare.accepted) return {std::get<Double>(bare.values[0]), false};
  std::string why;
  const std::optional<Double> d = ReadDoubleLength(*text, why);
  if (!d) throw CLI::ValidationError("--focus", "\"" + *text + "\" " + why + "; or \"paraxial\"");
  return {*d, false};
}

// The fractions of the fans: --fields, else the file's fields over its last
// (when the field is the file's), else 0, 0.7 and 1; the axis alone without
// a field.
std::vector<double> Fractions(const FanOptions& o, const LoadedLens& lens, const ApertureRequest& request) {
  // Typed fractions come before the file's fields. Without a full field there is nothing to take a
  // fraction of, so "0" passes while "0,0.7" is refused.
  if (o.fields) {
    std::vector<double> given = GivenFractions(*o.fields);
    if (!request.field)
      for (double f : given)
        if (f != 0)
          throw CLI::ValidationError("--fields", "\"" + *o.fields +
                                                     "\": a field other than 0 needs the full field: "
                                                     "--field-angle or --field-height");
    return given;
  }
  if (!request.field) return {0};
  const LensSettings settings = lens.Settings();
  // The file's list is used only if the full field itself came from the file. With a field typed
  // on the command line the file's values would be fractions of a different field, so the default
  // 0, 0.7 and 1 applies.
  if (request.fromFile.field && settings.fields && !settings.fields->values.empty()) {
    // The last value counts as the full field: 0, 7 and 10 become 0, 0.7 and 1. If it is 0, each
    // fraction is set to 0 instead of dividing by it.
    const Double full = settings.fields->values.back();
    std::vector<double> f;
    for (Double v : settings.fields->values) f.push_back(full == 0 ? 0 : v / full);
    return f;
  }
  return {0, 0.7, 1};
}

// An angle is held in degrees and printed as it stands; a height is a length and is converted to
// the report's unit.
std::string FieldWords(const Field& f, const ReportUnit& unit) {
  return f.kind == FieldKind::Angle ? Readable(f.value, 6) + " deg" : ReadableLength(f.value, unit, 6);
}

// A cell of 12 columns: the value in the unit given (4 significant digits),
// or "-" for a ray that did not reach the image.
std::string Cell(const std::optional<double>& metres, int power) {
  char text[40];
  if (!metres) return "           -";
  // The power is that of the unit in metres: 2.5e-6 m with power -6 prints as 2.5.
  const double v = *metres / std::pow(10.0, power);
  // Negative zero compares equal to 0, so it is replaced here and never prints as "-0".
  std::snprintf(text, sizeof text, "%12.4g", v == 0 ? 0.0 : v);
  return text;
}

// Seven columns, the width WavelengthHeading gives its first heading; 12 for each further column
// matches Cell. Change these widths together or the headings leave their columns.
std::string Pupil(double p) {
  char text[16];
  std::snprintf(text, sizeof text, "%7.3f", p == 0 ? 0.0 : p);
  return text;
}

std::string WavelengthHeading(const std::string& first, const std::vector<double>& metres) {
  std::string row = RightAligned(first, 7);
  for (double m : metres) row += RightAligned(ReadableNanometres(m, 5) + " nm", 12);
  return row + "\n";
}

std::string Text(const std::string& shown, const Fans& fans, const Focus& focus, const RealRaySetup& setup,
                 const ReportUnit& unit) {
  std::string text = "Lens " + shown + "\n";
  text += "Ray fans of real rays, aimed at the paraxial entrance pupil";
  text += setup.primaryRays.entrancePupil.diameter
              ? " (diameter " + ReadableLength(*setup.primaryRays.entrancePupil.diameter, unit, 6) + ")\n"
              : std::string("\n");
  text += "Image plane " + ReadableLength(focus.distance, unit, 8) + " behind the last vertex" +
          (focus.paraxial ? " (the paraxial image)\n" : "\n");
  text += "Transverse aberrations in um, from the chief ray of each wavelength;\n"
          "- marks a ray vignetted or failed\n";
  // The headings take their wavelengths from the setup's lenses while the cells come from the
  // fans, so both must list the wavelengths in the same order.
  std::vector<double> metres;
  for (const RealLens& l : setup.lenses) metres.push_back(l.wavelengthMetres);
  for (const FieldFans& f : fans.fields) {
    text += "\nField " + Readable(f.fraction, 6) + " of the full field: " +
            (f.fraction == 0 && !setup.fullField ? std::string("on the axis") : FieldWords(f.field, unit)) + "\n";
    text += "Tangential ey(py):\n" + WavelengthHeading("py", metres);
    // The first wavelength supplies the row count and the pupil coordinate for the whole row. This
    // relies on each wavelength holding the same pupil points at the same index, which is why a
    // lost ray stays in the list as an empty aberration.
    for (std::size_t k = 0; k < f.wavelengths.front().tangential.size(); ++k) {
      std::string row = Pupil(f.wavelengths.front().tangential[k].pupil);
      for (const WavelengthFans& w : f.wavelengths) row += Cell(w.tangential[k].aberration, -6);
      text += row + "\n";
    }
    text += "Sagittal ex(px):\n" + WavelengthHeading("px", metres);
    for (std::size_t k = 0; k < f.wavelengths.front().sagittal.size(); ++k) {
      std::string row = Pupil(f.wavelengths.front().sagittal[k].pupil);
      for (const WavelengthFans& w : f.wavelengths) row += Cell(w.sagittal[k].aberration, -6);
      text += row + "\n";
    }
    // Wavelengths that lost no ray get no line.
    for (const WavelengthFans& w : f.wavelengths)
      if (w.failed || w.vignetted)
        text += "Left out at " + ReadableNanometres(w.wavelengthMetres, 5) + " nm: " + std::to_string(w.vignetted) +
                " vignetted, " + std::to_string(w.failed) + " failed\n";
  }
  // Unlike the transverse tables in micrometres, these cells use the report's unit, as their
  // heading says.
  if (fans.longitudinal) {
    text += "\nLongitudinal aberration on the axis, " + unit.word +
            ": where the ray of py crosses the axis,\nless the paraxial image of the primary wavelength\n";
    text += WavelengthHeading("py", metres);
    const std::vector<LongitudinalFan>& l = *fans.longitudinal;
    for (std::size_t k = 0; k < l.front().points.size(); ++k) {
      std::string row = Pupil(l.front().points[k].pupil);
      for (const LongitudinalFan& w : l) row += Cell(w.points[k].aberration, unit.power);
      text += row + "\n";
    }
  }
  return text;
}

// A lost ray becomes an explicit null, so its pupil point stays in the array and the arrays of
// different wavelengths still line up.
nlohmann::json OrNull(const std::optional<double>& x) { return x ? nlohmann::json(*x) : nlohmann::json(nullptr); }

// Values are written as the fans hold them, without the conversions Text makes, so the report's
// unit has no effect here. The design is named by the path as typed, "-" included.
std::string Json(const std::string& path, const Fans& fans, const Focus& focus) {
  using nlohmann::json;
  json fields = json::array();
  for (const FieldFans& f : fans.fields) {
    json wavelengths = json::array();
    for (const WavelengthFans& w : f.wavelengths) {
      json t = json::array(), s = json::array();
      for (const FanPoint& p : w.tangential) t.push_back({{"py", p.pupil}, {"ey", OrNull(p.aberration)}});
      for (const FanPoint& p : w.sagittal) s.push_back({{"px", p.pupil}, {"ex", OrNull(p.aberration)}});
      wavelengths.push_back({{"wavelength_m", w.wavelengthMetres},
                             {"tangential", t},
                             {"sagittal", s},
                             {"vignetted", w.vignetted},
                             {"failed", w.failed}});
    }
    // The key tells the kind of field: "angle_deg" for an angle, "height" for a height.
    const json field = f.field.kind == FieldKind::Angle ? json{{"angle_deg", f.field.value}}
                                                         : json{{"height", f.field.value}};
    fields.push_back({{"field", field}, {"fraction", f.fraction}, {"wavelengths", wavelengths}});
  }
  // Stays null when there is no longitudinal fan, so the key is present in either case.
  json longitudinal = nullptr;
  if (fans.longitudinal) {
    longitudinal = json::array();
    for (const LongitudinalFan& w : *fans.longitudinal) {
      json points = json::array();
      for (const FanPoint& p : w.points) points.push_back({{"py", p.pupil}, {"dz", OrNull(p.aberration)}});
      longitudinal.push_back({{"wavelength_m", w.wavelengthMetres},
                              {"points", points},
                              {"vignetted", w.vignetted},
                              {"failed", w.failed}});
    }
  }
  const json all = {{"design", path},
                    {"image_plane", {{"distance", focus.distance}, {"focus", focus.paraxial ? "paraxial" : "given"}}},
                    {"fields", fields},
                    {"longitudinal", longitudinal}};
  return JsonText(all);
}

// The picture's rows: each field's fans in micrometres.
std::vector<FanRow> ChartRows(const Fans& fans, const RealRaySetup& setup, const ReportUnit& unit) {
  std::vector<FanRow> rows;
  // Converts one fan from metres to micrometres: 2.5e-6 becomes 2.5. A lost ray keeps its pupil
  // coordinate with no value, so the chart is told of the gap.
  const auto curve = [](const WavelengthFans& w, const std::vector<FanPoint>& points) {
    FanCurve c{w.wavelengthMetres, {}};
    for (const FanPoint& p : points)
      c.points.push_back({p.pupil, p.aberration ? std::optional<double>(*p.aberration * 1e6) : std::nullopt});
    return c;
  };
  for (const FieldFans& f : fans.fields) {
    FanRow row;
    row.label = "Field " + Readable(f.fraction, 6) +
                (setup.fullField ? " (" + FieldWords(f.field, unit) + ")" : std::string(" (on the axis)"));
    for (const WavelengthFans& w : f.wavelengths) {
      row.tangential.push_back(curve(w, w.tangential));
      row.sagittal.push_back(curve(w, w.sagittal));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Checks the command line before the lens is read, so a mistyped option is refused without loading
// anything. After that the order follows the data: the unit is needed to read the aperture, the
// checked aperture and the shapes to build the setup, the setup to find the focus, and the focus
// distance to trace the fans.
int RunFanCommand(const FanOptions& o, CommandStreams streams) {
  // An odd count has a middle ray: 21 leaves ten on each side of the one at 0, while an even count
  // such as 20 has none.
  if (o.points < 3 || o.points > 1001 || o.points % 2 == 0)
    throw CLI::ValidationError("--points", "\"" + std::to_string(o.points) +
                                               "\": the rays of a fan are an odd count from 3 to 1001, so that "
                                               "0 and the edges are among them");
  std::vector<NamedFile> outputs;
  if (o.output) outputs.push_back(SvgOutput(*o.output));
  CheckCommandFiles({{"LENS", "lens", o.design}}, outputs);
  CheckApertureOptionTexts(o.aperture);
  const LoadedLens lens = LoadLensForCommand(o.design, *streams.in);
  SayWarnings(lens, streams.err);
  const Design& d = lens.design;
  const ReportUnit unit = ReportUnitOf(o.units, lens.unit);
  // The lens's own settings go in with the typed options, so an aperture or field stored with the
  // lens can serve when none is typed.
  const ApertureRequest request = ReadApertureOptions(o.aperture, true, lens.Settings(), unit);
  if (!request.aperture)
    throw CLI::ValidationError("fan", "the fans need an aperture: --epd, --fno, --na or --stop-diameter");
  const std::vector<double> fractions = Fractions(o, lens, request);
  const ApertureSetup aperture = CheckApertureRequest(request, d);
  // The same shapes go to the sag check and to the setup, so the surfaces that were checked are
  // the ones traced.
  const SurfaceShapes shapes = SurfaceShapesOf(lens);
  RefuseSagBeyondSemiDiameter(d, shapes, unit);
  const RealRaySetup setup = RealRaySetupOf(d, aperture, PrimaryOf(o.wavelength, lens), shapes);
  const Focus focus = FocusOf(o.focus, setup, unit);
  // hardware_concurrency may return 0 when the count is unknown; the max keeps at least one
  // thread.
  const unsigned threads = o.threads.value_or(std::max(1u, std::thread::hardware_concurrency()));
  const Fans fans = FansOf(setup, fractions, o.points, focus.distance, threads);
  const std::string shown = IsStandardInput(o.design) ? "(" + std::string(kStandardInputName) + ")" : o.design;
  // A picture takes the place of both the tables and the JSON.
  if (o.output)
    WriteTextOutput(*o.output, "SVG picture", FanChartSvg(ChartRows(fans, setup, unit), PictureTitle(o.design)),
                    streams.out);
  else
    streams.out << (o.json ? Json(o.design, fans, focus) : Text(shown, fans, focus, setup, unit));
  streams.out.flush();
  return kCommandDone;
}

} // namespace

void AddFanCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("fan", "The transverse ray aberration fans of real rays at each field and "
                                            "wavelength, and the longitudinal aberration");
  sub->footer("The rays are aimed at the paraxial entrance pupil of the primary wavelength; a ray vignetted or "
              "failed is left out. Needs an aperture.");
  // Shared ownership keeps the options alive after this function returns: the parser writes into
  // them later, and the stored action reads them later still.
  auto o = std::make_shared<FanOptions>();
  sub->add_option("LENS", o->design,
                  "the lens: a design file, a JSON or CSV prescription or a lens file ('-': read it from standard "
                  "input)")
      ->required();
  AddApertureOptions(*sub, o->aperture);
  AddUnitsOption(*sub, o->units, " in the text; the aberrations are in um, the JSON in metres");
  AddWavelengthOption(*sub, o->wavelength, "the rays are aimed and the paraxial image found there");
  sub->add_option("--fields", o->fields,
                  "the fields as fractions of the full field's angle or height, 0 to 1 (default the file's, "
                  "else 0,0.7,1)")
      ->type_name("F,...");
  // The parser only checks that this is an integer; RunFanCommand tests the range and the oddness.
  sub->add_option("--points", o->points, "the rays of each fan, odd, 3 to 1001 (default 21: 0 and the edges)")
      ->type_name("N");
  sub->add_option("--focus", o->focus,
                  "the image plane: 'paraxial' (the primary's paraxial image, the default) or a distance D from "
                  "the last vertex")
      ->type_name("paraxial|D");
  // The range applies to a typed value, so 0 is refused; leaving the option out is what asks for
  // the default.
  sub->add_option("--threads", o->threads, "the threads that trace the rays (default every core)")
      ->check(CLI::Range(1u, 1024u))
      ->type_name("N");
  sub->add_flag("--json", o->json, "print one JSON object (metres) instead of the tables");
  sub->add_option("-o,--output", o->output,
                  "write the fans as an SVG picture, a row per field ('-': standard output)")
      ->type_name("FILE.svg");
  // Parsing only stores the action, and the caller runs it afterwards. The action is captured by
  // reference, so the caller's variable must outlive the parse; the options are captured by value
  // as a shared pointer.
  sub->callback([o, streams, &action] { action = [o, streams] { return RunFanCommand(*o, streams); }; });
}

} // namespace vitraro
