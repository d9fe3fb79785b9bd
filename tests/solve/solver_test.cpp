// The solver on functions whose roots are known.
#include "solve/solver.h"
#include "support/user_errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace vitraro {
namespace {

TEST(Solver, NewtonFindsTheRootOfTwoEquations) {
  // x^2 + y^2 = 5 and x y = 2 have the root (2, 1) near the start.
  auto f = [](const std::vector<Double>& v) {
    const Extended x = v[0], y = v[1];
    return std::vector<Extended>{(x * x + y * y - 5) / 5, (x * y - 2) / 2};
  };
  const SolverOutcome out = SolveResiduals(f, {3, 0.5}, SolverSettings{});
  EXPECT_TRUE(out.met) << out.why;
  EXPECT_EQ(out.method, SolverMethod::Newton);
  EXPECT_NEAR(out.x[0], 2, 1e-11);
  EXPECT_NEAR(out.x[1], 1, 1e-11);
  EXPECT_LT(out.iterations, 15);
}

TEST(Solver, APointThatCannotBeEvaluatedOnlyShortensTheStep) {
  // x^3 = 8 from 0.5: the first Newton step overshoots to about 11, where
  // the function refuses to be evaluated; the halved steps get there.
  int refused = 0;
  auto f = [&](const std::vector<Double>& v) {
    if (v[0] > 6) {
      ++refused;
      throw UserError(UserErrorKind::Evaluation, "too far");
    }
    const Extended x = v[0];
    return std::vector<Extended>{(x * x * x - 8) / 8};
  };
  const SolverOutcome out = SolveResiduals(f, {0.5}, SolverSettings{});
  EXPECT_TRUE(out.met) << out.why;
  EXPECT_NEAR(out.x[0], 2, 1e-11);
  EXPECT_GT(refused, 0);
  // A start that cannot be evaluated is the caller's to report.
  EXPECT_EQ(testing::KindRaised([&] { SolveResiduals(f, {7}, SolverSettings{}); }), UserErrorKind::Evaluation);
}

TEST(Solver, NoRootStopsWhereNoStepImproves) {
  // x^2 + 1 = 0 has no real root; the residual is least at x = 0.
  auto f = [](const std::vector<Double>& v) {
    const Extended x = v[0];
    return std::vector<Extended>{x * x + 1};
  };
  const SolverOutcome out = SolveResiduals(f, {0.7}, SolverSettings{});
  EXPECT_FALSE(out.Solved());
  EXPECT_NE(out.why.find("no step brings the goals nearer"), std::string::npos) << out.why;
  EXPECT_NEAR(out.residuals[0], 1, 1e-6);
}

TEST(Solver, MoreGoalsThanParametersIsLeastSquares) {
  // x = 1 and x = 3 at once: the sum of squares is least at x = 2; three
  // consistent goals on two parameters are all met.
  auto inconsistent = [](const std::vector<Double>& v) {
    return std::vector<Extended>{Extended(v[0]) - 1, Extended(v[0]) - 3};
  };
  const SolverOutcome best = SolveResiduals(inconsistent, {10}, SolverSettings{});
  EXPECT_EQ(best.method, SolverMethod::LeastSquares);
  EXPECT_TRUE(best.leastSquares);
  EXPECT_FALSE(best.met);
  EXPECT_NEAR(best.x[0], 2, 1e-9);

  auto consistent = [](const std::vector<Double>& v) {
    const Extended x = v[0], y = v[1];
    return std::vector<Extended>{x + y - 3, x - y - 1, x * y - 2};
  };
  const SolverOutcome met = SolveResiduals(consistent, {5, -4}, SolverSettings{});
  EXPECT_TRUE(met.met) << met.why;
  EXPECT_NEAR(met.x[0], 2, 1e-11);
  EXPECT_NEAR(met.x[1], 1, 1e-11);
}

TEST(Solver, EveryPointTriedLiesInTheBox) {
  // x^2 = 4 from 3 with x kept to [2.5, 10]: the root lies outside, so the
  // solver stops at the low end without trying a point below it. The same
  // in least squares (x = 1 and x = 3, the least at 2, kept to [2.5, 10])
  // ends at the end as its least; and a start outside the box is moved in.
  std::vector<Double> tried;
  auto square = [&](const std::vector<Double>& v) {
    tried.push_back(v[0]);
    return std::vector<Extended>{(Extended(v[0]) * v[0] - 4) / 4};
  };
  auto twoGoals = [&](const std::vector<Double>& v) {
    tried.push_back(v[0]);
    return std::vector<Extended>{Extended(v[0]) - 1, Extended(v[0]) - 3};
  };
  SolverSettings box;
  box.lower = {2.5};
  box.upper = {10};
  struct Case {
    const char* what;
    ResidualFunction f;
    Double start;
    bool leastSquares;
  };
  const Case cases[] = {
      {"newton", square, 3, false},
      {"newton from outside", square, 20, false},
      {"least squares", twoGoals, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tried.clear();
    const SolverOutcome out = SolveResiduals(c.f, {c.start}, box);
    EXPECT_FALSE(out.met);
    EXPECT_EQ(out.leastSquares, c.leastSquares) << out.why;
    EXPECT_EQ(out.x[0], 2.5);
    ASSERT_FALSE(tried.empty());
    for (Double x : tried) {
      EXPECT_GE(x, 2.5);
      EXPECT_LE(x, 10);
    }
  }
  // Without the box the root is found.
  const SolverOutcome free = SolveResiduals(square, {3}, SolverSettings{});
  EXPECT_TRUE(free.met);
  EXPECT_NEAR(free.x[0], 2, 1e-11);
}

// Constrained least squares on closed forms: the nearest point of a line to
// a point, a residual whose least is not 0 (where the Gauss-Newton part of
// the Hessian alone is singular), and a saddle on the constraint that the
// second-order condition tells from a minimum.
TEST(Minimiser, MeetsTheConstraintsAndFindsTheLeastOnThem) {
  struct Case {
    const char* what;
    ResidualFunction f;
    std::size_t constraints;
    std::vector<Double> start, expected;
    Extended sum;
  };
  const Case cases[] = {
      // (x-1)^2 + (y-2)^2 on x + y = 1: the foot of the perpendicular (0, 1).
      {"nearest point of a line",
       [](const std::vector<Double>& v) {
         return std::vector<Extended>{Extended(v[0]) + v[1] - 1, Extended(v[0]) - 1, Extended(v[1]) - 2};
       },
       1, {3, 3}, {0, 1}, 1},
      // r = 1 + x^2 + y^2 on x - y = 1: least at (1/2, -1/2), r = 3/2.
      {"a residual least at 3/2",
       [](const std::vector<Double>& v) {
         const Extended x = v[0], y = v[1];
         return std::vector<Extended>{x - y - 1, 1 + x * x + y * y};
       },
       1, {2, 0.5}, {0.5, -0.5}, 1.125L},
      // No constraint: (x - 3)^2 + (x y - 6)^2, least (0) at x = 3, y = 2.
      {"no constraint",
       [](const std::vector<Double>& v) {
         const Extended x = v[0], y = v[1];
         return std::vector<Extended>{x - 3, x * y - 6};
       },
       0, {1, 1}, {3, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MinimumOutcome out = MinimiseResiduals(c.f, c.constraints, c.start, SolverSettings{});
    EXPECT_TRUE(out.Minimum()) << out.why;
    EXPECT_NEAR(out.x[0], c.expected[0], 1e-9);
    EXPECT_NEAR(out.x[1], c.expected[1], 1e-9);
    EXPECT_NEAR(double(out.sum), double(c.sum), 1e-12);
  }
}

TEST(Minimiser, ASaddleOnTheConstraintIsNoMinimum) {
  // r = 4 + x^2 - y^2 on x = 0: at (0, 0) the projected gradient is 0, but
  // the sum of squares falls along the constraint (r^2 = (4 - y^2)^2 has a
  // maximum there): the second-order condition fails.
  auto f = [](const std::vector<Double>& v) {
    const Extended x = v[0], y = v[1];
    return std::vector<Extended>{x, 4 + x * x - y * y};
  };
  SolverSettings settings;
  settings.sizes = {1, 1};
  settings.maxIterations = 0;
  const MinimumOutcome out = MinimiseResiduals(f, 1, {0, 0}, settings);
  EXPECT_TRUE(out.met);
  EXPECT_TRUE(out.stationary);
  ASSERT_TRUE(out.secondOrder.has_value());
  EXPECT_FALSE(*out.secondOrder);
  EXPECT_FALSE(out.Minimum());
}

} // namespace
} // namespace vitraro
