// The fans of real rays against what holds whatever the trace: the symmetry
// of the fans (on the axis ey(-py) = -ey(py); at any field ex(-px) =
// -ex(px)); the third-order limit, in which the marginal ray's real error
// shrinks with the pupil as py³ with the coefficient of the third-order
// transverse spherical aberration; and the longitudinal aberration of a
// plano-convex lens against refraction at a sphere worked by hand; and the
// real edge aberrations that aberrations --real shows tending to the
// third-order transverse spherical aberration, coma and distortion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/fan.h"
#include "model/flat.h"

namespace vitraro {
namespace {

// One element of glass of index n between radii r1 and r2 (kFlatRadius for
// a flat face), thickness t, in air of index 1, at one wavelength.
Design Singlet(Double r1, Double r2, Double t, Double n) {
  Design d;
  SizeNewDesign(d, 1, 1);
  d.CurvatureSamples(1, 0) = r1;
  d.CurvatureSamples(2, 0) = r2;
  d.DistanceSamples(1, 0) = t;
  d.Wavelength(1) = 5.875618e-7;
  d.RefractiveIndex(0, 1) = 1;
  d.RefractiveIndex(1, 1) = n;
  d.RefractiveIndex(2, 1) = 1;
  return d;
}

ApertureSetup PupilSetup(Double epd, std::optional<Double> fieldDegrees = std::nullopt) {
  ApertureSetup a;
  a.aperture = {ApertureKind::EntrancePupilDiameter, epd};
  if (fieldDegrees) a.field = Field{FieldKind::Angle, *fieldDegrees};
  return a;
}

TEST(Fans, AreOddInThePupilWhereTheLensIsSymmetric) {
  // A biconvex lens of 100 mm at f/4 with the stop on its front face, on
  // the axis and at 10 degrees: every fan point is an imaged ray.
  const Design d = Singlet(0.1, -0.1, 0.006, 1.5168);
  const RealRaySetup s = RealRaySetupOf(d, PupilSetup(0.025, 10.0), 1);
  const std::vector<double> fractions = {0, 1};
  const Fans fans = FansOf(s, fractions, 21, *s.paraxialImage);
  ASSERT_EQ(fans.fields.size(), 2u);
  for (const FieldFans& f : fans.fields) {
    SCOPED_TRACE(f.fraction);
    const WavelengthFans& w = f.wavelengths.at(0);
    ASSERT_EQ(w.tangential.size(), 21u);
    EXPECT_EQ(w.tangential.front().pupil, -1);
    EXPECT_EQ(w.tangential[10].pupil, 0);
    EXPECT_EQ(w.tangential.back().pupil, 1);
    EXPECT_EQ(w.failed + w.vignetted, 0);
    double largest = 0;
    for (std::size_t k = 0; k < 21; ++k) {
      const FanPoint& plus = w.sagittal[20 - k];
      const FanPoint& minus = w.sagittal[k];
      ASSERT_TRUE(plus.aberration && minus.aberration);
      EXPECT_EQ(minus.pupil, -plus.pupil);
      EXPECT_NEAR(*minus.aberration, -*plus.aberration, 1e-15);
      largest = std::max(largest, std::abs(*plus.aberration));
      if (f.fraction == 0) {
        ASSERT_TRUE(w.tangential[k].aberration && w.tangential[20 - k].aberration);
        EXPECT_NEAR(*w.tangential[k].aberration, -*w.tangential[20 - k].aberration, 1e-15);
        // On the axis the lens is round: the two fans are one.
        EXPECT_NEAR(*w.tangential[k].aberration, *w.sagittal[k].aberration, 1e-15);
      }
    }
    // The symmetry is of a real blur, tens of micrometres at the edge.
    EXPECT_GT(largest, 1e-5);
  }
  // Off the axis the tangential fan is not odd: coma bends it.
  const WavelengthFans& edge = fans.fields[1].wavelengths[0];
  EXPECT_GT(std::abs(*edge.tangential[0].aberration + *edge.tangential[20].aberration), 1e-6);
}

TEST(Fans, ApproachTheThirdOrderSphericalAberrationAsThePupilShrinks) {
  // A thin biconvex lens, f about 100 mm. The real marginal ray's height at
  // the paraxial image is TSA py³ + O(py⁵), TSA = S_I / 2n'u' from the
  // third-order sums: the ratio tends to 1 and its error to 0 as the
  // square of the pupil.
  const Design d = Singlet(0.1, -0.1, 0.002, 1.5168);
  std::vector<double> errors;
  for (Double epd : {0.008, 0.004, 0.002, 0.001}) {
    SCOPED_TRACE(epd);
    const RealRaySetup s = RealRaySetupOf(d, PupilSetup(epd), 1);
    const std::vector<double> axis = {0};
    const Fans fans = FansOf(s, axis, 3, *s.paraxialImage);
    const double real = *fans.fields[0].wavelengths[0].tangential[2].aberration;
    AnalysisRequest asked;
    asked.aperture = PupilSetup(epd);
    asked.parts = {.firstOrder = false, .thirdOrder = true};
    const Analysis a = Analyse(d, asked);
    const double third = a.primary->thirdOrder->sums.transverse->spherical;
    // Undercorrected: the marginal ray crosses the axis before the focus.
    EXPECT_LT(third, 0);
    errors.push_back(real / third - 1);
  }
  EXPECT_LT(std::abs(errors.back()), 1e-4);
  for (std::size_t k = 1; k < errors.size(); ++k) EXPECT_NEAR(errors[k - 1] / errors[k], 4, 0.2);
}

TEST(Fans, LongitudinalAberrationOfAPlanoConvexLensIsRefractionAtASphere) {
  // Convex side first: R = 51.5 mm, n = 1.5168, 5 mm thick, 20 mm across.
  // A ray at height h meets the sphere where sin i = h / R, leaves it at
  // i - r to the axis (sin r = sin i / n), runs to the flat back and leaves
  // it at θ' (sin θ' = n sin θ); it crosses the axis y₂ / tan θ' behind the
  // back vertex, where the paraxial focus lies at f - t/n, f = R / (n - 1).
  const long double R = 0.0515L, n = 1.5168L, t = 0.005L;
  const Design d = Singlet(static_cast<Double>(R), kFlatRadius, static_cast<Double>(t), static_cast<Double>(n));
  const RealRaySetup s = RealRaySetupOf(d, PupilSetup(0.02), 1);
  const long double bfd = R / (n - 1) - t / n;
  ASSERT_NEAR(*s.paraxialImage, static_cast<double>(bfd), 1e-12);
  const std::vector<double> axis = {0};
  const Fans fans = FansOf(s, axis, 11, *s.paraxialImage);
  ASSERT_TRUE(fans.longitudinal);
  const LongitudinalFan& l = fans.longitudinal->at(0);
  ASSERT_EQ(l.points.size(), 5u); // py 0.2 to 1
  for (const FanPoint& p : l.points) {
    SCOPED_TRACE(p.pupil);
    const long double h = 0.01L * p.pupil;
    const long double i = std::asin(h / R), r = std::asin(std::sin(i) / n), theta = i - r;
    const long double z1 = R - std::sqrt(R * R - h * h);
    const long double y2 = h - (t - z1) * std::tan(theta);
    const long double out = std::asin(n * std::sin(theta));
    const long double expected = y2 / std::tan(out) - bfd;
    ASSERT_TRUE(p.aberration);
    EXPECT_NEAR(*p.aberration, static_cast<double>(expected), 1e-11);
    EXPECT_LT(*p.aberration, 0); // undercorrected
  }
  // About -0.87 mm at the edge (f/5): a real aberration, not rounding.
  EXPECT_LT(l.points.back().aberration.value(), -5e-4);
}

TEST(EdgeAberrations, TendToTheThirdOrderTransverseAberrationsAsPupilAndFieldShrink) {
  // A biconvex lens behind a stop 20 mm in front of it, so that coma and
  // distortion are not 0. Pupil and field shrunk together by s: each real
  // aberration is its third-order value times 1 + O(s²).
  const Design d = Singlet(0.1, -0.1, 0.004, 1.5168);
  struct Errors {
    double spherical, coma, distortion;
  };
  std::vector<Errors> errors;
  for (double scale : {1.0, 0.5, 0.25, 0.125}) {
    SCOPED_TRACE(scale);
    ApertureSetup a = PupilSetup(0.02 * scale, 10 * scale);
    a.stop = {1, -0.02};
    const EdgeAberrations real = EdgeAberrationsOf(RealRaySetupOf(d, a, 1));
    AnalysisRequest asked;
    asked.aperture = a;
    asked.parts = {.firstOrder = false, .thirdOrder = true};
    const TransverseAberrations third = *Analyse(d, asked).primary->thirdOrder->sums.transverse;
    ASSERT_TRUE(real.spherical && real.tangentialComa && real.distortion);
    ASSERT_NE(third.sagittalComa, 0);
    ASSERT_NE(third.distortion, 0);
    errors.push_back({*real.spherical / third.spherical - 1, *real.tangentialComa / (3 * third.sagittalComa) - 1,
                      *real.distortion / third.distortion - 1});
  }
  const Errors& least = errors.back();
  EXPECT_LT(std::abs(least.spherical), 1e-3);
  EXPECT_LT(std::abs(least.coma), 1e-2);
  EXPECT_LT(std::abs(least.distortion), 1e-2);
  for (std::size_t k = 2; k < errors.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(errors[k - 1].spherical / errors[k].spherical, 4, 0.4);
    EXPECT_NEAR(errors[k - 1].coma / errors[k].coma, 4, 0.4);
    EXPECT_NEAR(errors[k - 1].distortion / errors[k].distortion, 4, 0.4);
  }
}

} // namespace
} // namespace vitraro
