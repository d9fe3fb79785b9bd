#include "solve/solve_design.h"

#include <algorithm>
#include <cmath>

#include "model/slot_names.h"
#include "text/answer.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// The length of the system, from the goals: an unknown near 0 (a distance
// starting at 0, a nearly flat surface) takes difference steps as if it
// were a thousandth of that length, or of its reciprocal.
std::vector<Double> DifferenceSizes(const SolveRequest& r, const std::vector<Double>& start,
                                    const std::vector<GoalValue>& startValues) {
  Extended length = 0;
  for (std::size_t k = 0; k < r.goals.size(); ++k)
    length = std::fmax(
        length, std::fabs(Extended(r.goals[k].kind == GoalKind::Achromat ? startValues[k].value : r.goals[k].target)));
  if (length == 0)
    for (Double x : start) length = std::fmax(length, std::fabs(Extended(x)));
  if (length == 0) length = 1;
  std::vector<Double> sizes;
  for (const SolveParameter& p : r.parameters) sizes.push_back(StoreDouble(p.surface ? 1e-3L / length : 1e-3L * length));
  return sizes;
}

// The solver's values as the design file will hold them, and the goals
// there: a solution that no longer meets its goals in write form is none.
void TakeWrittenValues(DesignSolution& s, GoalEvaluator& evaluator) {
  SolverOutcome& outcome = s.outcome;
  s.written = outcome.x;
  for (Double& x : s.written) x = AsWritten(x);
  try {
    s.goals = evaluator.Evaluate(s.written);
  } catch (const EvaluationFailure& failure) {
    outcome.met = outcome.leastSquares = false;
    outcome.why = std::string("the values in write form cannot be evaluated: ") + failure.what();
    s.goals = evaluator.Evaluate(outcome.x);
    s.written = outcome.x;
  }
  if (outcome.met && !std::all_of(s.goals.begin(), s.goals.end(), GoalMet)) {
    outcome.met = false;
    outcome.why = "the values rounded to the 16 digits of the design file no longer meet the goals";
  }
}

} // namespace

std::optional<SolveRefusal> CheckTerms(const SolveRequest& r) {
  const std::vector<SolveParameter>& parameters = r.parameters;
  const std::vector<SolveGoal>& goals = r.goals;
  for (std::size_t a = 0; a < parameters.size(); ++a)
    for (std::size_t b = a + 1; b < parameters.size(); ++b)
      if (parameters[a] == parameters[b])
        return SolveRefusal{SolveFault::Parameter, ParameterName(parameters[a]) + " is named twice"};
  for (std::size_t a = 0; a < goals.size(); ++a)
    for (std::size_t b = a + 1; b < goals.size(); ++b)
      if (SameQuantity(goals[a], goals[b]))
        return SolveRefusal{SolveFault::Goal, QuantityWords(goals[a]) + " is asked for twice"};
  if (goals.size() < parameters.size())
    return SolveRefusal{SolveFault::Goal, std::to_string(parameters.size()) + " parameters and " +
                                              std::to_string(goals.size()) + (goals.size() == 1 ? " goal" : " goals") +
                                              ": the goals would not fix the parameters; give at least as many "
                                              "goals as parameters"};
  return std::nullopt;
}

std::optional<SolveRefusal> CheckRay(const SolveRequest& r) {
  for (const SolveGoal& g : r.goals)
    if (g.kind == GoalKind::Focal && !r.ray)
      return SolveRefusal{SolveFault::Ray, QuantityWords(g) + " is the focal distance of the input ray"};
  return std::nullopt;
}

std::optional<SolveRefusal> CheckAgainstDesign(const Design& d, const SolveRequest& r) {
  for (const SolveParameter& p : r.parameters)
    if (std::string missing = MissingParameter(d, p); !missing.empty())
      return SolveRefusal{SolveFault::Parameter, missing};
  for (const SolveGoal& g : r.goals)
    if (std::string missing = MissingGoal(d, g); !missing.empty()) return SolveRefusal{SolveFault::Goal, missing};
  return std::nullopt;
}

bool GoalMet(const GoalValue& v) { return std::fabs(v.relative) <= SolverSettings{}.tolerance; }

Double AsWritten(Double x) { return std::get<Double>(LeadingNumber(WriteForm(x), ValueKind::Double)); }

DesignSolution SolveDesign(const Design& d, const SolveRequest& r,
                           const std::function<void(const SolveStep&)>& progress) {
  DesignSolution s;
  GoalEvaluator evaluator(d, r.parameters, r.goals, r.ray);
  s.start = evaluator.Start();
  std::vector<GoalValue> startValues;
  try {
    startValues = evaluator.Evaluate(s.start);
  } catch (const EvaluationFailure& failure) {
    s.refusal = SolveRefusal{SolveFault::Design,
                             std::string("the design as it stands cannot be evaluated: ") + failure.what()};
    return s;
  }
  SolverSettings settings;
  for (const SolveParameter& p : r.parameters) settings.names.push_back(ParameterName(p));
  settings.sizes = DifferenceSizes(r, s.start, startValues);

  std::function<void(const SolverProgress&)> report;
  if (progress)
    report = [&](const SolverProgress& step) {
      const std::vector<Double> x = evaluator.Values(step.x);
      progress(SolveStep{step.iteration, step.step, x, evaluator.Evaluate(x)});
    };
  s.outcome = SolveResiduals([&](const std::vector<Double>& u) { return evaluator.Residuals(evaluator.Values(u)); },
                             evaluator.Unknowns(s.start), settings, report);
  s.outcome.x = evaluator.Values(s.outcome.x);

  TakeWrittenValues(s, evaluator);
  if (s.Solved()) s.design = evaluator.WithValues(s.written);
  return s;
}

} // namespace vitraro
