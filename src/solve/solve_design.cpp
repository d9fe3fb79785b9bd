#include "solve/solve_design.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "model/flat.h"
#include "model/run_time_error.h"
#include "model/slot_names.h"
#include "text/answer.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// The length of the system, from the goals (or the parameters where no goal
// has one, a flat surface's radius aside).
Extended SystemLength(const SolveRequest& r, const std::vector<Double>& start,
                      const std::vector<GoalValue>& startValues) {
  Extended length = 0;
  for (std::size_t k = 0; k < r.goals.size(); ++k)
    length = std::fmax(length, std::fabs(Extended(r.goals[k].kind == GoalKind::Achromat ? startValues[k].value
                                                                                        : r.goals[k].target)));
  if (length == 0)
    for (Double x : start)
      if (!IsFlat(x)) length = std::fmax(length, std::fabs(Extended(x)));
  if (length == 0) length = 1;
  return length;
}

// An unknown near 0 (a distance starting at 0, a nearly flat surface) takes
// difference steps as if it were a thousandth of the system's length, or of
// its reciprocal.
std::vector<Double> DifferenceSizes(const SolveRequest& r, Extended length) {
  std::vector<Double> sizes;
  for (const SolveParameter& p : r.parameters)
    sizes.push_back(StoreDouble(p.surface ? 1e-3L / length : 1e-3L * length));
  return sizes;
}

// The box of the unknowns from the parameters' ranges: a distance's range
// itself, a surface's the reciprocals of its ends, the range lying on one
// side of 0 (an end of 0 leaves the curvature open on that side, an open end
// reaches a curvature of 0).
void TakeBox(const SolveRequest& r, SolverSettings& settings) {
  constexpr Extended kOpen = std::numeric_limits<Extended>::infinity();
  for (std::size_t k = 0; k < r.parameters.size(); ++k) {
    const SolveRange range = RangeOf(r, k);
    Extended lower = -kOpen, upper = kOpen;
    if (!r.parameters[k].surface) {
      if (range.low) lower = *range.low;
      if (range.high) upper = *range.high;
    } else if (range.low && *range.low >= 0 && (!range.high || *range.high > 0)) {
      lower = range.high ? 1 / Extended(*range.high) : 0;
      upper = *range.low > 0 ? 1 / Extended(*range.low) : kOpen;
    } else if (range.high && *range.high <= 0) {
      lower = *range.high < 0 ? 1 / Extended(*range.high) : -kOpen;
      upper = range.low ? 1 / Extended(*range.low) : 0;
    }
    settings.lower.push_back(lower);
    settings.upper.push_back(upper);
  }
}

// The starting points in unknowns: the design's own (inside the box), then for each surface
// its curvature turned round, taken 2, 4 and 8 times larger and halved,
// either way, the others at the start; a curvature is taken as at least the
// reciprocal of the system's length. Each inside the box, none twice.
std::vector<std::vector<Double>> StartingPoints(const SolveRequest& r, const std::vector<Double>& start,
                                                const SolverSettings& settings, Extended length) {
  // A surface whose start lies on the other side of 0 than its range would
  // be moved to flat, which no design holds: it starts turned round.
  std::vector<Double> first = IntoBox(start, settings);
  for (std::size_t k = 0; k < first.size(); ++k)
    if (r.parameters[k].surface && first[k] == 0) {
      std::vector<Double> turned = start;
      turned[k] = -start[k];
      first[k] = IntoBox(turned, settings)[k];
    }
  std::vector<std::vector<Double>> points{first};
  const Extended factors[] = {-1, 2, -2, 4, -4, 8, -8, 0.5L, -0.5L};
  for (std::size_t k = 0; k < r.parameters.size(); ++k) {
    if (!r.parameters[k].surface) continue;
    const Extended base = std::copysign(std::fmax(std::fabs(Extended(start[k])), 1 / length), start[k]);
    for (Extended factor : factors) {
      std::vector<Double> point = start;
      point[k] = static_cast<Double>(base * factor);
      point = IntoBox(point, settings);
      if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
    }
  }
  return points;
}

