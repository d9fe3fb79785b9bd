// vitraro solve: changes surfaces, thicknesses or spacings of a design until
// its first-order data meet the goals, and writes the new design.
#include <unistd.h>

#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/lens_output.h"
#include "commands/listing.h"
#include "commands/ray_option.h"
#include "commands/solve_scale.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "files/design_file.h"
#include "model/flat.h"
#include "model/run_time_error.h"
#include "model/slot_names.h"
#include "model/user_error.h"
#include "solve/solve_design.h"
#include "text/length_text.h"
#include "text/number_text.h"
#include "text/number_shape.h"

namespace vitraro {

namespace {

struct SolveOptions {
  std::string design;
  std::vector<std::string> vary;
  std::vector<std::string> targets;
  std::vector<std::string> minimise;
  std::vector<std::string> ties;
  std::string colours;
  std::string output;
  std::string ray;
  std::optional<std::string> wavelength; // the primary wavelength's number, when given
  std::string units;
  std::string format; // of the solved lens, when given
  bool json = false;
  bool progress = false;
  ApertureOptionTexts aperture;
  std::string minThickness, minEdge; // lengths, when given
};

// A validator from a parser of one option's words.
template <typename Parse>
CLI::Validator TermValidator(Parse parse, const char* name) {
  return CLI::Validator(
      [parse](std::string& text) {
        std::string why;
        return parse(text, why).has_value() ? std::string() : why;
      },
      "", name);
}

// A length for a person in the unit asked, in the write form with an E
// exponent: "-158.1818181818181 mm".
std::string Length(Double metres, const ReportUnit& unit) { return PersonForm(InUnit(metres, unit)) + " " + unit.word; }
std::string Length(Extended metres, const ReportUnit& unit) { return Length(StoreDouble(metres), unit); }

// A parameter's value for a person: a flat surface as flat, as every command
// shows it, else a length in the unit asked.
std::string ValueWords(const SolveParameter& p, Double x, const ReportUnit& unit) {
  return p.surface && IsFlat(x) ? std::string("flat") : Length(x, unit);
}

// A goal's value or residual for a person: a length in the unit asked, an
// f-number or a magnification as the number it is ("4", "-.5").
std::string Quantity(const SolveGoal& g, Extended x, const ReportUnit& unit) {
  if (g.kind == GoalKind::FNumber || g.kind == GoalKind::Magnification) return PersonForm(StoreDouble(x));
  return Length(x, unit);
}

// Wavelength w of the design in nanometres: "486.1 nm".
std::string AtWavelength(const Design& d, long w) {
  return WavelengthNanometres(d.Wavelength(static_cast<Single>(w)), 7) + " nm";
}

// The goal as typed, or in its own words when it was not typed.
std::string Typed(const SolveGoal& g) { return g.typed.empty() ? GoalWords(g) : g.typed; }

// The goal, its value and its residual; an achromat's two back focal
// distances and a focal goal's focal distance as the run writes it on lines
// of their own, indented by `indent`, so that each line fits 80 columns.
std::string GoalLine(const SolveGoal& g, const GoalValue& v, const Design& d, const ReportUnit& unit,
                     std::pair<long, long> colours, const std::string& indent = "  ") {
  if (g.kind == GoalKind::Achromat)
    return "achromat: residual " + Length(v.residual, unit) + "\n" + indent + "bfd " + Length(v.value, unit) +
           " at wavelength " + std::to_string(colours.first) + " (" + AtWavelength(d, colours.first) + ")\n" +
           indent + "bfd " + Length(v.other, unit) + " at wavelength " + std::to_string(colours.second) + " (" +
           AtWavelength(d, colours.second) + ")";
  std::string line = Typed(g) + " at " + AtWavelength(d, g.wavelengthNumber) + ": " + Quantity(g, v.value, unit);
  // The residual on a line of its own where the line would pass 80 columns
  // (a long goal name, a long number with its exponent).
  const std::string residual = "residual " + Quantity(g, v.residual, unit);
  line += line.size() + residual.size() + 2 > 80 ? "\n" + indent + residual : ", " + residual;
  if (g.kind == GoalKind::Focal) line += "\n" + indent + "the run writes " + WriteForm(v.focalDistance) + " m";
  return line;
}

nlohmann::json GoalJson(const SolveGoal& g, const GoalValue& v, const Design& d, std::pair<long, long> colours) {
  nlohmann::json j = {{"goal", Typed(g)},
                      {"value", v.value},
                      {"residual", Double(v.residual)},
                      {"relative", Double(v.relative)},
                      {"met", GoalMet(v)}};
  if (g.kind == GoalKind::Achromat) {
    j["quantity"] = "achromat";
    j["wavelengths"] = {colours.first, colours.second};
    j["bfd"] = {v.value, v.other};
  } else {
    j["quantity"] = QuantityWords(g).substr(0, QuantityWords(g).find('@'));
    j["wavelength"] = g.wavelengthNumber;
    j["wavelength_m"] = d.Wavelength(static_cast<Single>(g.wavelengthNumber));
    j["target"] = g.target;
  }
  if (g.kind == GoalKind::Focal) j["focalDistance"] = v.focalDistance;
  return j;
}

// A parameter varied in a range has more samples than sample 0, which alone
// the solve changes.
Integer SampleCount(const Design& d, const SolveParameter& p) {
  return p.surface ? d.CurvatureSampleCount(p.slot) : d.DistanceSampleCount(p.slot);
}

// A refusal of the request is a usage error naming the option it is about;
// one of the design as it stands a refused input naming the file.
void Refuse(const std::optional<UserError>& refusal, const SolveOptions& o) {
  if (!refusal) return;
  const std::string message = refusal->what();
  switch (refusal->Kind()) {
  case UserErrorKind::SolveParameter:
    throw CLI::ValidationError("--vary", message);
  case UserErrorKind::SolveGoal:
    throw CLI::ValidationError("--target", message);
  case UserErrorKind::SolveRay:
    throw CLI::ValidationError("--ray", message + ": give it as --ray ANGLE,HEIGHT");
  case UserErrorKind::SolveTie:
    throw CLI::ValidationError("--tie", message);
  case UserErrorKind::SolveAperture:
    throw CLI::ValidationError("--target", message);
  case UserErrorKind::SolveColours:
    throw CLI::ValidationError("--colours", message);
  case UserErrorKind::SolveDesign:
    throw UserError(UserErrorKind::Command, o.design + ": " + message);
  default:
    throw *refusal;
  }
}

// The stop, aperture, field and object of the options: an fno= goal needs an
// aperture other than --fno, image_distance= and magnification= an object
// at a finite distance. Those two do not depend on the aperture's size:
// without one the stop's diameter is taken as 1 m.
ApertureRequest ApertureOfGoals(const SolveOptions& o, const SolveRequest& r, const LensSettings& file = {},
                                const ReportUnit& unit = {}) {
  ApertureRequest a = ReadApertureOptions(o.aperture, false, file, unit);
  for (const SolveGoal& g : r.goals) {
    if (g.kind == GoalKind::FNumber && !a.aperture)
      throw CLI::ValidationError("--target", GoalWords(g) + " needs an aperture: --epd, --na or --stop-diameter");
    if (g.kind == GoalKind::FNumber && a.aperture->kind == ApertureKind::FNumber)
      throw CLI::ValidationError("--target", GoalWords(g) +
                                                 " asks for the f-number that --fno would fix: give the aperture "
                                                 "as --epd, --na or --stop-diameter");
    if ((g.kind == GoalKind::ImageDistance || g.kind == GoalKind::Magnification) && !a.objectDistance)
      throw CLI::ValidationError("--target", GoalWords(g) + " is of a finite object: give --object-distance");
  }
  if (a.Any() && !a.aperture) a.aperture = Aperture{ApertureKind::StopDiameter, 1};
  return a;
}

// The goals and the parameters, their bare lengths in the unit's word
// (empty: metres).
void ReadTerms(const SolveOptions& o, SolveRequest& request, const std::string& bare) {
  std::string why;
  request.parameters.clear();
  request.ranges.clear();
  request.goals.clear();
  request.minimise.clear();
  request.weights.clear();
  for (const std::string& text : o.vary) {
    const std::optional<SolveVary> vary = ParseSolveVaryIn(text, bare, why);
    if (!vary) throw CLI::ValidationError("--vary", why);
    request.parameters.push_back(vary->parameter);
    request.ranges.push_back(vary->range ? *vary->range : DefaultRange(vary->parameter));
  }
  for (const std::string& text : o.targets) {
    const std::optional<SolveGoal> goal = ParseSolveGoalIn(text, bare, why);
    if (!goal) throw CLI::ValidationError("--target", why);
    request.goals.push_back(*goal);
  }
  for (const std::string& text : o.minimise) {
    const std::optional<MinimisedGoal> m = ParseMinimisedGoalIn(text, bare, why);
    if (!m) throw CLI::ValidationError("--minimize", why);
    request.minimise.push_back(m->goal);
    request.weights.push_back(m->weight);
  }
  if (request.goals.empty() && request.minimise.empty())
    throw CLI::ValidationError("--target", "give the goals as --target, or --minimize with any targets");
}

// The bounds of a lens that can be made: the least thicknesses of the
// options (a bare number in the lens's unit) or 0.5 mm, and the lens's
// semi-diameters where it gives them surface by surface.
MakeableLimits MakeableLimitsOf(const SolveOptions& o, const LoadedLens& lens, const std::string& bare) {
  MakeableLimits limits;
  const auto length = [&](const std::string& text, const char* option, Double& into) {
    if (text.empty()) return;
    const bool number = !bare.empty() && ParseStrictNumber(text, ValueKind::Double).accepted;
    std::string why;
    const std::optional<Double> value = ReadDoubleLength(number ? text + bare : text, why);
    if (!value) throw CLI::ValidationError(option, "\"" + text + "\" " + why);
    if (!(*value >= 0)) throw CLI::ValidationError(option, "\"" + text + "\" must not be negative");
    into = *value;
  };
  length(o.minThickness, "--min-thickness", limits.minThickness);
  length(o.minEdge, "--min-edge", limits.minEdge);
  if (lens.prescription && Extended(lens.prescription->surfaces.size()) == lens.design.SurfaceCount) {
    limits.semiDiameters.assign(lens.prescription->surfaces.size() + 1, std::nullopt);
    for (std::size_t k = 0; k < lens.prescription->surfaces.size(); ++k)
      limits.semiDiameters[k + 1] = lens.prescription->surfaces[k].semiDiameter;
  }
  return limits;
}

// What a solve starts from: the request, the lens as it was read and the
// unit of the report.
struct ValidSolve {
  SolveRequest request;
  LoadedLens lens;
  ReportUnit unit;
  Single primary = 1; // the primary wavelength's number
};

// The command line alone, then against the lens it names, read in the
// lens's unit and over its settings.
ValidSolve ValidateSolve(const SolveOptions& o, CommandStreams streams) {
  // The solved design is written whole, after the design is read: it may
  // take the place of the design it starts from.
  CheckCommandFiles({{"DESIGN", "design file", o.design}}, {{"-o", "solved design", o.output, true}});
  SolveRequest request;
  std::string why;
  ReadTerms(o, request, "");
  for (const std::string& text : o.ties) request.ties.push_back(*ParseSolveTie(text, why));
  if (!o.colours.empty()) request.colours = ParseColourPair(o.colours, why);
  CheckApertureOptionTexts(o.aperture);
  Refuse(CheckTerms(request), o);
  if (!o.ray.empty()) request.ray = ParseRay(o.ray);
  Refuse(CheckRay(request), o);
  LoadedLens lens = LoadLensForCommand(o.design, *streams.in);
  SayWarnings(lens, streams.err);
  const ReportUnit unit = ReportUnitOf(o.units, lens.unit);
  const std::string bare = unit.power == 0 ? "" : unit.word;
  ReadTerms(o, request, bare);
  if (!o.ray.empty()) request.ray = ParseRay(o.ray, "--ray", bare);
  const ApertureRequest aperture = ApertureOfGoals(o, request, lens.Settings(), unit);
  const Design& d = lens.design;
  const Single primary = PrimaryOf(o.wavelength, lens);
  SetReferenceWavelength(request.goals, SubscriptOf(primary));
  SetReferenceWavelength(request.minimise, SubscriptOf(primary));
  request.primary = SubscriptOf(primary);
  Refuse(CheckAgainstDesign(d, request), o);
  // The stop, aperture and field of the options and the lens's file;
  // without them the third-order sums take the stop at the first surface,
  // f/10 and a field of 1 degree.
  request.aperture =
      aperture.Any()
          ? CheckApertureRequest(aperture, d)
          : ApertureSetup{StopPlace{1, 0}, Aperture{ApertureKind::FNumber, 10}, Field{FieldKind::Angle, 1}, {}};
  // Once the aperture is known.
  Refuse(CheckAperture(request), o);
  // A lens with an aperture is to be one that can be made
  // (its own, not the stop diameter taken where goals need none).
  if (ReadApertureOptions(o.aperture, false, lens.Settings(), unit).aperture)
    request.makeable = MakeableLimitsOf(o, lens, bare);
  return {std::move(request), std::move(lens), unit, primary};
}

// Each step as a line on standard error.
std::function<void(const SolveStep&)> StepLines(const SolveRequest& r, const ReportUnit& unit, std::ostream& err) {
  return [&r, unit, &err](const SolveStep& step) {
    std::string line = "step " + std::to_string(step.iteration) + " (" + step.how + "):";
    for (std::size_t k = 0; k < r.parameters.size(); ++k)
      line += (k ? ", " : " ") + ParameterName(r.parameters[k]) + " = " + ValueWords(r.parameters[k], step.values[k], unit);
    line += "; residuals";
    for (std::size_t k = 0; k < r.goals.size(); ++k)
      line += (k ? ", " : " ") + QuantityWords(r.goals[k]) + " " + Quantity(r.goals[k], step.goals[k].residual, unit);
    for (std::size_t k = 0; k < r.minimise.size(); ++k)
      line += (k || !r.goals.empty() ? ", " : " ") + QuantityWords(r.minimise[k]) + " " +
              Quantity(r.minimise[k], step.goals[r.goals.size() + k].residual, unit);
    err << line << "\n";
  };
}

std::string MethodWords(const SolverOutcome& outcome) {
  if (outcome.method == SolverMethod::NewtonLagrange) return "newton-lagrange";
  return outcome.method == SolverMethod::Newton ? "newton" : "least squares";
}

std::string Counts(const SolveRequest& r) {
  const std::string parameters =
      std::to_string(r.parameters.size()) + (r.parameters.size() == 1 ? " parameter, " : " parameters, ");
  if (!r.minimise.empty())
    return parameters + std::to_string(r.goals.size()) + (r.goals.size() == 1 ? " target, " : " targets, ") +
           std::to_string(r.minimise.size()) + " minimised";
  return parameters + std::to_string(r.goals.size()) + (r.goals.size() == 1 ? " goal" : " goals");
}

// A minimised goal, its value and its residual from its target (0 when it
// was written bare), with its weight.
std::string MinimisedLine(const SolveGoal& g, Double weight, const GoalValue& v, const Design& d,
                          const ReportUnit& unit, std::pair<long, long> colours) {
  std::string line = "minimised " + GoalLine(g, v, d, unit, colours);
  // The residual on a line of its own where the first line would pass 80
  // columns.
  if (const std::size_t end = line.find('\n'); (end == std::string::npos ? line.size() : end) > kListingColumns)
    if (const std::size_t comma = line.find(", residual "); comma != std::string::npos)
      line.replace(comma, 2, "\n  ");
  if (weight != 1) line += " (weight " + PersonForm(weight) + ")";
  return line;
}

// Where the minimiser ended: the sum it reached, and the first and
// second-order conditions there, each line indented and wrapped.
std::string MinimumLines(const MinimumOutcome& m) {
  const auto line = [](const std::string& words) { return "  " + Wrapped(words, kListingColumns - 2, 4) + "\n"; };
  std::string text = line("sum of squares: " + PersonForm(StoreDouble(m.sum)) +
                          " (half the sum of each minimised goal's W r / r0 squared, r its residual, r0 that at "
                          "the start)");
  text += line("projected gradient: " + PersonForm(StoreDouble(m.projectedGradient)) +
               " of the sum per relative change of the parameters, " +
               (!m.stationary                          ? std::string("not stationary")
                : m.projectedGradient <= kStationary ? "within " + PersonForm(StoreDouble(kStationary)) + ": stationary"
                                                       : std::string("the sum 0 to within 1E-20: a least of 0")));
  if (m.secondOrder)
    text += line("second order: the Hessian of the Lagrangian on the " + std::to_string(m.freedom) +
                 (m.freedom == 1 ? " free direction" : " free directions") + " is " +
                 (*m.secondOrder ? "positive definite: a minimum" : "not positive definite: no minimum") +
                 " (least curvature " + PersonForm(StoreDouble(m.leastCurvature)) + " of the sum)");
  else
    text += line("second order: the targets fix every parameter, no free direction is left");
  return text;
}

// Sample 0 of a parameter of a design.
Double SampleZero(const Design& d, const SolveParameter& p) {
  return p.surface ? d.CurvatureSamples(p.slot, 0) : d.DistanceSamples(p.slot, 0);
}

// Where a start led, in a few words.
std::string StartOutcome(const SolveStart& start) {
  if (start.outcome.met) return "every goal met";
  if (start.outcome.leastSquares) return "the least sum of squares";
  return start.outcome.why;
}

// Each starting point tried, one a line, when there was more than the
// design's own.
std::string StartLines(const SolveRequest& r, const DesignSolution& s, const ReportUnit& unit) {
  if (s.starts.size() < 2) return "";
  std::string text = "starting points tried: " + std::to_string(s.starts.size()) + "\n";
  for (std::size_t n = 0; n < s.starts.size(); ++n) {
    const SolveStart& start = s.starts[n];
    std::string line = "start " + std::to_string(n + 1) + (n == 0 ? " (the design's):" : ":");
    for (std::size_t k = 0; k < start.values.size(); ++k)
      line += (k ? ", " : " ") + ParameterName(r.parameters[k]) + " = " + ValueWords(r.parameters[k], start.values[k], unit);
    text += "  " + Wrapped(line + ": " + StartOutcome(start), kListingColumns - 2, 4) + "\n";
  }
  return text;
}

// Each varied parameter: its start, its value, its samples and its range.
nlohmann::json ParametersJson(const SolveOptions& o, const SolveRequest& r, const Design& d, const DesignSolution& s) {
  nlohmann::json parameters = nlohmann::json::array();
  for (std::size_t k = 0; k < r.parameters.size(); ++k) {
    const SolveRange range = RangeOf(r, k);
    parameters.push_back({{"parameter", o.vary[k]},
                          {"name", ParameterName(r.parameters[k])},
                          {"start", s.start[k]},
                          {"value", s.written[k]},
                          {"text", WriteForm(s.written[k])},
                          {"samples", SampleCount(d, r.parameters[k])},
                          {"range", {{"low", JsonOrNull(range.low)}, {"high", JsonOrNull(range.high)}}}});
  }
  return parameters;
}

// Each tied parameter, its master and the value it follows it to.
nlohmann::json TiesJson(const SolveRequest& r, const Design& d, const DesignSolution& s) {
  nlohmann::json ties = nlohmann::json::array();
  for (const SolveTie& t : r.ties)
    ties.push_back(
        {{"tie", TieWords(t)},
         {"name", ParameterName(t.parameter)},
         {"master", ParameterName(t.master)},
         {"negated", t.negated},
         {"start", SampleZero(d, t.parameter)},
         {"value", s.Solved() ? nlohmann::json(SampleZero(s.design, t.parameter)) : nlohmann::json(nullptr)}});
  return ties;
}

// Each starting point tried and how it ended.
nlohmann::json StartsJson(const DesignSolution& s) {
  nlohmann::json starts = nlohmann::json::array();
  for (const SolveStart& start : s.starts) {
    nlohmann::json values = nlohmann::json::array();
    for (Double x : start.values) values.push_back(x);
    starts.push_back({{"values", values},
                      {"solved", start.outcome.Solved()},
                      {"iterations", start.outcome.iterations},
                      {"outcome", StartOutcome(start)}});
  }
  return starts;
}

// The minimum found: whether it is one, its sum, and each minimised goal.
nlohmann::json MinimumJson(const SolveRequest& r, const DesignSolution& s) {
  const MinimumOutcome& m = *s.minimum;
  nlohmann::json minimised = nlohmann::json::array();
  for (std::size_t k = 0; k < r.minimise.size(); ++k)
    minimised.push_back({{"goal", Typed(r.minimise[k])},
                         {"weight", r.weights[k]},
                         {"value", s.goals[r.goals.size() + k].value},
                         {"residual", Double(s.goals[r.goals.size() + k].residual)}});
  return {{"minimum", m.Minimum()},
          {"sum", StoreDouble(m.sum)},
          {"projected_gradient", StoreDouble(m.projectedGradient)},
          {"stationary", m.stationary},
          {"second_order", m.secondOrder ? nlohmann::json(*m.secondOrder) : nlohmann::json(nullptr)},
          {"least_curvature", StoreDouble(m.leastCurvature)},
          {"free_directions", m.freedom},
          {"minimised", minimised}};
}

// The bounds of a lens that can be made, and those held at their least.
nlohmann::json BoundsJson(const SolveRequest& r, const DesignSolution& s) {
  nlohmann::json active = nlohmann::json::array();
  for (const MakeableBreach& b : s.held) active.push_back({{"where", b.where}, {"bound", b.bound}, {"least", b.least}});
  return {{"min_thickness", r.makeable->minThickness}, {"min_edge", r.makeable->minEdge}, {"active", active}};
}

// Each target as the solution meets it.
nlohmann::json GoalsJson(const SolveRequest& r, const Design& d, const DesignSolution& s) {
  nlohmann::json goals = nlohmann::json::array();
  const auto [shortWave, longWave] = ColourWavelengths(d, r.colours);
  for (std::size_t k = 0; k < r.goals.size(); ++k) {
    goals.push_back(GoalJson(r.goals[k], s.goals[k], d, {shortWave, longWave}));
    // The colour sums' two wavelengths: the index at the first less the
    // index at the second.
    if (IsColourGoal(r.goals[k].kind)) goals.back()["colours"] = {shortWave, longWave};
  }
  return goals;
}

nlohmann::json SolutionJson(const SolveOptions& o, const SolveRequest& r, const Design& d, const DesignSolution& s) {
  const SolverOutcome& outcome = s.outcome;
  nlohmann::json j = {{"method", MethodWords(outcome)},
                      {"solved", s.Solved()},
                      {"met", outcome.met},
                      {"iterations", outcome.iterations}};
  if (!s.Solved()) j["reason"] = outcome.why;
  j["written"] = s.Solved() ? nlohmann::json(o.output) : nlohmann::json(nullptr);
  j["parameters"] = ParametersJson(o, r, d, s);
  j["ties"] = TiesJson(r, d, s);
  j["starts"] = StartsJson(s);
  if (s.minimum) j["minimum"] = MinimumJson(r, s);
  if (r.makeable) j["bounds"] = BoundsJson(r, s);
  j["goals"] = GoalsJson(r, d, s);
  return j;
}

// Each tied parameter with the value it follows its master to.
std::string TieLines(const SolveRequest& r, const DesignSolution& s, const ReportUnit& unit) {
  std::string text;
  for (const SolveTie& t : r.ties)
    text += ParameterName(t.parameter) + " = " + Length(SampleZero(s.design, t.parameter), unit) + " (tied, " +
            TieWords(t) + ")\n";
  return text;
}

// The bound a result breaks, in words: "surface 1 (element 1) cannot hold
// the beam: |R| = .32 mm, the beam 12.5 mm high there".
std::string BreachWords(const MakeableBreach& b, const ReportUnit& unit) {
  if (b.bound == "holds the beam")
    return b.where + " cannot hold the beam: |R| = " + Length(b.value, unit) + ", and the marginal and chief rays " +
           "reach " + Length(b.least, unit) + " on it";
  if (b.bound == "edge gap")
    return b.where + " closes at the edge: its gap there is " + Length(b.value, unit) + ", less than 0";
  if (b.bound == "centre thickness" || b.bound == "edge thickness")
    return b.where + "'s " + b.bound + " is " + Length(b.value, unit) + ", less than the least " +
           Length(b.least, unit) + (b.bound == "centre thickness" ? " (--min-thickness)" : " (--min-edge)");
  return b.where + ": " + b.bound;
}

// The bounds in force, for the answer.
std::string BoundsLine(const SolveRequest& r, const ReportUnit& unit) {
  if (!r.makeable) return "";
  return Wrapped("bounds of a lens that can be made: every surface holds the beam, centre thickness at least " +
                     Length(r.makeable->minThickness, unit) + ", edge thickness at least " +
                     Length(r.makeable->minEdge, unit) + ", air gaps at the edge at least 0",
                 kListingColumns, 2) +
         "\n";
}

std::string SolutionText(const SolveOptions& o, const SolveRequest& r, const Design& d, const DesignSolution& s,
                         const ReportUnit& unit) {
  const SolverOutcome& outcome = s.outcome;
  std::string text = outcome.method == SolverMethod::Newton ? "newton, " + Counts(r)
                     : outcome.method == SolverMethod::NewtonLagrange
                         ? "constrained least squares (newton-lagrange), " + Counts(r)
                         : "least squares (levenberg-marquardt), " + Counts(r);
  const std::string steps = std::to_string(outcome.iterations) + (outcome.iterations == 1 ? " step" : " steps");
  if (s.minimum)
    text += (r.goals.empty() ? ": the minimum reached after " : ": every target met and the minimum reached after ") +
            steps;
  else if (outcome.met)
    text += ": every goal met after " + steps;
  else
    text += ": the goals cannot all be met; the sum of squares of their relative residuals is least after " + steps;
  // Each line wrapped at 80 columns between words, the lines after the first
  // indented.
  text = Wrapped(text, kListingColumns, 2) + "\n";
  if (s.minimum) text += MinimumLines(*s.minimum);
  for (std::size_t k = 0; k < r.parameters.size(); ++k) {
    // A flat surface is shown as flat, as every command shows it.
    auto value = [&](Double x) { return ValueWords(r.parameters[k], x, unit); };
    std::string line = ParameterName(r.parameters[k]) + " = " + value(s.written[k]) + " (was " + value(s.start[k]);
    if (const Integer samples = SampleCount(d, r.parameters[k]); samples > 1)
      line += "; sample 0 of " + std::to_string(samples) + ", the others unchanged";
    text += Wrapped(line + ")", kListingColumns, 2) + "\n";
  }
  text += TieLines(r, s, unit);
  text += BoundsLine(r, unit);
  for (const MakeableBreach& b : s.held)
    text += Wrapped("active bound, held at its least: " +
                        (b.bound == "holds the beam" ? b.where + "'s |R| at the beam's height"
                         : b.bound == "edge gap"     ? b.where + "'s gap at the edge"
                                                     : b.where + "'s " + b.bound) +
                        ", the free minimum breaking it",
                    kListingColumns, 2) +
            "\n";
  const std::pair<long, long> colours = ColourWavelengths(d, r.colours);
  for (std::size_t k = 0; k < r.goals.size(); ++k) text += GoalLine(r.goals[k], s.goals[k], d, unit, colours) + "\n";
  for (std::size_t k = 0; k < r.minimise.size(); ++k)
    text += MinimisedLine(r.minimise[k], r.weights[k], s.goals[r.goals.size() + k], d, unit, colours) + "\n";
  return text + StartLines(r, s, unit) + "written to " + o.output + "\n";
}

std::string NoSolutionMessage(const SolveRequest& r, const Design& d, const DesignSolution& s, const ReportUnit& unit) {
  std::string message = "no solution, nothing written (" + MethodWords(s.outcome) + ", " + Counts(r) +
                        "): " + s.outcome.why;
  if (s.breach) message += ": " + BreachWords(*s.breach, unit);
  for (std::size_t k = 0; k < r.goals.size(); ++k)
    if (!GoalMet(s.goals[k]))
      message += "\n  goal not met: " + GoalLine(r.goals[k], s.goals[k], d, unit, ColourWavelengths(d, r.colours), "    ");
  if (s.minimum) {
    const std::pair<long, long> colours = ColourWavelengths(d, r.colours);
    for (std::size_t k = 0; k < r.minimise.size(); ++k)
      message += "\n  " + MinimisedLine(r.minimise[k], r.weights[k], s.goals[r.goals.size() + k], d, unit, colours);
    const std::string lines = MinimumLines(*s.minimum);
    message += "\n" + lines.substr(0, lines.size() - 1);
  }
  message += "\n  where";
  for (std::size_t k = 0; k < r.parameters.size(); ++k)
    message += (k ? ", " : " ") + ParameterName(r.parameters[k]) + " = " + ValueWords(r.parameters[k], s.written[k], unit);
  if (const std::string starts = StartLines(r, s, unit); !starts.empty())
    message += "\n" + starts.substr(0, starts.size() - 1);
  return message;
}

// The solved design written, the solution shown; a solve without a solution
// is refused, saying why. A least-squares minimum that misses a goal is
// written and shown, and ends with its own status.
int PresentSolve(const SolveOptions& o, const ValidSolve& v, const DesignSolution& s, CommandStreams streams) {
  const SolveRequest& r = v.request;
  const Design& d = v.lens.design;
  Refuse(s.refusal, o);
  // The primary the solve was asked to meet its goals at is the one written.
  std::optional<long> primary;
  if (o.wavelength) primary = SubscriptOf(PrimaryOf(o.wavelength, v.lens));
  if (s.Solved())
    WriteLensAs(o.output, OutputForm(o.format, o.output, v.lens.form), v.lens, s.design, streams.out, primary);
  if (o.json)
    streams.out << JsonText(SolutionJson(o, r, d, s));
  else if (s.Solved())
    streams.out << SolutionText(o, r, d, s, v.unit);
  if (s.outcome.met) return kCommandDone;
  if (s.Solved()) return kCommandUnmet;
  throw UserError(UserErrorKind::Command, NoSolutionMessage(r, d, s, v.unit));
}

// The implausible diameters among the aperture options, from the primary
// wavelength's rays of the design as it starts; none where the start has no
// such rays (the solve says why).
std::vector<std::string> DiameterWarnings(const SolveOptions& o, const ValidSolve& v) {
  if (!o.aperture.epd && !o.aperture.stopDiameter) return {};
  AnalysisRequest asked;
  asked.aperture = v.request.aperture;
  asked.primary = v.primary;
  asked.parts = {.firstOrder = false, .primaryPupils = true};
  try {
    return ApertureWarnings(o.aperture, Analyse(v.lens.design, asked).primary->rays, v.lens.design, v.unit);
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Aperture && failure.Kind() != UserErrorKind::Evaluation) throw;
  } catch (const RunTimeError&) {
  }
  return {};
}

int RunSolve(const SolveOptions& o, CommandStreams streams) {
  const ValidSolve v = ValidateSolve(o, streams);
  const SolveRequest& request = v.request;
  const Design& d = v.lens.design;
  for (const std::string& warning : ScaleWarnings(d, request, v.unit)) streams.err << warning;
  for (const std::string& warning : DiameterWarnings(o, v)) streams.err << warning;
  const bool report = o.progress || StandardErrorIsTerminal(streams.err);
  const DesignSolution solution =
      SolveDesign(d, request, report ? StepLines(request, v.unit, streams.err) : std::function<void(const SolveStep&)>());
  return PresentSolve(o, v, solution, streams);
}

// --tie and --colours.
void AddTieAndColourOptions(CLI::App& solve, SolveOptions& options) {
  solve
      .add_option("--tie", options.ties,
                  "a parameter that follows another, PARAM=PARAM or PARAM=-PARAM: surface:3=surface:2 keeps a "
                  "cemented interface cemented, surface:4=-surface:1 a lens symmetric; repeat for more")
      ->type_name("TIE")
      ->check(TermValidator(ParseSolveTie, "TIE"));
  solve
      .add_option("--colours", options.colours,
                  "the two wavelengths of the colour sums, I,J: the index at I less the index at J (by default "
                  "the shortest and the longest of the design)")
      ->type_name("I,J")
      ->check(TermValidator(ParseColourPair, "I,J"));
}

// --vary, --target and --minimize: the parameters and the goals.
void AddVaryAndGoalOptions(CLI::App& solve, SolveOptions& options) {
  solve
      .add_option("--vary", options.vary,
                   "a parameter to change: surface:S, thickness:E or spacing:E (the space after element E), each "
                   "also as PARAM=LO..HI, the values it may take (lengths, in the lens's unit or with a unit as 1mm..20mm, both "
                   "ends included, an end may be left "
                   "out; a distance is kept from 0 up unless its range says otherwise); repeat for more")
      ->required()
      ->type_name("PARAM")
      ->check(TermValidator(ParseSolveVary, "PARAM"));
  solve
      .add_option("--target", options.targets,
                   "a goal: efl=V, bfd=V, ffd=V or focal=V, V in the lens's unit (metres for a design file) or with a unit as efl=100mm (NAME@W=V at "
                   "wavelength W, else at the reference wavelength), "
                   "or achromat; or a third-order sum, in the lens's unit: sa=V, coma=V, astig=V, petzval=V, distortion=V, "
                   "axial_colour=V, lateral_colour=V; or, with the aperture and object options, fno=N, "
                   "image_distance=V, magnification=M; repeat for more, at least as many goals as parameters")
      ->type_name("GOAL")
      ->check(TermValidator(ParseSolveGoal, "GOAL"));
  solve
      .add_option("--minimize", options.minimise,
                   "a goal whose square is minimised while every --target is met exactly: GOAL or GOAL*W, W its "
                   "weight (1 unless given), GOAL a goal as --target takes it or a bare quantity minimised from "
                   "0 (sa, coma@2); repeat for more, the weighted sum of squares minimised")
      ->type_name("GOAL")
      ->check(TermValidator(ParseMinimisedGoal, "GOAL"));
}

// -o, --format and --ray.
void AddOutputAndRayOptions(CLI::App& solve, SolveOptions& options) {
  solve
      .add_option("-o,--output", options.output,
                   "the file to write the solved lens to, in the form it was given (a design file, a JSON or CSV "
                   "prescription, a lens file) unless its name ends in .json, .csv or .zmx or --format says")
      ->required()
      ->type_name("NEWDESIGN");
  solve.add_option("--format", options.format, "the form of the solved lens: design, json, csv or zmx")
      ->check(WordValidator({"design", "json", "csv", "zmx"}, "design, json, csv or zmx"))
      ->type_name("FORMAT");
  solve
      .add_option("--ray", options.ray,
                   "the input ray of a focal goal, as the focal-distance run takes it: angle in radians, height "
                   "in the lens's unit or with a unit, e.g. 0,.001 or 0,1mm")
      ->type_name("ANGLE,HEIGHT");
}

// --min-thickness and --min-edge: the bounds of a lens that can be made.
void AddMakeableOptions(CLI::App& solve, SolveOptions& options) {
  solve
      .add_option("--min-thickness", options.minThickness,
                   "the least centre thickness of an element, a length (a bare number in the lens's unit; "
                   "0.5 mm unless given), a bound wherever the lens has an aperture")
      ->type_name("T");
  solve
      .add_option("--min-edge", options.minEdge,
                   "the least edge thickness of an element at the beam's height, a length (0.5 mm unless given)")
      ->type_name("T");
}

} // namespace

void AddSolveCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  auto options = std::make_shared<SolveOptions>();
  CLI::App* solve = app.add_subcommand(
      "solve", "Change surfaces, thicknesses or spacings until the first-order data and the third-order sums meet "
               "the goals, and write the new design");
  solve->footer("A varied surface or distance is changed in its first sample only, the value the focal-distance "
                "run starts from; its other samples stay.");
  solve->add_option("DESIGN", options->design, "the lens to start from: a design file, a JSON or CSV prescription or a lens file")->required();
  AddVaryAndGoalOptions(*solve, *options);
  AddTieAndColourOptions(*solve, *options);
  AddOutputAndRayOptions(*solve, *options);
  AddWavelengthOption(*solve, options->wavelength,
                      "every goal written without @W is met there, and an f-number's pupil is set there");
  AddUnitsOption(*solve, options->units, " in the text and on standard error; the JSON stays in metres");
  solve->add_flag("--json", options->json, "print the result as one JSON object");
  AddApertureOptions(*solve, options->aperture);
  AddMakeableOptions(*solve, *options);
  solve->add_flag("--progress", options->progress, "report each step on standard error even when it is not a terminal");
  solve->callback([options, streams, &action] { action = [options, streams] { return RunSolve(*options, streams); }; });
}

} // namespace vitraro
