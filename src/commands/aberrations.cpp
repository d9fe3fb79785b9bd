// vitraro aberrations DESIGN [stop, aperture and field options] [--wavelength
// N] [--colours I,J] [--transverse] [--wavefront] [--json] [-o FILE.svg]
// [--chart] [--real]
//
// The third-order (Seidel) sums of a design surface by surface and in total,
// from its paraxial marginal and chief rays (optics/seidel.h): the five
// monochromatic sums at the reference wavelength, the two colour sums with
// the dispersion between two of its wavelengths, the Petzval sum and radius;
// at the user's choice also as transverse aberrations at the image and as
// wavefront coefficients; or their bar chart. With --real beside the
// third-order transverse aberrations in total the real ones at the pupil's
// edge and the field's edge (analysis/fan.h).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "analysis/analysis.h"
#include "analysis/fan.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/listing.h"
#include "commands/picture_output.h"
#include "commands/real_shapes.h"
#include "commands/standard_input.h"
#include "commands/text_output.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "pictures/seidel_chart.h"
#include "solve/solve_terms.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

struct AberrationOptions {
  std::string design;
  std::optional<std::string> wavelength, colours, output;
  std::optional<int> width;
  bool transverse = false, wavefront = false, json = false, chart = false, real = false;
  std::string units;
  ApertureOptionTexts aperture;
};

// What the listing is of.
struct Aberrations {
  ParaxialRays rays;                                // at the reference wavelength
  Single reference = 1;                             // its number
  std::optional<std::pair<Single, Single>> colours; // the colour sums' wavelengths
  Double shortWavelength = 0, longWavelength = 0;
  SeidelAnalysis sums;
  // Each surface's sums as transverse aberrations (none with the image at
  // infinity) and as wavefront coefficients.
  std::vector<TransverseAberrations> transverse;
  std::vector<WavefrontCoefficients> wavefront;
  std::vector<std::string> surfaces; // the surfaces' numbers
  bool stopGiven = false;            // by --stop or the file, else at the first surface
  ReportUnit unit;                   // of the tables
  // With --real: the real rays' aberrations at the edges (none with the
  // image at infinity).
  std::optional<EdgeAberrations> real;
  bool realAsked = false;
};

// A wavelength number read by solve's rule, held against the design's
// wavelengths: a usage error naming the option when the design has none of
// that number.
Single DesignWavelength(long w, const std::string& option, const std::string& text, const Design& d) {
  if (w > SubscriptOf(d.WavelengthCount))
    throw CLI::ValidationError(option, "\"" + text + "\": the design has " +
                                           (d.WavelengthCount == 1 ? std::string("one wavelength")
                                                                   : DigitText(d.WavelengthCount) + " wavelengths") +
                                           ", numbered from 1");
  return static_cast<Single>(w);
}

// The colour sums' wavelengths named by --colours, held against the
// design's; absent, the analysis takes the shortest and the longest.
std::optional<std::pair<Single, Single>> GivenColours(const AberrationOptions& o, const Design& d) {
  if (!o.colours) return std::nullopt;
  std::string why;
  const auto pair = ParseColourPair(*o.colours, why);
  if (!pair) throw CLI::ValidationError("--colours", why);
  return std::pair{DesignWavelength(pair->first, "--colours", *o.colours, d),
                   DesignWavelength(pair->second, "--colours", *o.colours, d)};
}