// Where the solver's point ends at an end of a parameter's range, the words
// that say so ("thickness of element 1 at the low end of its range 0..").
// A parameter within a difference step of an end (a surface by its
// curvature) counts as at it: a distance of 0 is evaluated as the run takes
// it, 1E-06, so the solver may stop just above it.
std::string AtRangeEnds(const SolveRequest& r, const std::vector<Double>& x, const SolverSettings& settings) {
  std::string words;
  for (std::size_t k = 0; k < r.parameters.size(); ++k) {
    const SolveRange range = RangeOf(r, k);
    const bool surface = r.parameters[k].surface;
    auto at = [&](const std::optional<Double>& end) {
      if (!end) return false;
      if (!surface) return std::fabs(Extended(x[k]) - *end) <= settings.sizes[k];
      return *end != 0 && x[k] != 0 && std::fabs(1 / Extended(x[k]) - 1 / Extended(*end)) <= settings.sizes[k];
    };
    const char* end = at(range.low) ? "low" : at(range.high) ? "high" : nullptr;
    if (end)
      words += (words.empty() ? "" : ", ") + ParameterName(r.parameters[k]) + " at the " + end + " end of its range " +
               RangeWords(range);
  }
  return words;
}

// The solver's values as the design file will hold them, and the goals
// there: a solution that no longer meets its goals in write form is none.
void TakeWrittenValues(const SolveRequest& r, DesignSolution& s, GoalEvaluator& evaluator) {
  SolverOutcome& outcome = s.outcome;
  s.written = outcome.x;
  for (Double& x : s.written) x = AsWritten(x);
  try {
    s.goals = evaluator.Evaluate(s.written);
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Evaluation) throw;
    outcome.met = outcome.leastSquares = false;
    outcome.why = std::string("the values in write form cannot be evaluated: ") + failure.what();
    s.goals = evaluator.Evaluate(outcome.x);
    s.written = outcome.x;
  }
  if (outcome.met && !std::all_of(s.goals.begin(), s.goals.end(), GoalMet)) {
    outcome.met = false;
    outcome.why = "the values rounded to the 16 digits of the design file no longer meet the goals";
  }
  for (std::size_t k = 0; k < s.written.size(); ++k)
    if (!InRange(RangeOf(r, k), s.written[k])) {
      outcome.met = outcome.leastSquares = false;
      outcome.why = ParameterName(r.parameters[k]) + " = " + PersonForm(s.written[k]) + " is outside its range " +
                    RangeWords(RangeOf(r, k));
      return;
    }
}

// One start of the solver from the unknowns u.
SolveStart SolveFrom(const std::vector<Double>& u, int number, GoalEvaluator& evaluator, const SolverSettings& settings,
                     const std::function<void(const SolveStep&)>& progress) {
  SolveStart start;
  std::function<void(const SolverProgress&)> report;
  if (progress)
    report = [&](const SolverProgress& step) {
      const std::vector<Double> x = evaluator.Values(step.x);
      const std::string how = step.iteration == 0 && number > 1 ? "start " + std::to_string(number) : step.step;
      progress(SolveStep{step.iteration, how, x, evaluator.Evaluate(x)});
    };
  try {
    start.values = evaluator.Values(u);
    start.outcome =
        SolveResiduals([&](const std::vector<Double>& v) { return evaluator.Residuals(evaluator.Values(v)); }, u,
                       settings, report);
    start.outcome.x = evaluator.Values(start.outcome.x);
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Evaluation) throw;
    // Only a start can fail so: every later point the solver accepts has
    // been evaluated.
    start.failure = failure.what();
    start.outcome.why = std::string("the start cannot be evaluated: ") + failure.what();
  }
  return start;
}

// The ties among themselves and against the parameters varied.
std::optional<UserError> CheckTies(const SolveRequest& r) {
  for (std::size_t a = 0; a < r.ties.size(); ++a) {
    const SolveTie& t = r.ties[a];
    const std::string words = "--tie " + TieWords(t) + ": ";
    if (std::find(r.parameters.begin(), r.parameters.end(), t.parameter) != r.parameters.end())
      return UserError(UserErrorKind::SolveTie, words + ParameterName(t.parameter) +
                                                    " is varied, and a tied parameter follows its master instead");
    for (std::size_t b = 0; b < a; ++b)
      if (r.ties[b].parameter == t.parameter)
        return UserError(UserErrorKind::SolveTie, words + ParameterName(t.parameter) + " is tied twice");
    // Follow the masters from t: a chain that comes back to t's parameter is
    // a circle (a longer chain than there are ties is one too).
    SolveParameter p = t.master;
    for (std::size_t step = 0; step <= r.ties.size(); ++step) {
      if (p == t.parameter)
        return UserError(UserErrorKind::SolveTie, words + "the ties go round in a circle, and no parameter leads them");
      const auto next = std::find_if(r.ties.begin(), r.ties.end(), [&](const SolveTie& u) { return u.parameter == p; });
      if (next == r.ties.end()) break;
      p = next->master;
    }
  }
  return std::nullopt;
}

