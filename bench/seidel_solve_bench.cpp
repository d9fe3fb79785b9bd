// The cost of solves on the third-order sums against the cost of one
// evaluation of their goals: a cemented N-BK7/N-SF5 doublet made an
// aplanatic achromat at 100 mm (three radii by least squares, and three
// radii and the flint's thickness by Newton's method), and W. J. Smith's
// Cooke triplet found again from radii 4 to 10 per cent off (six radii, six
// goals), and a plano-convex N-BK7 singlet bent for the least spherical
// aberration at 100 mm (two radii, efl met, S_I minimised). Each solve's time is also given as a ratio to one evaluation of
// its goals (every sum and the efl, through the paraxial marginal and chief
// rays), measured in the same run: the machines these run on are shared,
// so an absolute time means little.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "model/flat.h"
#include "solve/solve_design.h"
#include "support/doublet.h"
#include "support/lenses.h"

namespace vitraro {
namespace {

using Clock = std::chrono::steady_clock;

using testing::CementedDoublet;
using testing::CookeTriplet;

// The doublet's request: efl 100 mm, S_I, S_II and C_I of 0 at d, the
// cemented interface tied, the stop at the first surface at f/10 and 1
// degree.
SolveRequest DoubletRequest(bool withThickness) {
  SolveRequest r;
  r.parameters = {{true, 1}, {true, 2}, {true, 4}};
  if (withThickness) r.parameters.push_back({false, 3});
  r.goals = {{GoalKind::Efl, 2, 0.1},
             {GoalKind::Spherical, 2, 0},
             {GoalKind::Coma, 2, 0},
             {GoalKind::AxialColour, 2, 0}};
  r.ties = {{{true, 3}, {true, 2}, false}};
  r.aperture = ApertureSetup{{1, 0}, {ApertureKind::FNumber, 10}, Field{FieldKind::Angle, 1}, std::nullopt};
  return r;
}

// The triplet's request: the six radii for the published lens's efl, S_I,
// S_II, S_III, S_IV and C_I, Smith's stop, pupil and field.
SolveRequest TripletRequest(const Design& published) {
  SolveRequest r;
  for (long s = 1; s <= 6; ++s) r.parameters.push_back({true, s});
  for (GoalKind kind : {GoalKind::Efl, GoalKind::Spherical, GoalKind::Coma, GoalKind::Astigmatism, GoalKind::Petzval,
                        GoalKind::AxialColour})
    r.goals.push_back({kind, 1, 0});
  r.aperture = testing::CookeTripletAperture();
  const std::vector<GoalValue> values =
      GoalEvaluator(published, {}, r.goals, std::nullopt, {}, GoalSetting{{}, r.aperture, {2, 3}}).Evaluate({});
  for (std::size_t k = 0; k < r.goals.size(); ++k) r.goals[k].target = values[k].value;
  return r;
}

// The time of one evaluation of the request's goals at the design's start,
// in seconds: the median of a few batches.
double OneEvaluation(const Design& d, const SolveRequest& r) {
  std::vector<SolveGoal> goals = r.goals;
  goals.insert(goals.end(), r.minimise.begin(), r.minimise.end());
  GoalEvaluator evaluator(d, r.parameters, goals, r.ray, {},
                          GoalSetting{r.ties, r.aperture, ColourWavelengths(d, r.colours)});
  const std::vector<Double> x = evaluator.Start();
  std::vector<double> batches;
  constexpr int kBatch = 200;
  for (int b = 0; b < 9; ++b) {
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kBatch; ++k) benchmark::DoNotOptimize(evaluator.Evaluate(x));
    batches.push_back(std::chrono::duration<double>(Clock::now() - start).count() / kBatch);
  }
  std::sort(batches.begin(), batches.end());
  return batches[batches.size() / 2];
}

// The solve timed, with its ratio to one evaluation and the solver's steps.
void TimeSolve(benchmark::State& state, const Design& start, const SolveRequest& r) {
  const double evaluation = OneEvaluation(start, r);
  int steps = 0;
  bool met = true;
  const Clock::time_point begin = Clock::now();
  for (auto _ : state) {
    const DesignSolution s = SolveDesign(start, r);
    steps = s.outcome.iterations;
    met = met && s.outcome.met;
  }
  const double each = std::chrono::duration<double>(Clock::now() - begin).count() / double(state.iterations());
  if (!met) state.SkipWithError("the solve does not meet its goals");
  state.counters["steps"] = steps;
  state.counters["x_one_evaluation"] = each / evaluation;
}

void BM_SeidelGoalsOnce(benchmark::State& state) {
  const Design d = CementedDoublet(0.07, -0.05, -0.2, 0.0025);
  const SolveRequest r = DoubletRequest(true);
  GoalEvaluator evaluator(d, r.parameters, r.goals, r.ray, {}, GoalSetting{r.ties, r.aperture, {1, 3}});
  const std::vector<Double> x = evaluator.Start();
  for (auto _ : state) benchmark::DoNotOptimize(evaluator.Evaluate(x));
}
BENCHMARK(BM_SeidelGoalsOnce)->Unit(benchmark::kMicrosecond);

void BM_DoubletSolveFourParameters(benchmark::State& state) {
  TimeSolve(state, CementedDoublet(0.07, -0.05, -0.2, 0.0025), DoubletRequest(true));
}
BENCHMARK(BM_DoubletSolveFourParameters)->Unit(benchmark::kMicrosecond);

void BM_DoubletSolveThreeRadii(benchmark::State& state) {
  // The flint's thickness at which the four goals have a common root.
  const DesignSolution four = SolveDesign(CementedDoublet(0.07, -0.05, -0.2, 0.0025), DoubletRequest(true));
  TimeSolve(state, CementedDoublet(0.07, -0.05, -0.2, four.design.DistanceSamples(3, 0)), DoubletRequest(false));
}
BENCHMARK(BM_DoubletSolveThreeRadii)->Unit(benchmark::kMicrosecond);

void BM_TripletSolveSixRadii(benchmark::State& state) {
  TimeSolve(state, CookeTriplet({1.05, 0.9, 0.96, 1.04, 1.1, 0.95}), TripletRequest(CookeTriplet({1, 1, 1, 1, 1, 1})));
}
BENCHMARK(BM_TripletSolveSixRadii)->Unit(benchmark::kMicrosecond);

void BM_SingletBendingMinimised(benchmark::State& state) {
  // N-BK7 at 587.6 nm, R1 51.5 mm, flat back, 3.6 mm thick, in air of
  // index 1; the entrance pupil 25 mm at the first surface.
  Design d = testing::Singlet(1.5168, 0.0515, kFlatRadius, 0.0036);
  d.RefractiveIndex(0, 1) = d.RefractiveIndex(2, 1) = 1;
  SolveRequest r;
  r.parameters = {{true, 1}, {true, 2}};
  r.goals = {{GoalKind::Efl, 1, 0.1}};
  r.minimise = {{GoalKind::Spherical, 1, 0}};
  r.weights = {1};
  r.aperture = ApertureSetup{{1, 0}, {ApertureKind::EntrancePupilDiameter, 0.025}, std::nullopt, std::nullopt};
  TimeSolve(state, d, r);
}
BENCHMARK(BM_SingletBendingMinimised)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vitraro
