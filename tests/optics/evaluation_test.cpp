#include "optics/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "optics/optics_support.h"

namespace vitraro {
namespace {

// The message of the run-time error f raises; "" for none.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.Message();
  }
  return "";
}

// At every wavelength the one call gives what its stages give one by one:
// the system matrix, determinant, output ray and focal distance of the
// evaluation of the run, the first-order data of that matrix between the
// input and output media, and after every matrix position the ray the
// paraxial rules carry there.
TEST(EvaluateAtWavelength, GivesWhatItsStagesGiveAtEveryWavelength) {
  Design d;
  testing::FillLens(d, 3, 3);
  d.RefractiveIndex(0, 2) = 1.2; // an input medium other than the spaces
  d.RefractiveIndex(6, 3) = 1.33;
  d.DistanceSamples(2, 0) = 0; // run as the smallest distance
  const Ray input{0.02, 0.003};
  Workspace work(d);
  TakeFirstSamples(d, work);
  for (Single w = 1; w <= 3; ++w) {
    SCOPED_TRACE(w);
    const AtWavelength at = EvaluateAtWavelength(d, work, w, input, {.determinant = true, .trace = true, .rays = true});

    Workspace other(d);
    TakeFirstSamples(d, other);
    TakeIndices(d, other, w);
    const Evaluation e = EvaluateSystem(d, other, input);
    EXPECT_EQ(at.wavelengthNumber, w);
    EXPECT_EQ(at.wavelengthMetres, d.Wavelength(w));
    EXPECT_EQ(at.inputIndex, d.RefractiveIndex(0, w));
    EXPECT_EQ(at.outputIndex, d.RefractiveIndex(6, w));
    for (int m = 0; m <= 6; ++m) EXPECT_EQ(at.index(m), d.RefractiveIndex(m, w)) << m;
    EXPECT_EQ(at.system.a11, e.system.a11);
    EXPECT_EQ(at.system.a12, e.system.a12);
    EXPECT_EQ(at.system.a21, e.system.a21);
    EXPECT_EQ(at.system.a22, e.system.a22);
    EXPECT_EQ(at.determinant, e.determinant);
    EXPECT_EQ(at.output.angle, e.outputAngle);
    EXPECT_EQ(at.output.height, e.outputHeight);
    EXPECT_EQ(at.focalDistance, e.focalDistance);
    const FirstOrder f = FirstOrderOf(e.system, at.inputIndex, at.outputIndex);
    EXPECT_EQ(at.firstOrder.power, f.power);
    EXPECT_EQ(at.firstOrder.bfd, f.bfd);
    EXPECT_EQ(at.firstOrder.frontNodalPoint, f.frontNodalPoint);

    // Surface by surface: refraction at s (position 2s-1), then the
    // translation across distance s (position 2s).
    long double angle = input.angle, height = input.height;
    for (int s = 1; s <= 6; ++s) {
      angle += height * ((long double)work.CurrentIndex(s) - work.CurrentIndex(s - 1)) / work.CurrentCurvature(s);
      const Ray refracted = at.RayAfter(2 * s - 1);
      EXPECT_NEAR(refracted.angle, angle, 1e-12 * std::fabs(angle)) << s;
      EXPECT_NEAR(refracted.height, height, 1e-12 * std::fabs(height)) << s;
      if (s == 6) break;
      height -= (long double)work.CurrentDistance(s) / work.CurrentIndex(s) * angle;
      const Ray moved = at.RayAfter(2 * s);
      EXPECT_NEAR(moved.angle, angle, 1e-12 * std::fabs(angle)) << s;
      EXPECT_NEAR(moved.height, height, 1e-12 * std::fabs(height)) << s;
    }
    // The ray after the last position is the output ray itself.
    EXPECT_EQ(at.RayAfter(11).angle, e.outputAngle);
    EXPECT_EQ(at.RayAfter(11).height, e.outputHeight);
    EXPECT_EQ(ErrorOf([&] { at.RayAfter(12); }), "Subscript out of range");
  }
}

// A part is formed, and can fail, only when asked for; a ray after a
// position only when it is asked for.
TEST(EvaluateAtWavelength, FormsOnlyThePartsAskedFor) {
  struct Case {
    const char* what;
    std::function<void(Design&)> change;
    Ray input;
    EvaluationParts parts;
    const char* error;    // of the call
    const char* rayError; // of the ray after position 1, with parts.rays
  };
  const Case cases[] = {
      {"no refraction, the ray traced: it leaves parallel",
       [](Design& d) { d.RefractiveIndex(1, 1) = 1; },
       {0, 0.001},
       {.trace = true},
       "Division by zero",
       ""},
      {"no refraction, the ray not traced: afocal, no error",
       [](Design& d) { d.RefractiveIndex(1, 1) = 1; },
       {0, 0.001},
       {.determinant = true, .rays = true},
       "",
       ""},
      {"a ray beyond DOUBLE after the first surface, traced",
       [](Design&) {},
       {0, 1e308},
       {.trace = true},
       "Overflow",
       ""},
      {"the same ray not traced: only the ray after the surface fails",
       [](Design&) {},
       {0, 1e308},
       {.determinant = true, .rays = true},
       "",
       "Overflow"},
      {"a zero surface value fails whatever is asked",
       [](Design& d) { d.CurvatureSamples(2, 0) = 0; },
       {0, 0.001},
       {},
       "Division by zero",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d;
    testing::FillLens(d, 1, 1);
    d.RefractiveIndex(0, 1) = d.RefractiveIndex(2, 1) = 1;
    c.change(d);
    Workspace work(d);
    TakeFirstSamples(d, work);
    AtWavelength at;
    EXPECT_EQ(ErrorOf([&] { at = EvaluateAtWavelength(d, work, 1, c.input, c.parts); }), c.error);
    if (*c.error || !c.parts.rays) continue;
    EXPECT_EQ(ErrorOf([&] { at.RayAfter(1); }), c.rayError);
    EXPECT_EQ(ErrorOf([&] { at.RayAfter(3); }), c.rayError);
  }
}

} // namespace
} // namespace vitraro
