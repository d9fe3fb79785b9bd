// vitraro draw DESIGN [--ray ANGLE,HEIGHT] [-o FILE.svg] [aperture options]:
// the cross-section of the design at sample 0 with its ray traced at every
// wavelength, or with an aperture its stop, pupils and paraxial marginal and
// chief rays, as an SVG file or drawn in the terminal.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/picture_output.h"
#include "commands/ray_option.h"
#include "commands/text_output.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "model/input_ray.h"
#include "pictures/lens_layout.h"
#include "pictures/lens_writers.h"

namespace vitraro {

namespace {

// The lens with the stop, pupils and rays the aperture options ask for,
// checked as info checks them; a note when the stop is at the first surface
// because none was given.
LensPicture ApertureDrawing(const Design& d, const ApertureRequest& request, Single primary,
                            const ApertureOptionTexts& texts, const ReportUnit& unit, std::ostream& err) {
  AnalysisRequest asked;
  asked.aperture = CheckApertureRequest(request, d);
  asked.primary = primary;
  asked.parts = {.firstOrder = false, .pupils = true};
  const Analysis analysis = Analyse(d, asked);
  for (const std::string& warning : ApertureWarnings(texts, analysis.primary->rays, d, unit))
    err << warning;
  std::vector<ParaxialRays> rays;
  for (const WavelengthAnalysis& at : analysis.wavelengths) rays.push_back(*at.paraxial);
  LensPicture picture =
      LayOutAperture(rays, *asked.aperture, static_cast<std::size_t>(SubscriptOf(primary)) - 1);
  if (!request.stop) picture.notes.push_back("no --stop given: the stop is at the first surface");
  return picture;
}

// The lens with its input ray, as typed or chosen to fill the drawing; a
// surface value whose refraction passes a DOUBLE named first, as the
// analysis names it.
LensPicture RayDrawing(const Design& d, const std::optional<std::pair<Single, Single>>& ray) {
  RefuseRefractionBeyondDouble(d);
  return ray ? LayOutLens(d, EnteredRay(d, ray->first, ray->second)) : LayOutLens(d);
}

// What the draw command is given on its command line.
struct DrawOptions {
  std::string design, ray;
  std::optional<std::string> output, wavelength;
  std::optional<int> width;
  ApertureOptionTexts aperture;
};

// The lens to draw, its ray, where the picture goes and the aperture
// options, each with its help.
void AddDrawOptions(CLI::App& draw, DrawOptions& options) {
  draw.add_option("DESIGN", options.design, "the lens to draw: a design file, a JSON or CSV prescription or a lens file")->required();
  draw.add_option("--ray", options.ray,
                  "the input ray: angle in radians, height in the lens's unit or with a unit, e.g. 0,.001 or 0,1mm; by default "
                  "parallel to the "
                  "axis at a height that fills the drawing")
      ->type_name("ANGLE,HEIGHT");
  draw.add_option("-o,--output", options.output,
                  "write an SVG file ('-': standard output) instead of drawing in the terminal")
      ->type_name("FILE.svg");
  draw.add_option("--width", options.width,
                  "the columns of the terminal drawing, 20 to 1000 (by default the terminal's width)")
      ->check(ColumnsCheck(20, 1000))
      ->type_name("COLUMNS");
  AddApertureOptions(draw, options.aperture);
  AddWavelengthOption(draw, options.wavelength, "an f-number's pupil is set there, and its pupils are drawn");
}

// Draws the lens as the options ask: checked, loaded, laid out with its ray
// or its aperture, and written as SVG or to the terminal.
int DrawLens(const DrawOptions& options, CommandStreams streams) {
  std::vector<NamedFile> outputs;
  if (options.output) outputs.push_back(SvgOutput(*options.output));
  CheckCommandFiles({{"DESIGN", "design file", options.design}}, outputs);
  if (!options.ray.empty()) ParseRay(options.ray);
  CheckApertureOptionTexts(options.aperture);
  const ApertureOptionTexts& t = options.aperture;
  const bool anyOption = t.stop || t.epd || t.fno || t.na || t.stopDiameter || t.fieldAngle || t.fieldHeight ||
                         t.objectDistance;
  if (!options.ray.empty() && anyOption)
    throw CLI::ValidationError("--ray", "the input ray is not drawn with the stop, aperture and field options: "
                                        "give one or the other");
  const LoadedLens lens = LoadLensForCommand(options.design, *streams.in);
  SayWarnings(lens, streams.err);
  const Design& d = lens.design;
  // A bare length in the lens's own unit; a ray typed is drawn without
  // the lens's settings.
  const std::string bare = lens.unit.power == 0 ? "" : lens.unit.word;
  std::optional<std::pair<Single, Single>> ray;
  if (!options.ray.empty()) ray = ParseRay(options.ray, "--ray", bare);
  const ApertureRequest request =
      ReadApertureOptions(options.aperture, true, ray ? LensSettings{} : lens.Settings(), lens.unit);
  if (options.wavelength && !request.Any())
    throw CLI::ValidationError("--wavelength", "the primary wavelength sets the aperture: it is drawn with the "
                                               "stop, aperture and field options");
  const LensPicture picture = request.Any() ? ApertureDrawing(d, request, PrimaryOf(options.wavelength, lens),
                                                              options.aperture, lens.unit, streams.err)
                                            : RayDrawing(d, ray);
  const std::string title = PictureTitle(options.design);
  if (options.output)
    WriteTextOutput(*options.output, "SVG picture", LensSvg(picture, title), streams.out);
  else
    streams.out << LensText(picture, title, TerminalOf(options.width));
  return kCommandDone;
}

} // namespace

void AddDrawCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  auto options = std::make_shared<DrawOptions>();
  CLI::App* draw = app.add_subcommand(
      "draw", "Draw the lens with its ray traced at every wavelength to where it crosses the axis, or with an "
              "aperture its stop, pupils and marginal and chief rays, in the terminal or as SVG");
  draw->footer("A varied surface or distance is drawn at its first sample, the value the focal-distance run "
               "starts from.");
  AddDrawOptions(*draw, *options);
  draw->callback([&action, streams, options] {
    action = [streams, options] { return DrawLens(*options, streams); };
  });
}

} // namespace vitraro
