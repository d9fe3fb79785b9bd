// Solves on the third-order sums: a cemented achromat of two catalogue
// glasses made aplanatic, a Cooke triplet found again from a rough start, a
// symmetric lens held by a tie, and the requests refused in the user's words.
// The solved designs are checked by a paraxial trace of this file's own, not
// by the evaluation the solver used.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "glasses/glass.h"
#include "solve/solve_design.h"
#include "support/doublet.h"
#include "support/lenses.h"

namespace vitraro {
namespace {

SolveParameter Surface(long s) { return {true, s}; }
SolveParameter Thickness(long e) { return {false, 2 * e - 1}; }
SolveGoal Goal(GoalKind kind, Double target = 0, long wavelength = 1) { return {kind, wavelength, target}; }

using testing::CementedDoublet;
using testing::CookeTriplet;
using testing::CookeTripletAperture;

// The sums of a design traced here, in Welford's form: heights y, slopes u,
// the refraction n'u' = nu - yc(n' - n) and A = n(u + yc) at every surface;
// a distance of 0 is contact. The marginal ray enters parallel at height 1,
// the chief ray through the first vertex at slope 0.01 (the zero of a sum
// does not depend on either).
struct Traced {
  Extended efl = 0;
  // Each sum and the sum of the magnitudes of its surface contributions.
  Extended sums[7] = {}, sizes[7] = {};
};

Traced TraceHere(const Design& d, long reference, long shortWave, long longWave) {
  Traced t;
  const long surfaces = static_cast<long>(d.SurfaceCount);
  Extended y = 1, u = 0, yBar = 0, uBar = 0.01;
  const Extended h = d.RefractiveIndex(0, reference) * (u * yBar - uBar * y);
  for (long s = 1; s <= surfaces; ++s) {
    const Extended n = d.RefractiveIndex(s - 1, reference), n2 = d.RefractiveIndex(s, reference);
    const Extended dn = d.RefractiveIndex(s - 1, shortWave) - d.RefractiveIndex(s - 1, longWave);
    const Extended dn2 = d.RefractiveIndex(s, shortWave) - d.RefractiveIndex(s, longWave);
    const Extended c = 1 / Extended(d.CurvatureSamples(s, 0));
    const Extended a = n * (u + y * c), aBar = n * (uBar + yBar * c);
    const Extended u2 = (n * u - y * c * (n2 - n)) / n2, uBar2 = (n * uBar - yBar * c * (n2 - n)) / n2;
    const Extended delta = u2 / n2 - u / n;
    const Extended terms[7] = {-a * a * y * delta,
                               -a * aBar * y * delta,
                               -aBar * aBar * y * delta,
                               -h * h * c * (1 / n2 - 1 / n),
                               0,
                               a * y * (dn2 / n2 - dn / n),
                               aBar * y * (dn2 / n2 - dn / n)};
    for (int k = 0; k < 7; ++k) t.sums[k] += terms[k], t.sizes[k] += std::fabs(terms[k]);
    u = u2, uBar = uBar2;
    if (s < surfaces) {
      const Extended distance = d.DistanceSamples(s, 0);
      y += distance * u, yBar += distance * uBar;
    }
  }
  t.efl = -1 / (d.RefractiveIndex(surfaces, reference) * u);
  return t;
}

// The stop at the first surface, f/10 and a field of 1 degree.
ApertureSetup FrontStop() { return {{1, 0}, {ApertureKind::FNumber, 10}, Field{FieldKind::Angle, 1}, std::nullopt}; }

// The achromat at d: efl 100 mm, S_I = S_II = C_I = 0, the cemented
// interface kept by a tie. Four goals fix three radii only for one
// thickness of the flint: first it is found with them, then the three radii
// alone are found again from the rough start by least squares.
TEST(SeidelGoals, ACementedDoubletIsMadeAnAplanaticAchromat) {
  const std::vector<SolveGoal> goals = {Goal(GoalKind::Efl, 0.1, 2), Goal(GoalKind::Spherical, 0, 2),
                                        Goal(GoalKind::Coma, 0, 2), Goal(GoalKind::AxialColour, 0, 2)};
  SolveRequest request;
  request.parameters = {Surface(1), Surface(2), Surface(4), Thickness(2)};
  request.goals = goals;
  request.ties = {{Surface(3), Surface(2), false}};
  request.aperture = FrontStop();
  const DesignSolution four = SolveDesign(CementedDoublet(0.07, -0.05, -0.2, 0.0025), request);
  ASSERT_FALSE(four.refusal);
  ASSERT_TRUE(four.outcome.met) << four.outcome.why;
  EXPECT_EQ(four.outcome.method, SolverMethod::Newton);
  const Double flint = four.design.DistanceSamples(3, 0);
  EXPECT_GT(flint, 0.001);
  EXPECT_LT(flint, 0.004);

  request.parameters.pop_back();
  const DesignSolution three = SolveDesign(CementedDoublet(0.07, -0.05, -0.2, flint), request);
  ASSERT_FALSE(three.refusal);
  ASSERT_TRUE(three.outcome.met) << three.outcome.why;
  EXPECT_EQ(three.outcome.method, SolverMethod::LeastSquares);

  for (const DesignSolution* s : {&four, &three}) {
    const Design& solved = s->design;
    // The tie holds in the design written, and the lens is the crown-first
    // biconvex-and-meniscus shape of such an achromat.
    EXPECT_EQ(solved.CurvatureSamples(3, 0), solved.CurvatureSamples(2, 0));
    EXPECT_GT(solved.CurvatureSamples(1, 0), 0);
    EXPECT_LT(solved.CurvatureSamples(2, 0), 0);
    EXPECT_LT(solved.CurvatureSamples(4, 0), 0);
    const Traced t = TraceHere(solved, 2, 1, 3);
    EXPECT_NEAR(double(t.efl), 0.1, 1e-13);
    for (int k : {0, 1, 5}) {
      SCOPED_TRACE(k);
      EXPECT_LE(std::fabs(t.sums[k]), 1e-12L * t.sizes[k]);
      EXPECT_GT(t.sizes[k], 0);
    }
  }
  // Both solves find the same lens.
  for (long s = 1; s <= 4; ++s)
    EXPECT_NEAR(three.design.CurvatureSamples(s, 0), four.design.CurvatureSamples(s, 0),
                1e-9 * std::fabs(four.design.CurvatureSamples(s, 0)));
}

// Six radii, six goals: the triplet's efl, S_I, S_II, S_III, S_IV and C_I
// as the published lens has them, from radii 4 to 10 per cent off; the
// solve comes back to the published radii.
TEST(SeidelGoals, ACookeTripletIsFoundAgainFromARoughStart) {
  const Design published = CookeTriplet({1, 1, 1, 1, 1, 1});
  std::vector<SolveGoal> goals;
  for (GoalKind kind : {GoalKind::Efl, GoalKind::Spherical, GoalKind::Coma, GoalKind::Astigmatism, GoalKind::Petzval,
                        GoalKind::AxialColour})
    goals.push_back(Goal(kind));
  const std::vector<GoalValue> values = GoalEvaluator(published, {}, goals, std::nullopt, {},
                                                      GoalSetting{{}, CookeTripletAperture(), {2, 3}})
                                            .Evaluate({});
  for (std::size_t k = 0; k < goals.size(); ++k) goals[k].target = values[k].value;
  // Smith's lens: efl 101.18 mm, and S_I is far from 0.
  EXPECT_NEAR(goals[0].target, 0.1011813, 1e-7);
  SolveRequest request;
  for (long s = 1; s <= 6; ++s) request.parameters.push_back(Surface(s));
  request.goals = goals;
  request.aperture = CookeTripletAperture();
  const DesignSolution s = SolveDesign(CookeTriplet({1.05, 0.9, 0.96, 1.04, 1.1, 0.95}), request);
  ASSERT_FALSE(s.refusal);
  ASSERT_TRUE(s.outcome.met) << s.outcome.why;
  for (long k = 1; k <= 6; ++k)
    EXPECT_NEAR(s.design.CurvatureSamples(k, 0), published.CurvatureSamples(k, 0),
                1e-9 * std::fabs(published.CurvatureSamples(k, 0)))
        << "surface " << k;
}

// A symmetric biconvex lens, surface:2=-surface:1, solved for its efl: in
// air of index n0 the thick-lens power 2(n-n0)/R - (n-n0)² t / (n R²) = 1/f
// gives R in closed form.
TEST(SeidelGoals, ATiedSurfaceFollowsItsMasterInTheSolveAndInTheDesignWritten) {
  Design d;
  SizeNewDesign(d, 1, 1);
  d.CurvatureSamples(1, 0) = 0.2;
  d.CurvatureSamples(2, 0) = -0.3;
  d.DistanceSamples(1, 0) = 0.004;
  d.RefractiveIndex(1, 1) = 1.5;
  d.Wavelength(1) = kLineD;
  SolveRequest request;
  request.parameters = {Surface(1)};
  request.goals = {Goal(GoalKind::Efl, 0.05)};
  request.ties = {{Surface(2), Surface(1), true}};
  const DesignSolution s = SolveDesign(d, request);
  ASSERT_TRUE(s.outcome.met) << s.outcome.why;
  EXPECT_EQ(s.design.CurvatureSamples(2, 0), -s.design.CurvatureSamples(1, 0));
  // (n-n0)² t / n · c² - 2 (n-n0) c + 1/f = 0 in the curvature c = 1/R
  // (the smaller root: the thin lens's c = 1 / (2 (n-n0) f)).
  const Extended n = 1.5L, n0 = Double{kAirIndex}, t = 0.004L, f = 0.05L;
  const Extended qa = (n - n0) * (n - n0) * t / n, qb = -2 * (n - n0), qc = 1 / f;
  const Extended c = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
  // Only a lens symmetric at every step solved for its efl has this R.
  EXPECT_NEAR(s.design.CurvatureSamples(1, 0), double(1 / c), 1e-12);
}

TEST(SeidelGoals, RequestsAreRefusedInTheUsersWords) {
  struct Case {
    const char* what;
    SolveRequest request;
    UserErrorKind kind;
    const char* message;
  };
  auto request = [](std::vector<SolveParameter> parameters, std::vector<SolveGoal> goals,
                    std::vector<SolveTie> ties = {}, std::optional<ApertureSetup> aperture = FrontStop(),
                    std::optional<std::pair<long, long>> colours = {}) {
    SolveRequest r;
    r.parameters = std::move(parameters);
    r.goals = std::move(goals);
    r.ties = std::move(ties);
    r.aperture = aperture;
    r.colours = colours;
    return r;
  };
  ApertureSetup noField = FrontStop();
  noField.field.reset();
  const std::vector<SolveGoal> two = {Goal(GoalKind::Efl, 0.1), Goal(GoalKind::Spherical)};
  const Case cases[] = {
      {"a sum without an aperture", request({Surface(1)}, {Goal(GoalKind::Spherical)}, {}, std::nullopt),
       UserErrorKind::SolveAperture,
       "sa is a third-order sum of the marginal ray: give the aperture as --epd, --fno, --na or --stop-diameter"},
      {"a field sum without a field", request({Surface(1)}, {Goal(GoalKind::Coma)}, {}, noField),
       UserErrorKind::SolveAperture,
       "coma is a third-order sum of the chief ray too: give the field as --field-angle or --field-height"},
      {"a colour sum of one wavelength", request({Surface(1)}, {Goal(GoalKind::AxialColour)}), UserErrorKind::SolveGoal,
       "axial_colour is a colour sum, from the indices at two wavelengths, and the design has one wavelength"},
      {"colours the design lacks",
       request({Surface(1)}, {Goal(GoalKind::Spherical)}, {}, FrontStop(), std::pair{1L, 4L}),
       UserErrorKind::SolveColours, "wavelength 4 is named, and the design has 1 wavelength"},
      {"a tie to an unknown parameter", request({Surface(1)}, two, {{Surface(2), Surface(5), false}}),
       UserErrorKind::SolveTie,
       "--tie surface:2=surface:5: the design has no surface 5 (element 3): it has 2 surfaces"},
      {"a tie of a varied parameter", request({Surface(1), Surface(2)}, two, {{Surface(2), Surface(1), true}}),
       UserErrorKind::SolveTie,
       "--tie surface:2=-surface:1: surface 2 (element 1) is varied, and a tied parameter follows its master "
       "instead"},
      {"a parameter tied twice",
       request({Surface(1)}, two, {{Surface(2), Surface(1), false}, {Surface(2), Surface(1), true}}),
       UserErrorKind::SolveTie, "--tie surface:2=-surface:1: surface 2 (element 1) is tied twice"},
      {"ties in a circle",
       request({Thickness(1)}, two, {{Surface(2), Surface(1), false}, {Surface(1), Surface(2), true}}),
       UserErrorKind::SolveTie,
       "--tie surface:2=surface:1: the ties go round in a circle, and no parameter leads them"},
  };
  Design d;
  SizeNewDesign(d, 1, 1);
  d.CurvatureSamples(1, 0) = 0.05, d.CurvatureSamples(2, 0) = -0.05, d.DistanceSamples(1, 0) = 0.003;
  d.RefractiveIndex(1, 1) = 1.5, d.Wavelength(1) = kLineD;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<UserError> refusal = CheckTerms(c.request);
    if (!refusal) refusal = CheckAgainstDesign(d, c.request);
    if (!refusal) refusal = CheckAperture(c.request);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Kind(), c.kind);
    EXPECT_EQ(std::string(refusal->what()), c.message);
  }
}

