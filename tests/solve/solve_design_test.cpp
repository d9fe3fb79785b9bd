// The solve of a design without a front: what a request is refused for, and
// the solution it returns, its values as the design file holds them.
#include "solve/solve_design.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optics/first_order.h"
#include "optics/sweep.h"
#include "optics/system.h"
#include "support/lenses.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

// One element of glass 1.5 in air at one wavelength: surfaces .05 and -.05,
// thickness .003.
Design Singlet() { return testing::Singlet(1.5, 0.05, -0.05, 0.003); }

SolveParameter Surface(long s) { return {true, s}; }
SolveGoal Goal(GoalKind kind, Double target = 0, long wavelength = 1) { return {kind, wavelength, target}; }

TEST(SolveDesign, ARequestIsRefusedForWhatItIsAbout) {
  struct Case {
    const char* what;
    SolveRequest request;
    UserErrorKind kind;
    const char* message;
  };
  const std::pair<Single, Single> ray{0.01f, 0.002f};
  const Case cases[] = {
      {"a parameter twice",
       {{Surface(1), Surface(1)}, {Goal(GoalKind::Bfd, .1), Goal(GoalKind::Efl, .1)}, {}, {}, {}, {}, {}},
       UserErrorKind::SolveParameter,
       "surface 1 (element 1) is named twice"},
      {"a quantity twice",
       {{Surface(1), Surface(2)}, {Goal(GoalKind::Bfd, .1), Goal(GoalKind::Bfd, .2)}, {}, {}, {}, {}, {}},
       UserErrorKind::SolveGoal,
       "bfd is asked for twice"},
      {"fewer goals than parameters",
       {{Surface(1), Surface(2)}, {Goal(GoalKind::Bfd, .1)}, {}, {}, {}, {}, {}},
       UserErrorKind::SolveGoal,
       "2 parameters and 1 goal: the goals would not fix the parameters"},
      {"a focal goal without its ray",
       {{Surface(1)}, {Goal(GoalKind::Focal, .1, 2)}, {}, {}, {}, {}, {}},
       UserErrorKind::SolveRay,
       "focal@2 is the focal distance of the input ray"},
      {"a surface the design lacks",
       {{Surface(3)}, {Goal(GoalKind::Bfd, .1)}, ray, {}, {}, {}, {}},
       UserErrorKind::SolveParameter,
       "the design has no surface 3 (element 2): it has 2 surfaces"},
      {"a wavelength the design lacks",
       {{Surface(1)}, {Goal(GoalKind::Efl, .1, 2)}, ray, {}, {}, {}, {}},
       UserErrorKind::SolveGoal,
       "efl@2 asks for wavelength 2, and the design has 1 wavelength"},
  };
  const Design d = Singlet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<UserError> refusal = CheckTerms(c.request);
    if (!refusal) refusal = CheckRay(c.request);
    if (!refusal) refusal = CheckAgainstDesign(d, c.request);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Kind(), c.kind);
    EXPECT_EQ(std::string(refusal->what()).rfind(c.message, 0), 0u) << refusal->what();
  }
  // A request the design can take passes every check.
  const SolveRequest fine{{Surface(2)}, {Goal(GoalKind::Focal, .06)}, ray, {}, {}, {}, {}};
  EXPECT_FALSE(CheckTerms(fine));
  EXPECT_FALSE(CheckRay(fine));
  EXPECT_FALSE(CheckAgainstDesign(d, fine));
}

TEST(SolveDesign, TheSolutionHoldsTheValuesAsWrittenAndTheGoalsThere) {
  const Design d = Singlet();
  const SolveRequest request{{Surface(2)}, {Goal(GoalKind::Bfd, .05)}, {}, {}, {}, {}, {}};
  std::vector<SolveStep> steps;
  const DesignSolution s = SolveDesign(d, request, [&](const SolveStep& step) { steps.push_back(step); });

  ASSERT_FALSE(s.refusal);
  ASSERT_TRUE(s.Solved()) << s.outcome.why;
  EXPECT_TRUE(s.outcome.met);
  EXPECT_EQ(s.outcome.method, SolverMethod::Newton);
  EXPECT_EQ(s.start, std::vector<Double>{-0.05});
  ASSERT_EQ(s.written.size(), 1u);
  EXPECT_EQ(s.written[0], AsWritten(s.written[0]));
  EXPECT_EQ(s.design.CurvatureSamples(2, 0), s.written[0]);
  EXPECT_EQ(s.design.CurvatureSamples(1, 0), 0.05);
  ASSERT_EQ(s.goals.size(), 1u);
  EXPECT_TRUE(GoalMet(s.goals[0]));

  // The goal's value is the back focal distance of the solved design.
  const Design& solved = s.design;
  Workspace work(solved);
  TakeFirstSamples(solved, work);
  TakeIndices(solved, work, 1);
  const FirstOrder f = FirstOrderOf(FormSystemMatrix(solved, work), work.CurrentIndex(0), work.CurrentIndex(2));
  EXPECT_EQ(*f.bfd, s.goals[0].value);

  // Every accepted point is reported, the start first.
  ASSERT_EQ(steps.size(), static_cast<std::size_t>(s.outcome.iterations) + 1);
  EXPECT_EQ(steps[0].iteration, 0);
  EXPECT_EQ(steps[0].how, "start");
  EXPECT_EQ(steps[0].values, s.start);
  EXPECT_EQ(steps.back().iteration, s.outcome.iterations);
  EXPECT_EQ(steps.back().values, s.outcome.x);
}

TEST(SolveDesign, ADesignThatCannotBeEvaluatedAsItStandsIsRefused) {
  Design d = Singlet();
  d.CurvatureSamples(2, 0) = 0;
  const DesignSolution s = SolveDesign(d, {{Surface(1)}, {Goal(GoalKind::Bfd, .1)}, {}, {}, {}, {}, {}});
  ASSERT_TRUE(s.refusal);
  EXPECT_EQ(s.refusal->Kind(), UserErrorKind::SolveDesign);
  EXPECT_EQ(std::string(s.refusal->what()),
            "the design as it stands cannot be evaluated: Division by zero at wavelength 1");
  EXPECT_FALSE(s.Solved());
}

} // namespace
} // namespace vitraro
