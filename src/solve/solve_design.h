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
#include "model/user_error.h"
#include "solve/makeable.h"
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
  // The range of each parameter, by its place; a parameter past the end of
  // the list has its default range.
  std::vector<SolveRange> ranges;
  // The parameters that follow others.
  std::vector<SolveTie> ties;
  // The stop, aperture and field of the third-order goals; they need one.
  std::optional<ApertureSetup> aperture;
  // The two wavelengths of the colour sums; by default the shortest and the
  // longest of the design.
  std::optional<std::pair<long, long>> colours;
  // The primary wavelength: a held aperture (an f-number's pupil) is set
  // there, whichever wavelength a goal is at.
  long primary = 1;
  // The goals whose weighted sum of squares is minimised while every goal
  // above is met exactly (none: a solve), each with its weight; a goal's
  // target is what its residual is taken from (0 when written bare).
  std::vector<SolveGoal> minimise = {};
  std::vector<Double> weights = {};
  // Where the lens has an aperture: the bounds of a lens that can be made,
  // which a result must keep to be one (solve/makeable.h).
  std::optional<MakeableLimits> makeable = {};
};

// The range of parameter k: the one given, or its default.
SolveRange RangeOf(const SolveRequest& r, std::size_t k);

// A request is refused by a UserError returned, not raised: each check
// gives the first thing wrong, or none. Its kind says what it is about, so
// the command can name the option: SolveParameter, SolveGoal, SolveRay,
// SolveTie, SolveAperture, SolveColours; SolveDesign for the design as it
// stands.

// The parameters and goals among themselves: no parameter named twice, no
// quantity asked for twice, at least as many goals as parameters; no tie of
// a parameter that is varied or tied already, none in a circle.
std::optional<UserError> CheckTerms(const SolveRequest& r);

// An aperture for the third-order goals and a field for those that need the
// chief ray (kind SolveAperture).
std::optional<UserError> CheckAperture(const SolveRequest& r);

// A focal goal has the input ray it needs (the message names the goal and
// what it is the focal distance of).
std::optional<UserError> CheckRay(const SolveRequest& r);

// The design has every parameter (varied or tied) and every wavelength the
// goals and the colour sums ask for.
std::optional<UserError> CheckAgainstDesign(const Design& d, const SolveRequest& r);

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

// One starting point of the solver: the parameters' values there (inside
// their ranges) and where the solver went from it, or why the start itself
// could not be evaluated.
struct SolveStart {
  std::vector<Double> values;
  SolverOutcome outcome;
  std::string failure;
};

struct DesignSolution {
  // The design as it stands cannot be evaluated (kind SolveDesign); nothing
  // else is set.
  std::optional<UserError> refusal;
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
  // Every starting point tried, in order: the design's own first, the
  // solution's last. outcome is that of the solution, or of the design's
  // own start when none was found.
  std::vector<SolveStart> starts;
  // For a minimisation: where the minimiser ended, its point as parameter
  // values, and the goals there (the targets', then the minimised ones);
  // solved when the targets are met at the values as written and the point
  // is a minimum.
  std::optional<MinimumOutcome> minimum;
  // The bound of a lens that can be made that the result breaks, where it
  // breaks one: then it is no solution.
  std::optional<MakeableBreach> breach;
  // For a minimisation: the bounds its free minimum broke, held at their
  // least as constraints (values as they were when first broken).
  std::vector<MakeableBreach> held;
  bool Solved() const { return minimum ? minimum->Minimum() : outcome.Solved(); }
};

// Solves a checked request on the design from sample 0 of its parameters,
// moved into their ranges, every point tried inside them. Where that start
// leads to no solution, the solve starts again from other curvatures of
// each surface it changes (the surface turned round, and its curvature
// taken 2, 4 and 8 times larger or halved, either way): a root may lie on
// the far side of a power of 0, where a focal length has its pole, and no
// step from the near side crosses it. Each accepted point is given to
// progress, when there is one (the goals are evaluated there only for it;
// the first point of every start after the design's own is reached by
// "start N").
//
// With goals to minimise: the design's own start only, by
// MinimiseResiduals, the targets' relative residuals as its constraints and
// each minimised goal's residual times its weight over its scale at the
// start as the rest.
DesignSolution SolveDesign(const Design& d, const SolveRequest& r,
                           const std::function<void(const SolveStep&)>& progress = {});

} // namespace vitraro
