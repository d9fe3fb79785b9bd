// The goals of a solve evaluated on a design whose parameters take trial
// values: each value from the first-order data (or the focal distance of the
// input ray) at its wavelength, with sample 0 of every surface and distance;
// a distance of 0 is contact for the first-order goals and kSmallestDistance
// for the focal goals, as the focal-distance run takes it. The third-order
// sums come from the paraxial marginal and chief rays of the aperture setup
// at the goal's wavelength, a distance of 0 as contact.
#pragma once

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "model/design.h"
#include "model/input_ray.h"
#include "optics/paraxial_rays.h"
#include "optics/workspace.h"
#include "solve/solve_terms.h"

namespace vitraro {

struct GoalValue {
  // efl, bfd, ffd or focal distance (the output ray's height over its angle
  // as DOUBLE, before the run rounds it to the SINGLE it writes); for
  // achromat the back focal distance at the first wavelength of the colour
  // pair (the shortest, unless the pair is given).
  Double value = 0;
  // For achromat, the back focal distance at the second wavelength of the
  // colour pair (the longest, unless the pair is given).
  Double other = 0;
  // value - target; for achromat value - other.
  Extended residual = 0;
  // The residual over the goal's scale: |target|, or for a target of 0 the
  // |efl| at the goal's wavelength; for achromat the larger |bfd|.
  Extended relative = 0;
  // For focal: the focal distance as the run writes it.
  Single focalDistance = 0;
};

// What the goals are evaluated with beside the parameters: the ties, the
// stop, aperture and field of the third-order sums, and the two wavelengths
// of the colour sums (their numbers; the index at the first less the index
// at the second).
struct GoalSetting {
  std::vector<SolveTie> ties;
  std::optional<ApertureSetup> aperture;
  std::pair<long, long> colours{1, 1};
  long primary = 1; // where a held aperture is set
};

// The wavelengths of the colour sums: the pair given, else the shortest and
// the longest of the design.
std::pair<long, long> ColourWavelengths(const Design& d, const std::optional<std::pair<long, long>>& given);

class GoalEvaluator {
public:
  // The ray is needed by focal goals only: angle (radians) and height
  // (metres) as entry 9 takes them. The design is only read, and must
  // outlive the evaluator.
  // Each parameter's range, where it has one, keeps the values the
  // unknowns give inside it (see Values).
  GoalEvaluator(const Design& d, std::vector<SolveParameter> parameters, std::vector<SolveGoal> goals,
                std::optional<std::pair<Single, Single>> ray, std::vector<SolveRange> ranges = {},
                GoalSetting setting = {});

  // Sample 0 of each parameter in the design as loaded.
  std::vector<Double> Start() const;

  // The goals with the parameters at x. A point the optics cannot evaluate
  // (a surface value of 0, an afocal system where a goal needs a focal
  // length, an overflow) raises a UserError of kind Evaluation saying which.
  std::vector<GoalValue> Evaluate(const std::vector<Double>& x);

  // The relative residuals alone.
  std::vector<Extended> Residuals(const std::vector<Double>& x);

  // The unknowns the solver works on: a distance itself, and for a surface
  // the reciprocal of its value (its curvature, as the value acts as the
  // radius). The refraction depends linearly on the reciprocal, so Newton's
  // method takes a surface from convex to concave through flat in one step,
  // where the value itself would have to pass through infinity; and a
  // surface value of 0 lies at an infinite unknown, out of every step's
  // reach.
  std::vector<Double> Unknowns(const std::vector<Double>& x) const;
  // The unknowns of the start, from which Values gives the start's values
  // exactly.
  std::vector<Double> StartUnknowns();
  // The parameter values of the unknowns: the start's unknowns give the
  // start's values exactly. A surface whose unknown is 0 is flat, held as
  // the flat radius (model/flat.h), and a flat surface's unknown is 0: a
  // flat surface starts from curvature 0 and moves in curvature. A
  // surface's value that the rounding of the reciprocal takes past an end of
  // its range (its unknown lying inside the range's reciprocals) is that end.
  std::vector<Double> Values(const std::vector<Double>& unknowns) const;

  // The design as loaded with sample 0 of each parameter set to x and of
  // each tied parameter to its master's value (or minus it); nothing else
  // changes.
  Design WithValues(const std::vector<Double>& x) const;

  // The value of a parameter, varied, tied or neither, with the varied ones
  // at x.
  Double ValueOf(const SolveParameter& p, const std::vector<Double>& x) const;

private:
  // The values in force for x, a distance of 0 taken by the rule.
  void TakeValues(const std::vector<Double>& x, ZeroDistance rule);
  // The value of every third-order goal, in the order of the goals, others
  // left as they are.
  void SeidelValues(std::vector<GoalValue>& values);

  const Design& design_;
  Workspace work_;
  Ray ray_;
  std::vector<SolveParameter> parameters_;
  std::vector<SolveGoal> goals_;
  std::vector<SolveRange> ranges_;
  GoalSetting setting_;
  AnalysisRequest traced_;   // the third-order and aperture goals' request
  std::set<long> sumsAt_;    // the wavelengths of the third-order goals
  std::vector<Double> start_, startUnknowns_;
};

} // namespace vitraro