// The implausible diameters among the options are warned of on `err`.
Aberrations Gather(const AberrationOptions& o, const LoadedLens& lens, std::ostream& err) {
  const Design& d = lens.design;
  const ReportUnit unit = ReportUnitOf(o.units, lens.unit);
  const ApertureRequest request = ReadApertureOptions(o.aperture, true, lens.Settings(), unit);
  if (!request.aperture)
    throw CLI::ValidationError("aberrations", "the sums need an aperture: --epd, --fno, --na or --stop-diameter");
  Aberrations a;
  a.stopGiven = request.stop.has_value();
  a.unit = unit;
  AnalysisRequest asked;
  asked.primary = PrimaryOf(o.wavelength, lens);
  asked.colours = GivenColours(o, d);
  asked.aperture = CheckApertureRequest(request, d);
  // Every wavelength traced, as info and draw trace them: an f-number is the
  // one at the reference wavelength, and what another wavelength cannot have
  // is refused as there.
  asked.parts = {.firstOrder = false, .pupils = true, .thirdOrder = true, .surfaceAberrations = true};
  const Analysis analysis = Analyse(d, asked);
  const PrimaryAnalysis& primary = *analysis.primary;
  for (const std::string& warning : ApertureWarnings(o.aperture, primary.rays, d, unit)) err << warning;
  const ThirdOrder& third = *primary.thirdOrder;
  a.reference = primary.wavelengthNumber;
  a.rays = primary.rays;
  if (third.colours) {
    a.colours = std::pair{third.colours->first, third.colours->second};
    a.shortWavelength = third.colours->firstMetres;
    a.longWavelength = third.colours->secondMetres;
  }
  a.sums = third.sums;
  a.transverse = third.surfaceTransverse;
  a.wavefront = third.surfaceWavefront;
  for (const SurfaceRays& s : a.rays.surfaces) a.surfaces.push_back(DigitText(static_cast<Integer>(s.surface)));
  a.realAsked = o.real;
  if (o.real && a.sums.transverse)
    a.real = EdgeAberrationsOf(RealRaySetupOf(d, *asked.aperture, asked.primary, SurfaceShapesOf(lens)));
  return a;
}

nlohmann::json SumsJson(const SeidelSums& s, bool colour) {
  return {{"S_I", s.sphericalI},
          {"S_II", s.comaII},
          {"S_III", s.astigmatismIII},
          {"S_IV", s.petzvalIV},
          {"S_V", s.distortionV},
          {"C_I", colour ? nlohmann::json(s.axialColour) : nlohmann::json(nullptr)},
          {"C_II", colour ? nlohmann::json(s.lateralColour) : nlohmann::json(nullptr)}};
}

nlohmann::json TransverseJson(const std::optional<TransverseAberrations>& t, bool colour) {
  if (!t) return nullptr;
  return {{"spherical", t->spherical},
          {"sagittal_coma", t->sagittalComa},
          {"tangential_coma", 3 * t->sagittalComa},
          {"astigmatism", t->astigmatism},
          {"petzval", t->petzval},
          {"distortion", t->distortion},
          {"axial_colour", colour ? nlohmann::json(t->axialColour) : nlohmann::json(nullptr)},
          {"lateral_colour", colour ? nlohmann::json(t->lateralColour) : nlohmann::json(nullptr)}};
}

nlohmann::json WavefrontJson(const WavefrontCoefficients& w, bool colour) {
  return {{"W040", w.w040},
          {"W131", w.w131},
          {"W222", w.w222},
          {"W220", w.w220},
          {"W220P", w.w220p},
          {"W311", w.w311},
          {"W020", colour ? nlohmann::json(w.w020) : nlohmann::json(nullptr)},
          {"W111", colour ? nlohmann::json(w.w111) : nlohmann::json(nullptr)}};
}

// The third-order transverse aberrations in total beside the real rays' at
// the pupil's and the field's edge.
struct RealBeside {
  const char* key;
  const char* name;
  std::optional<double> third, real;
  const char* rays;
};
std::vector<RealBeside> RealRows(const Aberrations& a) {
  const TransverseAberrations& t = *a.sums.transverse;
  const EdgeAberrations& r = *a.real;
  const bool field = a.rays.chief;
  return {{"spherical", "spherical", t.spherical, r.spherical, "marginal ray, py = 1, on the axis"},
          {"tangential_coma", "tang. coma", field ? std::optional<double>(3 * t.sagittalComa) : std::nullopt,
           r.tangentialComa, "rim rays py = +-1 less the chief ray"},
          {"distortion", "distortion", field ? std::optional<double>(t.distortion) : std::nullopt, r.distortion,
           "chief ray less the paraxial height"}};
}

nlohmann::json RealJson(const Aberrations& a) {
  if (!a.real) return nullptr;
  nlohmann::json j;
  const auto value = [](const std::optional<double>& x) { return x ? nlohmann::json(*x) : nlohmann::json(nullptr); };
  for (const RealBeside& row : RealRows(a)) j[row.key] = {{"third_order", value(row.third)}, {"real", value(row.real)}};
  return j;
}

