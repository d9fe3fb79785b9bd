// vitraro solve: changes surfaces, thicknesses or spacings of a design until
// its first-order data meet the goals, and writes the new design.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "commands/command.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/ray_option.h"
#include "files/design_file.h"
#include "model/slot_names.h"
#include "solve/solve_goals.h"
#include "solve/solve_terms.h"
#include "solve/solver.h"
#include "text/answer.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

struct SolveOptions {
  std::string design;
  std::vector<std::string> vary;
  std::vector<std::string> targets;
  std::string output;
  std::string ray;
  bool json = false;
  bool progress = false;
};

CLI::Validator TermValidator(bool parameter) {
  return CLI::Validator(
      [parameter](std::string& text) {
        std::string why;
        if (parameter ? ParseSolveParameter(text, why).has_value() : ParseSolveGoal(text, why).has_value())
          return std::string();
        return why;
      },
      "", parameter ? "PARAM" : "GOAL");
}

std::string Text(Extended x) { return WriteForm(StoreDouble(x)); }

// The value a DOUBLE takes after a trip through the design file: its write
// form read back.
Double AsWritten(Double x) { return std::get<Double>(LeadingNumber(WriteForm(x), ValueKind::Double)); }

bool Met(const GoalValue& v) { return std::fabs(v.relative) <= SolverSettings{}.tolerance; }

std::string GoalLine(const SolveGoal& g, const GoalValue& v, const Design& d) {
  if (g.kind == GoalKind::Achromat)
    return "achromat: bfd " + WriteForm(v.value) + " at wavelength 1, " + WriteForm(v.other) + " at wavelength " +
           WriteForm(d.WavelengthCount) + ", residual " + Text(v.residual);
  std::string line = GoalWords(g) + ": " + WriteForm(v.value) + ", residual " + Text(v.residual);
  if (g.kind == GoalKind::Focal) line += " (the run writes " + WriteForm(v.focalDistance) + ")";
  return line;
}

