// The analysis against closed forms: the lensmaker's formula of a thick
// singlet in vacuum, a thin lens, the chromatic focal shift and the axial
// colour sum of a singlet whose wavelengths are listed out of order, the
// Lagrange invariant of a field at the stop, and the refusal of an aperture
// the lens cannot have, naming the wavelength.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/analysis.h"
#include "model/user_error.h"

namespace vitraro {
namespace {

// One element of glass between surface values r1 and r2, thickness t, in
// vacuum (index 1 before and after); the glass's index at each wavelength.
struct Line {
  Double wavelength, index;
};
Design Singlet(Double r1, Double r2, Double t, const std::vector<Line>& lines) {
  Design d;
  SizeNewDesign(d, 1, static_cast<Single>(lines.size()));
  d.CurvatureSamples(1, 0) = r1;
  d.CurvatureSamples(2, 0) = r2;
  d.DistanceSamples(1, 0) = t;
  for (long w = 1; w <= static_cast<long>(lines.size()); ++w) {
    d.Wavelength(w) = lines[w - 1].wavelength;
    d.RefractiveIndex(0, w) = 1;
    d.RefractiveIndex(1, w) = lines[w - 1].index;
    d.RefractiveIndex(2, w) = 1;
  }
  return d;
}

// The lensmaker's power of a thick lens in vacuum, and its back and front
// focal distances from the vertices.
struct Thick {
  long double power, bfd, ffd;
};
Thick Lensmaker(long double n, long double r1, long double r2, long double t) {
  const long double power = (n - 1) * (1 / r1 - 1 / r2 + (n - 1) * t / (n * r1 * r2));
  const long double f = 1 / power;
  return {power, f * (1 - (n - 1) * t / (n * r1)), -f * (1 + (n - 1) * t / (n * r2))};
}

TEST(Analysis, ThickAndThinSingletsFollowTheLensmakersFormula) {
  struct Case {
    const char* name;
    Double n, r1, r2, t;
  };
  const Case cases[] = {{"biconvex", 1.5, 0.1, -0.15, 0.01},
                        {"meniscus", 1.7, 0.05, 0.08, 0.004},
                        {"thin (surfaces in contact)", 1.6, 0.2, -0.2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Analysis a = Analyse(Singlet(c.r1, c.r2, c.t, {{5.5e-7, c.n}}), {});
    ASSERT_EQ(a.wavelengths.size(), 1u);
    const FirstOrder& f = a.wavelengths[0].firstOrder;
    const Thick x = Lensmaker(c.n, c.r1, c.r2, c.t);
    ASSERT_FALSE(f.Afocal());
    EXPECT_NEAR(f.power, x.power, 1e-12 * std::fabs(x.power));
    EXPECT_NEAR(*f.efl, 1 / x.power, 1e-12 / std::fabs(x.power));
    EXPECT_NEAR(*f.bfd, x.bfd, 1e-12 * std::fabs(x.bfd));
    EXPECT_NEAR(*f.ffd, x.ffd, 1e-12 * std::fabs(x.ffd));
    // In vacuum on both sides the system matrix is unimodular.
    EXPECT_NEAR(a.wavelengths[0].determinant, 1, 1e-15);
    EXPECT_DOUBLE_EQ(a.totalTrack, c.t);
    EXPECT_EQ(a.contact, c.t == 0);
    EXPECT_FALSE(a.chromaticFocalShift) << "one wavelength has no shift";
  }
}

// A thin singlet at C, F and d, listed in that order: the shortest
// wavelength is the second, the longest the first.
Design ShuffledSinglet() {
  return Singlet(0.1, -0.1, 0, {{656.3e-9, 1.5143}, {486.1e-9, 1.5224}, {587.6e-9, 1.5168}});
}

TEST(Analysis, TheChromaticFocalShiftAndTheColourPairAreTheShortestAndTheLongestWavelength) {
  const Design d = ShuffledSinglet();
  const std::optional<std::pair<Single, Single>> pair = DefaultColourPair(d);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->first, 2);
  EXPECT_EQ(pair->second, 1);

  const Analysis a = Analyse(d, {});
  ASSERT_TRUE(a.chromaticFocalShift);
  // A thin lens in vacuum focuses at 1 / ((n - 1) (c1 - c2)) behind it.
  const auto bfd = [](long double n) { return 1 / ((n - 1) * (1 / 0.1L - 1 / -0.1L)); };
  EXPECT_NEAR(a.chromaticFocalShift->shift, bfd(1.5143L) - bfd(1.5224L), 1e-12);
  EXPECT_GT(a.chromaticFocalShift->shift, 0) << "the red focus lies behind the blue one";
  EXPECT_EQ(a.chromaticFocalShift->longestMetres, 656.3e-9);
  EXPECT_EQ(a.chromaticFocalShift->shortestMetres, 486.1e-9);

  // All wavelengths alike: no pair.
  EXPECT_FALSE(DefaultColourPair(Singlet(0.1, -0.1, 0, {{5e-7, 1.5}, {5e-7, 1.6}})));
  // A count that is not whole: the wavelengths are those the design's loops
  // visit, 1 and 2 of 2.6, never a third that the design does not give
  // (its slot holds 0 m).
  Design partial = Singlet(0.1, -0.1, 0, {{587.6e-9, 1.5168}, {656.3e-9, 1.5143}});
  partial.WavelengthCount = 2.6f;
  EXPECT_EQ(DefaultColourPair(partial), (std::pair<Single, Single>{1, 2}));
}

TEST(Analysis, TheAxialColourSumOfAThinLensAtItsStopIsYSquaredTimesTheDispersionTimesTheCurvatures) {
  // Welford: C_I = y^2 K / V = y^2 δn (c1 - c2) for a thin lens at the stop,
  // the object at infinity, δn the index at the short wavelength less the
  // index at the long one.
  AnalysisRequest request;
  request.aperture = ApertureSetup{{1, 0}, {ApertureKind::EntrancePupilDiameter, 0.02}, std::nullopt, std::nullopt};
  request.primary = 3;
  request.parts = {.firstOrder = false, .thirdOrder = true};
  const Analysis a = Analyse(ShuffledSinglet(), request);
  ASSERT_TRUE(a.primary && a.primary->thirdOrder && a.primary->thirdOrder->colours);
  const ThirdOrder& t = *a.primary->thirdOrder;
  EXPECT_EQ(t.colours->first, 2);
  EXPECT_EQ(t.colours->second, 1);
  EXPECT_EQ(t.colours->firstMetres, 486.1e-9);
  ASSERT_EQ(t.dispersion.size(), 3u);
  EXPECT_EQ(t.dispersion[0], 0);
  EXPECT_NEAR(t.dispersion[1], 1.5224 - 1.5143, 1e-15);
  const long double y = 0.01;
  EXPECT_NEAR(t.sums.total.axialColour, y * y * (1.5224L - 1.5143L) * (1 / 0.1L + 1 / 0.1L), 1e-15);
  EXPECT_TRUE(a.wavelengths.empty()) << "nothing but the primary wavelength was asked for";
}

TEST(Analysis, TheLagrangeInvariantHasOneSignInTheTracesAndTheSums) {
  // The stop at the lens, the object at infinity: the marginal ray enters
  // parallel at the pupil's edge y, the chief ray through the stop's centre
  // at slope tan θ, so n (ū y - u ȳ) = y tan θ.
  const Double degrees = 5;
  AnalysisRequest request;
  request.aperture = ApertureSetup{
      {1, 0}, {ApertureKind::EntrancePupilDiameter, 0.02}, Field{FieldKind::Angle, degrees}, std::nullopt};
  request.parts = {.firstOrder = false, .thirdOrder = true};
  const Analysis a = Analyse(ShuffledSinglet(), request);
  ASSERT_TRUE(a.primary && a.primary->thirdOrder && a.primary->rays.lagrangeInvariant);
  const long double expected = 0.01L * std::tan(degrees * std::numbers::pi_v<long double> / 180);
  EXPECT_NEAR(*a.primary->rays.lagrangeInvariant, expected, 1e-15);
  EXPECT_NEAR(a.primary->thirdOrder->sums.lagrangeInvariant, expected, 1e-15);
  EXPECT_EQ(a.primary->thirdOrder->sums.WelfordInvariant(), -a.primary->thirdOrder->sums.lagrangeInvariant);
}

TEST(Analysis, TheValuesInForceAreTheOnesAnalysed) {
  // A solve's trial: the design holds one radius, the workspace another.
  const Design d = Singlet(0.1, -0.15, 0.01, {{5.5e-7, 1.5}});
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  w.CurrentCurvature(2) = -0.3;
  const Analysis a = AnalyseInForce(d, w, {});
  EXPECT_NEAR(*a.wavelengths[0].firstOrder.efl, 1 / Lensmaker(1.5, 0.1, -0.3, 0.01).power, 1e-12);
}

TEST(Analysis, AnApertureTheLensCannotHaveIsRefusedNamingTheWavelength) {
  // A numerical aperture below the object's index at wavelength 1 but not at
  // wavelength 2.
  Design d = Singlet(0.1, -0.1, 0.005, {{5e-7, 1.5}, {6e-7, 1.5}});
  d.RefractiveIndex(0, 1) = 1.5;
  d.RefractiveIndex(0, 2) = 1.2;
  AnalysisRequest request;
  request.aperture = ApertureSetup{{1, 0}, {ApertureKind::ObjectNumericalAperture, 1.3}, std::nullopt, -0.5};
  request.parts = {.firstOrder = false, .pupils = true};
  struct Case {
    Single primary;
    const char* message;
  };
  // The primary wavelength is traced first; the others keep its aperture.
  for (const Case& c : {Case{1, "a numerical aperture of at least the object's index (at wavelength 2)"},
                        Case{2, "a numerical aperture of at least the object's index (at wavelength 2)"}}) {
    request.primary = c.primary;
    try {
      Analyse(d, request);
      ADD_FAILURE() << "no refusal with primary wavelength " << c.primary;
    } catch (const UserError& error) {
      EXPECT_EQ(error.Kind(), UserErrorKind::Aperture);
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // An f-number of an afocal system at the primary wavelength: two equal
  // surfaces in contact do nothing.
  AnalysisRequest fNumber;
  fNumber.aperture = ApertureSetup{{1, 0}, {ApertureKind::FNumber, 4}, std::nullopt, std::nullopt};
  fNumber.parts = {.firstOrder = false, .primaryPupils = true};
  try {
    Analyse(Singlet(0.1, 0.1, 0, {{5e-7, 1.5}}), fNumber);
    ADD_FAILURE() << "an afocal system was given an f-number";
  } catch (const UserError& error) {
    EXPECT_EQ(error.Kind(), UserErrorKind::Aperture);
    EXPECT_STREQ(error.what(), "an afocal system has no f-number (at wavelength 1)");
  }
}

} // namespace
} // namespace vitraro