std::string Json(const std::string& path, const Aberrations& a) {
  using nlohmann::json;
  const bool colour = a.colours.has_value();
  json surfaces = json::array();
  for (std::size_t k = 0; k < a.sums.surfaces.size(); ++k) {
    json s = SumsJson(a.sums.surfaces[k], colour);
    s["surface"] = a.rays.surfaces[k].surface;
    surfaces.push_back(s);
  }
  json all = {
      {"design", path},
      {"wavelength", a.reference},
      {"wavelength_m", a.rays.wavelengthMetres},
      {"colours", colour ? json({a.colours->first, a.colours->second}) : json(nullptr)},
      {"stop", {{"surface", a.rays.stop.surface}, {"offset", a.rays.stop.offset}}},
      {"field", a.rays.chief},
      {"total", SumsJson(a.sums.total, colour)},
      {"surfaces", surfaces},
      {"lagrange_invariant", a.sums.lagrangeInvariant},
      {"petzval_sum", a.sums.petzvalSum},
      {"petzval_radius", JsonOrNull(a.sums.petzvalRadius)},
      {"transverse", TransverseJson(a.sums.transverse, colour)},
      {"wavefront", a.rays.wavelengthMetres > 0 ? WavefrontJson(a.sums.wavefront, colour) : json(nullptr)},
  };
  if (a.real || a.realAsked) all["real"] = RealJson(a);
  // A file name need not be UTF-8: JsonText shows what is not as U+FFFD.
  return JsonText(all);
}

// A number in a column of 11: four significant digits, three where a sign
// and an exponent of three digits would leave no blank before it.
std::string Cell(double x) {
  char text[32];
  // A contribution of exactly nothing (a flat surface's Petzval term) is 0,
  // whatever the sign of the zero the products left.
  std::snprintf(text, sizeof text, "%11.3e", x == 0 ? 0.0 : x);
  if (text[0] != ' ') std::snprintf(text, sizeof text, "%11.2e", x);
  return text;
}

// One row of a table: its label in 3 columns, then the values.
std::string Row(const std::string& label, const std::vector<double>& values) {
  std::string row = RightAligned(label, 3);
  for (double v : values) row += Cell(v);
  return row + "\n";
}

std::string Heading(const std::vector<std::string>& names) {
  std::string row = "   ";
  for (const std::string& n : names) row += RightAligned(n, 11);
  return row + "\n";
}

std::vector<double> SumValues(const SeidelSums& s, bool colour) {
  std::vector<double> v = {s.sphericalI, s.comaII, s.astigmatismIII, s.petzvalIV, s.distortionV};
  if (colour) v.insert(v.end(), {s.axialColour, s.lateralColour});
  return v;
}

std::vector<double> TransverseValues(const TransverseAberrations& t, bool colour) {
  std::vector<double> v = {t.spherical, t.sagittalComa, t.astigmatism, t.petzval, t.distortion};
  if (colour) v.insert(v.end(), {t.axialColour, t.lateralColour});
  return v;
}

std::vector<double> WavefrontValues(const WavefrontCoefficients& w, bool colour) {
  std::vector<double> v = {w.w040, w.w131, w.w222, w.w220, w.w311};
  if (colour) v.insert(v.end(), {w.w020, w.w111});
  return v;
}

// A table of the surfaces and the total, each row the values `of` gives of
// the surface's entry and of the total.
template <typename Entry, typename Of>
std::string Table(const Aberrations& a, const std::vector<std::string>& names, const std::vector<Entry>& surfaces,
                  const Entry& total, Of of, const ReportUnit* unit = nullptr) {
  const std::size_t columns = a.colours ? 7 : 5;
  // Lengths in the unit of the report, when they are lengths.
  const auto in = [unit](std::vector<double> values) {
    if (unit)
      for (double& v : values) v = InUnit(v, *unit);
    return values;
  };
  std::string text = Heading({names.begin(), names.begin() + static_cast<std::ptrdiff_t>(columns)});
  for (std::size_t k = 0; k < surfaces.size(); ++k) text += Row(a.surfaces[k], in(of(surfaces[k])));
  return text + Row("Sum", in(of(total)));
}