nlohmann::json GoalJson(const SolveGoal& g, const GoalValue& v, const Design& d) {
  nlohmann::json j = {{"goal", GoalWords(g)},
                      {"value", v.value},
                      {"residual", Double(v.residual)},
                      {"relative", Double(v.relative)},
                      {"met", Met(v)}};
  if (g.kind == GoalKind::Achromat) {
    j["quantity"] = "achromat";
    j["wavelengths"] = {1, IndexOf(d.WavelengthCount)};
    j["bfd"] = {v.value, v.other};
  } else {
    j["quantity"] = QuantityWords(g).substr(0, QuantityWords(g).find('@'));
    j["wavelength"] = g.wavelength;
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

bool StandardErrorIsTerminal(std::ostream& err) { return &err == &std::cerr && ::isatty(STDERR_FILENO) == 1; }

int RunSolve(const SolveOptions& o, CommandStreams streams) {
  std::vector<SolveParameter> parameters;
  std::vector<SolveGoal> goals;
  std::string why;
  for (const std::string& text : o.vary) parameters.push_back(*ParseSolveParameter(text, why));
  for (const std::string& text : o.targets) goals.push_back(*ParseSolveGoal(text, why));

  // The command line alone.
  for (std::size_t a = 0; a < parameters.size(); ++a)
    for (std::size_t b = a + 1; b < parameters.size(); ++b)
      if (parameters[a] == parameters[b])
        throw CLI::ValidationError("--vary", ParameterName(parameters[a]) + " is named twice");
  for (std::size_t a = 0; a < goals.size(); ++a)
    for (std::size_t b = a + 1; b < goals.size(); ++b)
      if (SameQuantity(goals[a], goals[b]))
        throw CLI::ValidationError("--target", QuantityWords(goals[a]) + " is asked for twice");
  if (goals.size() < parameters.size())
    throw CLI::ValidationError("--target", std::to_string(parameters.size()) + " parameters and " +
                                               std::to_string(goals.size()) + (goals.size() == 1 ? " goal" : " goals") +
                                               ": the goals would not fix the parameters; give at least as many "
                                               "goals as parameters");
  std::optional<std::pair<Single, Single>> ray;
  if (!o.ray.empty()) ray = ParseRay(o.ray);
  for (const SolveGoal& g : goals)
    if (g.kind == GoalKind::Focal && !ray)
      throw CLI::ValidationError("--ray", QuantityWords(g) + " is the focal distance of the input ray: give it as "
                                                             "--ray ANGLE,HEIGHT");

  // The command line against the design.
  const Design d = LoadDesignForCommand(o.design);
  for (const SolveParameter& p : parameters)
    if (std::string missing = MissingParameter(d, p); !missing.empty()) throw CLI::ValidationError("--vary", missing);
  for (const SolveGoal& g : goals)
    if (std::string missing = MissingGoal(d, g); !missing.empty()) throw CLI::ValidationError("--target", missing);

  GoalEvaluator evaluator(d, parameters, goals, ray);
  const std::vector<Double> start = evaluator.Start();
  SolverSettings settings;
  for (const SolveParameter& p : parameters) settings.names.push_back(ParameterName(p));
  std::vector<GoalValue> startValues;
  try {
    startValues = evaluator.Evaluate(start);
  } catch (const EvaluationFailure& failure) {
    throw CommandRefusal(o.design + ": the design as it stands cannot be evaluated: " + failure.what());
  }
  // The length of the system, from the goals: an unknown near 0 (a distance
  // starting at 0, a nearly flat surface) takes difference steps as if it
  // were a thousandth of that length, or of its reciprocal.
  Extended length = 0;
  for (std::size_t k = 0; k < goals.size(); ++k)
    length = std::fmax(
        length, std::fabs(Extended(goals[k].kind == GoalKind::Achromat ? startValues[k].value : goals[k].target)));
  if (length == 0)
    for (Double x : start) length = std::fmax(length, std::fabs(Extended(x)));
  if (length == 0) length = 1;
  for (const SolveParameter& p : parameters)
    settings.sizes.push_back(StoreDouble(p.surface ? 1e-3L / length : 1e-3L * length));

  const bool report = o.progress || StandardErrorIsTerminal(streams.err);
  auto progress = [&](const SolverProgress& step) {
    if (!report) return;
    std::string line = "step " + std::to_string(step.iteration) + " (" + step.step + "):";
    const std::vector<Double> x = evaluator.Values(step.x);
    for (std::size_t k = 0; k < parameters.size(); ++k)
      line += (k ? ", " : " ") + ParameterName(parameters[k]) + " = " + WriteForm(x[k]);
    line += "; residuals";
    const std::vector<GoalValue> values = evaluator.Evaluate(x);
    for (std::size_t k = 0; k < goals.size(); ++k)
      line += (k ? ", " : " ") + QuantityWords(goals[k]) + " " + Text(values[k].residual);
    streams.err << line << "\n";
  };
  SolverOutcome outcome =
      SolveResiduals([&](const std::vector<Double>& u) { return evaluator.Residuals(evaluator.Values(u)); },
                     evaluator.Unknowns(start), settings, progress);
  outcome.x = evaluator.Values(outcome.x);

  // The values as the design file will hold them, and the goals there.
  std::vector<Double> written = outcome.x;
  for (Double& x : written) x = AsWritten(x);
  std::vector<GoalValue> values;
  try {
    values = evaluator.Evaluate(written);
  } catch (const EvaluationFailure& failure) {
    outcome.met = outcome.leastSquares = false;
    outcome.why = std::string("the values in write form cannot be evaluated: ") + failure.what();
    values = evaluator.Evaluate(outcome.x);
    written = outcome.x;
  }
  if (outcome.met && !std::all_of(values.begin(), values.end(), Met)) {
    outcome.met = false;
    outcome.why = "the values rounded to the 16 digits of the design file no longer meet the goals";
  }
  const bool solved = outcome.Solved();
  const std::string method = outcome.method == SolverMethod::Newton ? "newton" : "least squares";

  if (solved) {
    try {
      WriteDesignFile(o.output, evaluator.WithValues(written));
    } catch (const RunTimeError& error) {
      throw CommandRefusal(FileRefusal(o.output, error));
    }
  }

  const std::string counts = std::to_string(parameters.size()) +
                             (parameters.size() == 1 ? " parameter, " : " parameters, ") +
                             std::to_string(goals.size()) + (goals.size() == 1 ? " goal" : " goals");
  if (o.json) {
    nlohmann::json j = {
        {"method", method}, {"solved", solved}, {"met", outcome.met}, {"iterations", outcome.iterations}};
    if (!solved) j["reason"] = outcome.why;
    j["written"] = solved ? nlohmann::json(o.output) : nlohmann::json(nullptr);
    j["parameters"] = nlohmann::json::array();
    for (std::size_t k = 0; k < parameters.size(); ++k)
      j["parameters"].push_back({{"parameter", o.vary[k]},
                                 {"name", ParameterName(parameters[k])},
                                 {"start", start[k]},
                                 {"value", written[k]},
                                 {"text", WriteForm(written[k])},
                                 {"samples", SampleCount(d, parameters[k])}});
    j["goals"] = nlohmann::json::array();
    for (std::size_t k = 0; k < goals.size(); ++k) j["goals"].push_back(GoalJson(goals[k], values[k], d));
    streams.out << j.dump(2) << "\n";
  } else if (solved) {
    std::string head =
        outcome.method == SolverMethod::Newton ? "newton, " + counts : "least squares (levenberg-marquardt), " + counts;
    if (outcome.met)
      head += ": every goal met after " + std::to_string(outcome.iterations) +
              (outcome.iterations == 1 ? " step" : " steps");
    else
      head += ": the goals cannot all be met; the sum of squares of their relative residuals is least after " +
              std::to_string(outcome.iterations) + (outcome.iterations == 1 ? " step" : " steps");
    streams.out << head << "\n";
    for (std::size_t k = 0; k < parameters.size(); ++k) {
      streams.out << ParameterName(parameters[k]) << " = " << WriteForm(written[k]) << " (was " << WriteForm(start[k]);
      if (const Integer samples = SampleCount(d, parameters[k]); samples > 1)
        streams.out << "; sample 0 of " << samples << ", the others unchanged";
      streams.out << ")\n";
    }
    for (std::size_t k = 0; k < goals.size(); ++k) streams.out << GoalLine(goals[k], values[k], d) << "\n";
    streams.out << "written to " << o.output << "\n";
  }
  if (solved) return kCommandDone;

  std::string message = "no solution, nothing written (" + method + ", " + counts + "): " + outcome.why;
  for (std::size_t k = 0; k < goals.size(); ++k)
    if (!Met(values[k])) message += "\n  goal not met: " + GoalLine(goals[k], values[k], d);
  message += "\n  where";
  for (std::size_t k = 0; k < parameters.size(); ++k)
    message += (k ? ", " : " ") + ParameterName(parameters[k]) + " = " + WriteForm(written[k]);
  throw CommandRefusal(message);
}

} // namespace

void AddSolveCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  auto options = std::make_shared<SolveOptions>();
  CLI::App* solve = app.add_subcommand(
      "solve", "Change surfaces, thicknesses or spacings (sample 0) until the first-order data meet the goals, and "
               "write the new design");
  solve->add_option("DESIGN", options->design, "the design file to start from")->required()->type_name("FILE");
  solve->add_option("--vary", options->vary, "surface:S, thickness:E or spacing:E (repeat for more)")
      ->required()
      ->type_name("PARAM")
      ->check(TermValidator(true));
  solve
      ->add_option("--target", options->targets,
                   "efl=V, bfd=V, ffd=V, focal=V (metres; NAME@W=V at wavelength W, else the first) or achromat "
                   "(repeat for more; at least as many goals as parameters)")
      ->required()
      ->type_name("GOAL")
      ->check(TermValidator(false));
  solve->add_option("-o,--output", options->output, "the design file to write the solved design to")
      ->required()
      ->type_name("FILE");
  solve->add_option("--ray", options->ray, "the input ray of a focal goal, as entry 9 takes it")
      ->type_name("ANGLE,HEIGHT");
  solve->add_flag("--json", options->json, "the result as JSON");
  solve->add_flag("--progress", options->progress, "report each step on standard error even when it is not a terminal");
  solve->callback([options, streams, &action] { action = [options, streams] { return RunSolve(*options, streams); }; });
}

} // namespace vitraro