// The targets, then the goals minimised.
std::vector<SolveGoal> AllGoals(const SolveRequest& r) {
  std::vector<SolveGoal> all = r.goals;
  all.insert(all.end(), r.minimise.begin(), r.minimise.end());
  return all;
}


// A result that breaks a bound of a lens that can be made is no solution:
// the first bound it breaks that the design as it stands keeps (a thin
// lens of no thickness, an idealisation, stays one), or why the rays that
// measure them cannot be traced.
void CheckMakeable(const Design& d, const SolveRequest& r, DesignSolution& s) {
  // A minimisation's point that meets its targets is checked too, minimum
  // or not: a bound it runs into is held in the next round.
  if (!r.makeable || !r.aperture || !(s.Solved() || (s.minimum && s.minimum->met))) return;
  const auto breaches = [&](const Design& lens) {
    return BreachesOf(lens, *r.aperture, Single(r.primary), *r.makeable);
  };
  std::vector<MakeableBreach> before;
  try {
    before = breaches(d);
  } catch (const UserError&) {
  } catch (const RunTimeError&) {
  }
  try {
    for (const MakeableBreach& b : breaches(s.design))
      if (std::none_of(before.begin(), before.end(), [&](const MakeableBreach& a) { return a.Same(b); })) {
        s.breach = b;
        break;
      }
  } catch (const UserError& failure) {
    s.breach = MakeableBreach{"the lens", std::string("rays traced (") + failure.what() + ")", 0, 0};
  } catch (const RunTimeError& error) {
    s.breach = MakeableBreach{"the lens", "rays traced (" + error.Message() + ")", 0, 0};
  }
  if (!s.breach) return;
  s.outcome.met = s.outcome.leastSquares = false;
  s.outcome.why = "the result is no lens that can be made";
  if (s.minimum) {
    s.minimum->met = false;
    s.minimum->why = s.outcome.why;
  }
}

// Each minimised goal's size at the start, that its residual is taken
// over: 1 where the start gives it no size.
std::vector<Extended> StartScales(std::size_t targets, const std::vector<SolveGoal>& goals,
                                  const std::vector<GoalValue>& startValues) {
  std::vector<Extended> scales;
  for (std::size_t k = targets; k < goals.size(); ++k) {
    const GoalValue& v = startValues[k];
    const Extended size = v.relative != 0 ? std::fabs(v.residual / v.relative) : 0;
    scales.push_back(size > 0 && std::isfinite(size) ? size : 1);
  }
  return scales;
}

// The goals' values and the unknowns at the design's own start; false,
// with the refusal in s, when the design as it stands cannot be evaluated.
bool EvaluateStart(GoalEvaluator& evaluator, DesignSolution& s, std::vector<GoalValue>& startValues,
                   std::vector<Double>& startUnknowns) {
  try {
    startValues = evaluator.Evaluate(s.start);
    startUnknowns = evaluator.StartUnknowns();
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Evaluation) throw;
    s.refusal = UserError(UserErrorKind::SolveDesign,
                          std::string("the design as it stands cannot be evaluated: ") + failure.what());
    return false;
  } catch (const RunTimeError& error) {
    s.refusal = UserError(UserErrorKind::SolveDesign, "the design as it stands cannot be solved: " + error.Message());
    return false;
  }
  return true;
}

// The residuals of the bounds held at their least at the values x, after
// the targets'.
void AppendHeldBounds(GoalEvaluator& evaluator, const std::vector<Double>& x, const SolveRequest& r,
                      const std::vector<MakeableBreach>& active, Extended length, std::vector<Extended>& out) {
  if (!active.empty()) {
    const std::vector<MakeableBreach> bounds =
        BoundsOf(evaluator.WithValues(x), *r.aperture, Single(r.primary), *r.makeable);
    for (const MakeableBreach& held : active) {
      const auto found = std::find_if(bounds.begin(), bounds.end(), [&](const MakeableBreach& b) { return b.Same(held); });
      if (found == bounds.end())
        throw UserError(UserErrorKind::Evaluation, held.where + " has no " + held.bound + " here");
      const Extended size = std::fmax(std::fabs(Extended(found->least)), 1e-3L * length);
      out.push_back((Extended(found->value) - found->least) / size);
    }
  }
}

