// A solve of a design: the request checked against itself and the design,
// the parameters changed by the solver until the goals are met, and the
// values rounded as the design file will hold them, with the goals there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/design.h"
#include "solve/solve_goals.h"
#include "solve/solve_terms.h"
#include "solve/solver.h"

namespace vitraro {

// What a solve is asked: the parameters to change (sample 0 of each), the
// goals to meet and, for focal goals, the input ray (angle in radians,
// height in metres, as entry 9 takes them).
struct SolveRequest {
  std::vector<SolveParameter> parameters;
  std::vector<SolveGoal> goals;
  std::optional<std::pair<Single, Single>> ray;
};

// What a refusal is about: the parameters, the goals, the input ray, or the
// design as it stands.
enum class SolveFault { Parameter, Goal, Ray, Design };

struct SolveRefusal {
  SolveFault fault = SolveFault::Parameter;
  std::string message;
};

// The parameters and goals among themselves: no parameter named twice, no
// quantity asked for twice, at least as many goals as parameters.
std::optional<SolveRefusal> CheckTerms(const SolveRequest& r);

// A focal goal has the input ray it needs (the message names the goal and
// what it is the focal distance of).
std::optional<SolveRefusal> CheckRay(const SolveRequest& r);

// The design has every parameter and every wavelength the goals ask for.
std::optional<SolveRefusal> CheckAgainstDesign(const Design& d, const SolveRequest& r);

// Whether the goal's relative residual is within the solver's tolerance.
bool GoalMet(const GoalValue& v);

// The value a DOUBLE takes after a trip through the design file: its write
// form read back.
Double AsWritten(Double x);

// One point the solver accepted (iteration 0 the start): how it was reached
// ("start", "newton", ...), the parameters' values there and the goals.
struct SolveStep {
  int iteration = 0;
  std::string how;
  std::vector<Double> values;
  std::vector<GoalValue> goals;
};

struct DesignSolution {
  // The design as it stands cannot be evaluated (fault Design); nothing
  // else is set.
  std::optional<SolveRefusal> refusal;
  // The solver's outcome, its point as parameter values; met only when the
  // goals are met at the values as written.
  SolverOutcome outcome;
  // Sample 0 of each parameter as loaded.
  std::vector<Double> start;
  // The values as the design file holds them (the solver's own where their
  // write form cannot be evaluated), and the goals there.
  std::vector<Double> written;
  std::vector<GoalValue> goals;
  // When solved: the design as loaded with the written values.
  Design design;
  bool Solved() const { return outcome.Solved(); }
};

// Solves a checked request on the design from sample 0 of its parameters.
// Each accepted point is given to progress, when there is one (the goals
// are evaluated there only for it).
DesignSolution SolveDesign(const Design& d, const SolveRequest& r,
                           const std::function<void(const SolveStep&)>& progress = {});

} // namespace vitraro