// What the sums are of: wavelengths, stop, aperture and field.
std::string HeaderText(const std::string& path, const Design& d, const Aberrations& a) {
  std::string text = "Design " + path + "\nThird-order (Seidel) sums, Welford's convention (see the manual)\n";
  text += "Reference wavelength " + DigitText(a.reference) + ": " + ReadableNanometres(a.rays.wavelengthMetres, 7) +
          " nm\n";
  if (a.colours)
    text += "Colour sums from n(" + ReadableNanometres(a.shortWavelength, 7) + " nm) - n(" +
            ReadableNanometres(a.longWavelength, 7) + " nm)\n";
  else
    text += d.WavelengthCount == 1 ? "No colour sums (one wavelength)\n" : "No colour sums (wavelengths alike)\n";
  const StopPlace& stop = a.rays.stop;
  const std::string surface = "surface " + std::to_string(stop.surface);
  const auto length = [&a](Double x) { return ReadableLength(x, a.unit); };
  text += (stop.offset == 0  ? "Stop at " + surface
           : stop.offset > 0 ? "Stop " + length(stop.offset) + " behind " + surface
                             : "Stop " + length(-stop.offset) + " in front of " + surface) +
          (a.stopGiven ? "" : " (no --stop: the first surface)") + ", diameter " + length(a.rays.stopDiameter) +
          "\n";
  text += a.rays.entrancePupil.diameter ? "Entrance pupil diameter " + length(*a.rays.entrancePupil.diameter) + "\n"
                                        : "Entrance pupil at infinity\n";
  if (!a.rays.chief) text += "No field: the chief ray is on the axis, and only S_I and C_I can differ from 0.\n";
  return text;
}

std::string RealText(const Aberrations& a) {
  if (!a.real)
    return "\nNo real rays beside the third order: the image is at infinity.\n";
  std::string text = "\nThird order against real rays at the paraxial image, " + a.unit.word +
                     "\n(the full pupil and field):\n" + "            third order       real\n";
  const auto cell = [&a](const std::optional<double>& x) {
    return x ? Cell(InUnit(*x, a.unit)) : RightAligned("-", 11);
  };
  for (const RealBeside& row : RealRows(a))
    text += RightAligned(row.name, 11) + " " + cell(row.third) + cell(row.real) + "  " + row.rays + "\n";
  if (!a.rays.chief) text += "No field: coma and distortion need one.\n";
  if ((!a.real->spherical) || (a.rays.chief && (!a.real->tangentialComa || !a.real->distortion)))
    text += "- marks a ray that does not reach the image (vignetted or failed).\n";
  return text;
}

std::string Text(const std::string& path, const Design& d, const Aberrations& a, const AberrationOptions& o) {
  std::string text = HeaderText(path, d, a);
  const ReportUnit& unit = a.unit;
  text += "\nSums, " + unit.word + " (the marginal ray at the pupil's edge, the chief ray at the field):\n";
  text += Table(a, {"S_I", "S_II", "S_III", "S_IV", "S_V", "C_I", "C_II"}, a.sums.surfaces, a.sums.total,
                [&](const SeidelSums& s) { return SumValues(s, a.colours.has_value()); }, &unit);
  text += "\nPetzval sum " + Readable(PerUnit(a.sums.petzvalSum, unit)) + " 1/" + unit.word + ", Petzval radius " +
          (a.sums.petzvalRadius ? ReadableLength(*a.sums.petzvalRadius, unit) : std::string("infinite (flat)")) +
          "\n";
  text += "Lagrange invariant " + ReadableLength(a.sums.lagrangeInvariant, unit) + ", n (ubar y - u ybar) = -H\n";
  if (o.transverse) {
    if (a.sums.transverse) {
      text += "\nTransverse aberrations at the image, " + unit.word + " (coma sagittal, tangential 3 times):\n";
      text += Table(
          a, {"spherical", "coma", "astigm.", "Petzval", "distortion", "axial col.", "lat. col."}, a.transverse,
          *a.sums.transverse, [&](const TransverseAberrations& t) { return TransverseValues(t, a.colours.has_value()); },
          &unit);
    } else {
      text += "\nNo transverse aberrations: the image is at infinity (the marginal ray leaves\n"
              "parallel to the axis).\n";
    }
  }
  if (o.real) text += RealText(a);
  if (o.wavefront && !(a.rays.wavelengthMetres > 0)) {
    text += "\nNo wavefront coefficients: they are in waves of the reference wavelength, which is " +
            ReadableNanometres(a.rays.wavelengthMetres, 7) + " nm.\n";
  } else if (o.wavefront) {
    text += "\nWavefront coefficients, waves at " + ReadableNanometres(a.rays.wavelengthMetres, 7) +
            " nm (W220 sagittal):\n";
    text += Table(a, {"W040", "W131", "W222", "W220", "W311", "W020", "W111"}, a.wavefront, a.sums.wavefront,
                  [&](const WavefrontCoefficients& w) { return WavefrontValues(w, a.colours.has_value()); });
    text += "W220P, the Petzval field curvature S_IV / 4: " + Readable(a.sums.wavefront.w220p, 4) + " waves\n";
  }
  return text;
}