// The minimiser's settings: the parameters' names, their difference
// sizes and their box.
SolverSettings MinimiserSettings(const SolveRequest& r, Extended length) {
  SolverSettings settings;
  for (const SolveParameter& p : r.parameters) settings.names.push_back(ParameterName(p));
  settings.sizes = DifferenceSizes(r, length);
  TakeBox(r, settings);
  return settings;
}

// A round's minimum taken into the solution: its values as the design file
// holds them, the goals there, and whether it is still a minimum that
// meets the targets inside the parameters' ranges.
void TakeMinimum(const SolveRequest& r, std::size_t targets, const SolverSettings& settings,
                 GoalEvaluator& evaluator, MinimumOutcome& m, DesignSolution& s) {
  m.x = evaluator.Values(m.x);
  s.outcome.method = SolverMethod::NewtonLagrange;
  s.outcome.x = m.x;
  s.outcome.iterations = m.iterations;
  s.outcome.why = m.why;
  // The values as the design file holds them: the targets still met there.
  s.written = m.x;
  for (Double& x : s.written) x = AsWritten(x);
  try {
    s.goals = evaluator.Evaluate(s.written);
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Evaluation) throw;
    s.written = m.x;
    s.goals = evaluator.Evaluate(m.x);
  }
  if (m.Minimum() && !std::all_of(s.goals.begin(), s.goals.begin() + static_cast<std::ptrdiff_t>(targets), GoalMet)) {
    m.met = false;
    m.why = "the values rounded to the 16 digits of the design file no longer meet the targets";
  }
  for (std::size_t k = 0; k < s.written.size(); ++k)
    if (!InRange(RangeOf(r, k), s.written[k])) {
      m.met = false;
      m.why = ParameterName(r.parameters[k]) + " = " + PersonForm(s.written[k]) + " is outside its range " +
              RangeWords(RangeOf(r, k));
    }
  if (!m.Minimum()) {
    if (const std::string ends = AtRangeEnds(r, m.x, settings); !ends.empty()) m.why += "; " + ends;
  }
  s.outcome.met = m.Minimum();
  s.outcome.why = m.why;
  s.minimum = m;
  s.breach.reset();
  if (s.Solved() || m.met) s.design = evaluator.WithValues(s.written);
}

// Each step of the minimiser reported as the parameters' values and the
// goals there, when progress is asked for.
std::function<void(const SolverProgress&)> StepReport(GoalEvaluator& evaluator,
                                                      const std::function<void(const SolveStep&)>& progress) {
  std::function<void(const SolverProgress&)> report;
  if (progress)
    report = [&evaluator, &progress](const SolverProgress& step) {
      const std::vector<Double> x = evaluator.Values(step.x);
      progress(SolveStep{step.iteration, step.step, x, evaluator.Evaluate(x)});
    };
  return report;
}

