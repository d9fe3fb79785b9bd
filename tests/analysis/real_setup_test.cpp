// The setup of the real rays: every wavelength's lens, the aim at the
// primary's paraxial entrance pupil, the paraxial image; rays from the pupil
// against closed forms (the third-order transverse aberration of a sphere
// from the pupil's edge inwards, the chief ray through the centre of the
// stop), and the field at a fraction of its angle or height.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/real_setup.h"
#include "model/flat.h"
#include "optics/optics_support.h"
#include "support/user_errors.h"

namespace vitraro {
namespace {

using testing::Lens;

TEST(RealSetup, PupilRaysOfASphereApproachTheParaxialImageAsThePupilShrinks) {
  // A sphere from air into glass, object at infinity, the stop at the
  // vertex: the entrance pupil there, its radius the aperture's, and a ray
  // of pupil point py meets the paraxial image n R / (n - 1) behind the
  // vertex at -(py a)³ / (2 n² R²) to third order.
  const double n = 1.6, R = 0.04, t = 0.001, a = 0.002;
  Design d = Lens({{R, kFlatRadius, t, n}}, 1);
  d.RefractiveIndex(2, 1) = n;
  ApertureSetup aperture;
  aperture.aperture = {ApertureKind::EntrancePupilDiameter, 2 * a};
  aperture.field = Field{FieldKind::Angle, 0.5};
  const RealRaySetup setup = RealRaySetupOf(d, aperture, 1);
  ASSERT_EQ(setup.lenses.size(), 1u);
  EXPECT_NEAR(setup.aim.entrancePupilDistance, 0, 1e-15);
  EXPECT_NEAR(setup.aim.entrancePupilRadius, a, 1e-15);
  EXPECT_FALSE(setup.aim.objectDistance);
  ASSERT_TRUE(setup.paraxialImage);
  EXPECT_NEAR(*setup.paraxialImage, n * R / (n - 1) - t, 1e-14);
  for (double py : {1.0, 0.5, 0.25}) {
    SCOPED_TRACE(py);
    const RealRay ray = PupilRay(setup.lenses[0], setup.aim, {FieldKind::Angle, 0}, 0, py);
    EXPECT_LE(ray.z, 0);
    const RealTrace trace = TraceRealRay(setup.lenses[0], ray);
    ASSERT_EQ(trace.fate, RayFate::Imaged);
    const double y = py * a, third = -y * y * y / (2 * n * n * R * R);
    EXPECT_NEAR(PointOnPlane(trace.out, *setup.paraxialImage)->y / third, 1, 2 * (y / R) * (y / R));
  }
}

TEST(RealSetup, ChiefRayOfASmallFieldPassesTheCentreOfTheStop) {
  // Two separated singlets, the stop 0.004 behind the first's back vertex:
  // the real chief ray, aimed at the paraxial entrance pupil's centre,
  // crosses the stop's plane at its centre to within the pupil's own
  // aberration, of the third order in the field.
  const Design d = Lens({{0.06, -0.2, 0.006, 1.62, 0.01}, {-0.05, 0.1, 0.003, 1.72}});
  const double offset = 0.004;
  ApertureSetup aperture;
  aperture.stop = {2, offset};
  aperture.aperture = {ApertureKind::FNumber, 5};
  aperture.field = Field{FieldKind::Angle, 2};
  const RealRaySetup setup = RealRaySetupOf(d, aperture, 1);
  const RealLens& lens = setup.lenses[setup.primary];
  double previous = 0;
  for (double fraction : {0.1, 0.01}) {
    SCOPED_TRACE(fraction);
    const Field field = FieldAt(*setup.fullField, fraction);
    const RealTrace trace = TraceRealRay(lens, PupilRay(lens, setup.aim, field, 0, 0), true);
    ASSERT_EQ(trace.fate, RayFate::Imaged);
    const RayAtRealSurface& at = trace.path[1];
    ASSERT_EQ(at.surface, 2);
    const double atStop = at.y + (offset - at.z) * at.M / at.N;
    // The height at the first vertex, of the order of the field.
    const double scale = std::fabs(trace.path[0].y);
    EXPECT_GT(scale, 1e-6 * fraction);
    EXPECT_LT(std::fabs(atStop), 1e-3 * scale);
    if (previous != 0) {
      // Tenfold less field, a hundredfold less error relative to the height.
      EXPECT_NEAR(previous / (std::fabs(atStop) / scale), 100, 5);
    }
    previous = std::fabs(atStop) / scale;
  }
}

TEST(RealSetup, FiniteObjectRaysLeaveTheObjectPointForThePupil) {
  const Design d = Lens({{0.05, -0.05, 0.005, 1.5}});
  ApertureSetup aperture;
  aperture.aperture = {ApertureKind::StopDiameter, 0.01};
  aperture.objectDistance = -0.2;
  aperture.field = Field{FieldKind::ObjectHeight, 0.01};
  const RealRaySetup setup = RealRaySetupOf(d, aperture, 1);
  ASSERT_TRUE(setup.aim.objectDistance);
  EXPECT_DOUBLE_EQ(*setup.aim.objectDistance, -0.2);
  const RealRay ray = PupilRay(setup.lenses[0], setup.aim, FieldAt(*setup.fullField, 0.5), 0.6, -0.8);
  EXPECT_DOUBLE_EQ(ray.y, 0.005);
  EXPECT_DOUBLE_EQ(ray.z, -0.2);
  // The ray's line meets the entrance pupil's plane at (px R, py R).
  const double t = (setup.aim.entrancePupilDistance - ray.z) / ray.N;
  EXPECT_NEAR(ray.x + t * ray.L, 0.6 * setup.aim.entrancePupilRadius, 1e-15);
  EXPECT_NEAR(ray.y + t * ray.M, -0.8 * setup.aim.entrancePupilRadius, 1e-15);
  EXPECT_NEAR(ray.L * ray.L + ray.M * ray.M + ray.N * ray.N, 1, 1e-15);
  // The field at a fraction of its angle, not of its tangent.
  EXPECT_DOUBLE_EQ(FieldAt({FieldKind::Angle, 40}, 0.5).value, 20);
  EXPECT_EQ(FieldAt({FieldKind::Angle, 40}, 0.5).kind, FieldKind::Angle);
  // A lens without the aperture it needs is refused as the analysis refuses it.
  aperture.aperture = {ApertureKind::FNumber, 4};
  aperture.objectDistance.reset();
  aperture.field.reset();
  EXPECT_EQ(testing::KindRaised([&] { RealRaySetupOf(Lens({{0.05, 0.05, 0, 1.5}}), aperture, 1); }),
            UserErrorKind::Aperture);
}

} // namespace
} // namespace vitraro