int RunAberrationsCommand(const AberrationOptions& o, CommandStreams streams) {
  std::vector<NamedFile> outputs;
  if (o.output) outputs.push_back(SvgOutput(*o.output));
  CheckCommandFiles({{"DESIGN", "design file", o.design}}, outputs);
  // The options read once before the lens, so that what cannot be read is
  // said first; then again in the lens's unit, over its settings.
  CheckApertureOptionTexts(o.aperture);
  const LoadedLens lens = LoadLensForCommand(o.design, *streams.in);
  SayWarnings(lens, streams.err);
  const Design& d = lens.design;
  const Aberrations a = Gather(o, lens, streams.err);
  const std::string shown = IsStandardInput(o.design) ? "(" + std::string(kStandardInputName) + ")" : o.design;
  if (o.output || o.chart) {
    const SeidelChart chart = SeidelChartOf(a.sums, a.surfaces, a.colours.has_value());
    const std::string title = PictureTitle(o.design);
    if (o.output)
      WriteTextOutput(*o.output, "SVG picture", SeidelChartSvg(chart, title), streams.out);
    else
      streams.out << SeidelChartText(chart, title, TerminalOf(o.width));
  } else {
    streams.out << (o.json ? Json(o.design, a) : Text(shown, d, a, o));
  }
  streams.out.flush();
  return kCommandDone;
}

} // namespace

void AddAberrationsCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub =
      app.add_subcommand("aberrations",
                         "The third-order (Seidel) aberrations of a design surface by surface, or their bar chart");
  sub->footer("The sums need an aperture; the field is optional. A varied surface or distance is taken at its "
              "first sample, a distance of 0 as contact.");
  auto o = std::make_shared<AberrationOptions>();
  sub->add_option("DESIGN", o->design, "the lens: a design file, a JSON or CSV prescription or a lens file ('-': read it from standard input)")->required();
  AddApertureOptions(*sub, o->aperture);
  AddUnitsOption(*sub, o->units, " in the tables; the JSON stays in metres, the charts in mm");
  AddWavelengthOption(*sub, o->wavelength, "an f-number's pupil is set there and the sums are formed there");
  sub->add_option("--colours", o->colours,
                  "the two wavelengths of the colour sums, by number: dispersion n(I) - n(J) (default the "
                  "shortest and the longest)")
      ->type_name("I,J");
  sub->add_flag("--transverse", o->transverse, "also list the transverse aberrations at the image");
  sub->add_flag("--wavefront", o->wavefront, "also list the wavefront coefficients, in waves");
  sub->add_flag("--json", o->json, "print one JSON object instead of the tables");
  sub->add_flag("--real", o->real,
                "also set real rays' aberrations at the pupil's and the field's edge beside the third-order ones");
  sub->add_option("-o,--output", o->output, "write the bar chart of the sums as an SVG file ('-': standard output)")
      ->type_name("FILE.svg");
  sub->add_flag("--chart", o->chart, "draw the bar chart of the sums in the terminal instead of the tables");
  sub->add_option("--width", o->width, "the columns of the terminal chart, 20 to 1000 (by default the terminal's)")
      ->check(ColumnsCheck(20, 1000))
      ->type_name("COLUMNS");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunAberrationsCommand(*o, streams); }; });
}

} // namespace vitraro