// A minimisation from the design's own start: the targets' relative
// residuals the constraints, each minimised goal's residual times its
// weight over its size at the start the rest, so that the sum is of
// numbers near 1 whatever the goals' units.
DesignSolution MinimiseDesign(const Design& d, const SolveRequest& r,
                              const std::function<void(const SolveStep&)>& progress) {
  DesignSolution s;
  std::vector<SolveRange> ranges;
  for (std::size_t k = 0; k < r.parameters.size(); ++k) ranges.push_back(RangeOf(r, k));
  const std::vector<SolveGoal> goals = AllGoals(r);
  const std::size_t targets = r.goals.size();
  GoalEvaluator evaluator(d, r.parameters, goals, r.ray, ranges,
                          GoalSetting{r.ties, r.aperture, ColourWavelengths(d, r.colours), r.primary});
  s.start = evaluator.Start();
  std::vector<GoalValue> startValues;
  std::vector<Double> startUnknowns;
  if (!EvaluateStart(evaluator, s, startValues, startUnknowns)) return s;
  const Extended length = SystemLength(r, s.start, startValues);
  const std::vector<Extended> scales = StartScales(targets, goals, startValues);
  // The bounds held at their least, as constraints after the targets: each
  // residual relative to its least, or to a thousandth of the system's
  // length for a least of 0.
  std::vector<MakeableBreach> active;
  const auto residuals = [&](const std::vector<Double>& x) {
    const std::vector<GoalValue> values = evaluator.Evaluate(x);
    std::vector<Extended> out;
    for (std::size_t k = 0; k < targets; ++k) out.push_back(values[k].relative);
    AppendHeldBounds(evaluator, x, r, active, length, out);
    for (std::size_t k = targets; k < values.size(); ++k)
      out.push_back(values[k].residual * Extended(r.weights[k - targets]) / scales[k - targets]);
    return out;
  };
  SolverSettings settings = MinimiserSettings(r, length);
  const std::function<void(const SolverProgress&)> report = StepReport(evaluator, progress);
  MinimumOutcome m;
  // A bound the minimum breaks is held at its least and the minimisation
  // run again from the start (an active set), while parameters are left to
  // hold it.
  std::optional<DesignSolution> before;
  for (int round = 0;; ++round) {
  try {
    m = MinimiseResiduals([&](const std::vector<Double>& u) { return residuals(evaluator.Values(u)); },
                          targets + active.size(), startUnknowns, settings, report);
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Evaluation) throw;
    s.refusal = UserError(UserErrorKind::SolveDesign, std::string("the start cannot be evaluated: ") + failure.what());
    return s;
  }
  TakeMinimum(r, targets, settings, evaluator, m, s);
  CheckMakeable(d, r, s);
  const bool bound = s.breach && s.breach->where != "the lens";
  // Holding the bound led nowhere: the round before, with the bound it
  // broke, is the answer.
  if (before && !s.Solved() && !bound) {
    s = *before;
    active.pop_back();
    break;
  }
  if (!bound || round >= 4 || targets + active.size() >= r.parameters.size()) break;
  before = s;
  active.push_back(*s.breach);
  }
  s.held = active;
  return s;
}
} // namespace

std::optional<UserError> CheckAperture(const SolveRequest& r) {
  for (const SolveGoal& g : AllGoals(r)) {
    if (!IsSeidelGoal(g.kind)) continue;
    if (!r.aperture)
      return UserError(UserErrorKind::SolveAperture, QuantityWords(g) +
                                                         " is a third-order sum of the marginal ray: give the aperture "
                                                         "as --epd, --fno, --na or --stop-diameter");
    if (NeedsField(g.kind) && !r.aperture->field)
      return UserError(UserErrorKind::SolveAperture, QuantityWords(g) +
                                                         " is a third-order sum of the chief ray too: give the field "
                                                         "as --field-angle or --field-height");
  }
  return std::nullopt;
}

std::optional<UserError> CheckTerms(const SolveRequest& r) {
  const std::vector<SolveParameter>& parameters = r.parameters;
  const std::vector<SolveGoal>& goals = r.goals;
  for (std::size_t a = 0; a < parameters.size(); ++a)
    for (std::size_t b = a + 1; b < parameters.size(); ++b)
      if (parameters[a] == parameters[b])
        return UserError(UserErrorKind::SolveParameter, ParameterName(parameters[a]) + " is named twice");
  for (std::size_t a = 0; a < goals.size(); ++a)
    for (std::size_t b = a + 1; b < goals.size(); ++b)
      if (SameQuantity(goals[a], goals[b]))
        return UserError(UserErrorKind::SolveGoal, QuantityWords(goals[a]) + " is asked for twice");
  for (const SolveGoal& m : r.minimise)
    for (const SolveGoal& g : goals)
      if (SameQuantity(m, g))
        return UserError(UserErrorKind::SolveGoal, QuantityWords(m) + " is both a target and minimised");
  for (std::size_t a = 0; a < r.minimise.size(); ++a)
    for (std::size_t b = a + 1; b < r.minimise.size(); ++b)
      if (SameQuantity(r.minimise[a], r.minimise[b]))
        return UserError(UserErrorKind::SolveGoal, QuantityWords(r.minimise[a]) + " is minimised twice");
  if (!r.minimise.empty()) {
    if (goals.size() > parameters.size())
      return UserError(UserErrorKind::SolveGoal,
                       std::to_string(goals.size()) + " targets and " + std::to_string(parameters.size()) +
                           (parameters.size() == 1 ? " parameter" : " parameters") +
                           ": a minimisation meets every target exactly, so there can be no more targets than "
                           "parameters");
    return CheckTies(r);
  }
  if (goals.size() < parameters.size())
    return UserError(UserErrorKind::SolveGoal, std::to_string(parameters.size()) + " parameters and " +
                                                   std::to_string(goals.size()) +
                                                   (goals.size() == 1 ? " goal" : " goals") +
                                                   ": the goals would not fix the parameters; give at least as many "
                                                   "goals as parameters");
  return CheckTies(r);
}