TEST(SeidelGoals, TiesAndColoursAreReadOrRefusedInTheUsersWords) {
  struct Case {
    const char* text;
    const char* result; // the tie as written back, or the reason refused
  };
  const Case ties[] = {
      {"surface:3=surface:2", "surface:3=surface:2"},
      {"Surface:4=-surface:1", "surface:4=-surface:1"},
      {"thickness:3=thickness:1", "thickness:3=thickness:1"},
      {"spacing:2=spacing:1", "spacing:2=spacing:1"},
      {"surface:3", "\"surface:3\": PARAM=PARAM or PARAM=-PARAM is expected, as surface:3=surface:2"},
      {"surface:2=surface:2", "\"surface:2=surface:2\": a parameter cannot be tied to itself"},
      {"surface:2=thickness:1", "\"surface:2=thickness:1\": a surface can be tied to a surface only, a distance "
                                "to a distance"},
      {"thickness:2=-thickness:1", "\"thickness:2=-thickness:1\": a distance tied to minus another would be "
                                   "negative, and a negative distance is no lens"},
      {"surface:2=lens:1", "\"surface:2=lens:1\": \"lens:1\": surface:S, thickness:E or spacing:E is expected"},
      {"surface:0=surface:1",
       "\"surface:0=surface:1\": \"surface:0\": a surface number from 1 up is expected after the colon"},
  };
  for (const Case& c : ties) {
    SCOPED_TRACE(c.text);
    std::string why;
    const std::optional<SolveTie> tie = ParseSolveTie(c.text, why);
    EXPECT_EQ(tie ? TieWords(*tie) : why, c.result);
  }
  const Case colours[] = {
      {"1,3", "1 3"},
      {" 3 , 1 ", "3 1"},
      {"2,2", "\"2,2\": the colour sums need two different wavelengths"},
      {"1", "\"1\": two wavelength numbers I,J from 1 up are expected, as 1,3"},
      {"0,2", "\"0,2\": two wavelength numbers I,J from 1 up are expected, as 1,3"},
      {"1,x", "\"1,x\": two wavelength numbers I,J from 1 up are expected, as 1,3"},
  };
  for (const Case& c : colours) {
    SCOPED_TRACE(c.text);
    std::string why;
    const auto pair = ParseColourPair(c.text, why);
    EXPECT_EQ(pair ? std::to_string(pair->first) + " " + std::to_string(pair->second) : why, c.result);
  }
  // The goals on the sums read as the others do.
  std::string why;
  const std::optional<SolveGoal> g = ParseSolveGoal("lateral_colour@3=-2um", why);
  ASSERT_TRUE(g) << why;
  EXPECT_EQ(g->kind, GoalKind::LateralColour);
  EXPECT_EQ(g->wavelengthNumber, 3);
  EXPECT_DOUBLE_EQ(g->target, -2e-6);
}

// The colour sums take the shortest and the longest wavelength of the
// design unless told otherwise, whatever their order.
TEST(SeidelGoals, TheColourWavelengthsAreTheShortestAndTheLongest) {
  Design d = CementedDoublet(0.06, -0.043, -0.13, 0.002);
  EXPECT_EQ(ColourWavelengths(d, std::nullopt), (std::pair{1L, 3L}));
  std::swap(d.Wavelength(1), d.Wavelength(2));
  EXPECT_EQ(ColourWavelengths(d, std::nullopt), (std::pair{2L, 3L}));
  EXPECT_EQ(ColourWavelengths(d, std::pair{3L, 1L}), (std::pair{3L, 1L}));
}

} // namespace
} // namespace vitraro
