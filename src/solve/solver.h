// Meeting goals by changing parameters: damped Newton's method when there are
// as many goals as parameters, least squares (Levenberg-Marquardt) when there
// are more, on a function that gives the residual of every goal at a point.
//
// Each residual is relative to its goal's own scale, so one tolerance serves
// every goal: a goal is met when |residual| <= tolerance. The parameters are
// DOUBLE values, as the design holds them; every point the solver tries is a
// point of DOUBLE values, and the function is evaluated exactly there. The
// derivatives are central differences with a step proportional to each
// parameter's size.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/kinds.h"
#include "model/user_error.h"

namespace vitraro {

// The function raises a UserError of kind Evaluation where it cannot be
// evaluated at the point tried (a zero surface value, an afocal system where
// a focal length is needed, an overflow); the message says which.
using ResidualFunction = std::function<std::vector<Extended>(const std::vector<Double>& x)>;

enum class SolverMethod { Newton, LeastSquares, NewtonLagrange };

struct SolverSettings {
  Extended tolerance = 1e-12;
  int maxIterations = 100;
  // The size below which a parameter's difference step does not shrink (a
  // distance may start at 0): the step is kDifferenceStep times the larger of
  // |x| and this size.
  std::vector<Double> sizes;
  // The parameters' names for messages ("parameter 1" where none is given).
  std::vector<std::string> names;
  // The box every point lies in, both ends included (a parameter without
  // them is free): the start is moved into it, and every step is projected
  // onto it, so a bound holds at each point tried, not only at the end.
  std::vector<Extended> lower, upper;
};

// Relative step of the central differences: about the cube root of the
// DOUBLE precision, which balances the rounding of the two evaluations
// against the curvature of the function.
inline constexpr Double kDifferenceStep = 6e-6;

// One accepted point: iteration 0 is the start.
struct SolverProgress {
  int iteration = 0;
  const std::vector<Double>& x;
  const std::vector<Extended>& residuals;
  std::string step; // how the point was reached: "newton", "newton x1/4", "levenberg-marquardt mu=.001"
};

struct SolverOutcome {
  SolverMethod method = SolverMethod::Newton;
  // Every residual within the tolerance.
  bool met = false;
  // For least squares: no step lowers the sum of squares any more, the goals
  // being met as nearly as they can be at once.
  bool leastSquares = false;
  std::vector<Double> x;
  std::vector<Extended> residuals;
  int iterations = 0;
  // Why the solver stopped short when neither of the above holds.
  std::string why;
  bool Solved() const { return met || leastSquares; }
};

// The point moved into the box of the settings, each parameter to its
// nearer end where it lies outside.
std::vector<Double> IntoBox(std::vector<Double> x, const SolverSettings& settings);

// Solves from the start point; the method follows from the number of
// residuals against the number of parameters (at least as many residuals).
// A start at which the function cannot be evaluated raises its UserError of
// kind Evaluation; a failure at a point tried later only rejects that
// point.
SolverOutcome SolveResiduals(const ResidualFunction& f, std::vector<Double> start, const SolverSettings& settings,
                             const std::function<void(const SolverProgress&)>& progress = {});

// A constrained least squares: the first `constraints` residuals c are
// constraints, met exactly (each within the tolerance), and the sum of
// squares F = 1/2 sum f_i^2 of the others is minimised on the set where
// they hold. Newton-Lagrange on the exact residuals: at each step the
// gradient of F and the constraints' derivatives by central differences,
// the Hessian of the Lagrangian L = F + lambda'c by second differences of
// every residual (the step kSecondStep times each parameter's size), and
// the step the sum of the least-norm step onto the linearised constraints
// and the Newton step of L in their null space Z (Z'HZ made positive
// definite by a shift where it is not); every step is halved until the
// merit F + mu |c|_1 falls (mu above every multiplier). The parameters are
// scaled by their sizes, as for SolveResiduals.
inline constexpr Double kSecondStep = 1e-4;

struct MinimumOutcome {
  // Every constraint within the tolerance at x.
  bool met = false;
  // The projected gradient |Z' grad F| within kStationary of F's size, or F
  // below 1e-20 (a least of 0 reached): a stationary point of F on the
  // constraints.
  bool stationary = false;
  // The second-order condition: Z' H Z of the Lagrangian positive definite
  // (a strict local minimum); nothing where no free direction is left, the
  // constraints fixing every parameter.
  std::optional<bool> secondOrder;
  std::vector<Double> x;
  std::vector<Extended> residuals;
  Extended sum = 0;               // F at x, 1/2 the sum of squares
  // |Z' grad F| in the parameters scaled by their sizes, over F (over
  // 1e-20 where F is below it: a sum of 0 reached).
  Extended projectedGradient = 0;
  // The least pivot of the Cholesky factorisation of Z'HZ, over F as above.
  Extended leastCurvature = 0;
  std::size_t freedom = 0;        // the number of free directions, the columns of Z
  int iterations = 0;
  std::string why; // why it stopped short, where it did
  bool Minimum() const { return met && stationary && secondOrder.value_or(true); }
};

// The size of the projected gradient, relative to F, below which x counts as
// stationary: the differences' own error lies near 1e-9.
inline constexpr Extended kStationary = 1e-7L;

MinimumOutcome MinimiseResiduals(const ResidualFunction& f, std::size_t constraints, std::vector<Double> start,
                                 const SolverSettings& settings,
                                 const std::function<void(const SolverProgress&)>& progress = {});

} // namespace vitraro