std::optional<UserError> CheckRay(const SolveRequest& r) {
  for (const SolveGoal& g : AllGoals(r))
    if (g.kind == GoalKind::Focal && !r.ray)
      return UserError(UserErrorKind::SolveRay, QuantityWords(g) + " is the focal distance of the input ray");
  return std::nullopt;
}

std::optional<UserError> CheckAgainstDesign(const Design& d, const SolveRequest& r) {
  for (const SolveParameter& p : r.parameters)
    if (std::string missing = MissingParameter(d, p); !missing.empty())
      return UserError(UserErrorKind::SolveParameter, missing);
  for (const SolveTie& t : r.ties)
    for (const SolveParameter& p : {t.parameter, t.master})
      if (std::string missing = MissingParameter(d, p); !missing.empty())
        return UserError(UserErrorKind::SolveTie, "--tie " + TieWords(t) + ": " + missing);
  for (const SolveGoal& g : AllGoals(r))
    if (std::string missing = MissingGoal(d, g); !missing.empty()) return UserError(UserErrorKind::SolveGoal, missing);
  if (r.colours)
    for (long w : {r.colours->first, r.colours->second})
      if (w > Extended(d.WavelengthCount))
        return UserError(UserErrorKind::SolveColours,
                         "wavelength " + std::to_string(w) + " is named, and the design has " +
                             WriteForm(d.WavelengthCount) + (d.WavelengthCount == 1 ? " wavelength" : " wavelengths"));
  return std::nullopt;
}

bool GoalMet(const GoalValue& v) { return std::fabs(v.relative) <= SolverSettings{}.tolerance; }

Double AsWritten(Double x) { return std::get<Double>(LeadingNumber(WriteForm(x), ValueKind::Double)); }

SolveRange RangeOf(const SolveRequest& r, std::size_t k) {
  return k < r.ranges.size() ? r.ranges[k] : DefaultRange(r.parameters[k]);
}

DesignSolution SolveDesign(const Design& d, const SolveRequest& r,
                           const std::function<void(const SolveStep&)>& progress) {
  if (!r.minimise.empty()) return MinimiseDesign(d, r, progress);
  DesignSolution s;
  std::vector<SolveRange> ranges;
  for (std::size_t k = 0; k < r.parameters.size(); ++k) ranges.push_back(RangeOf(r, k));
  GoalEvaluator evaluator(d, r.parameters, r.goals, r.ray, ranges,
                          GoalSetting{r.ties, r.aperture, ColourWavelengths(d, r.colours), r.primary});
  s.start = evaluator.Start();
  std::vector<GoalValue> startValues;
  std::vector<Double> startUnknowns;
  if (!EvaluateStart(evaluator, s, startValues, startUnknowns)) return s;
  SolverSettings settings;
  for (const SolveParameter& p : r.parameters) settings.names.push_back(ParameterName(p));
  const Extended length = SystemLength(r, s.start, startValues);
  settings.sizes = DifferenceSizes(r, length);
  TakeBox(r, settings);

  for (const std::vector<Double>& u : StartingPoints(r, startUnknowns, settings, length)) {
    s.starts.push_back(SolveFrom(u, static_cast<int>(s.starts.size()) + 1, evaluator, settings, progress));
    if (s.starts.back().outcome.Solved()) break;
  }
  const SolveStart& chosen = s.starts.back().outcome.Solved() ? s.starts.back() : s.starts.front();
  if (!chosen.failure.empty()) {
    const std::string ends = AtRangeEnds(r, chosen.values, settings);
    s.refusal = UserError(UserErrorKind::SolveDesign, "the design with its parameters moved into their ranges" +
                                                          (ends.empty() ? "" : " (" + ends + ")") +
                                                          " cannot be evaluated: " + chosen.failure);
    return s;
  }
  s.outcome = chosen.outcome;
  if (!s.outcome.Solved())
    if (const std::string ends = AtRangeEnds(r, s.outcome.x, settings); !ends.empty()) s.outcome.why += "; " + ends;

  TakeWrittenValues(r, s, evaluator);
  if (s.Solved()) s.design = evaluator.WithValues(s.written);
  CheckMakeable(d, r, s);
  return s;
}

} // namespace vitraro
