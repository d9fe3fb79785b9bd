// The exact trace against closed forms: the conics that image a parallel
// beam without aberration (a hyperboloid of k = -n² behind a flat, an
// ellipsoid of k = -1/n² from air into glass), a plano-convex lens's
// marginal ray against Snell's law worked by hand, the third-order limit of
// a sphere's transverse aberration, and the fates of rays that miss a
// surface, are totally reflected or pass outside a semi-diameter, each named
// with the design's surface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "model/flat.h"
#include "optics/optics_support.h"
#include "optics/real_rays.h"

namespace vitraro {
namespace {

using testing::ElementData;
using testing::Lens;

constexpr double kDegree = 180.0 / std::numbers::pi;

// A ray parallel to the axis at height y, from a plane in front of the lens.
RealRay Parallel(double y) { return {0, y, -0.05, 0, 0, 1}; }

// Where the ray leaves the last surface, on the plane `distance` behind the
// last vertex: its height there.
double HeightAt(const RealLens& lens, double y, double distance) {
  const RealTrace trace = TraceRealRay(lens, Parallel(y));
  EXPECT_EQ(trace.fate, RayFate::Imaged) << "at height " << y;
  return PointOnPlane(trace.out, distance)->y;
}

TEST(RealRays, ConicsThatImageAParallelBeamWithoutAberration) {
  const double n = 1.5;
  // Plano-convex, flat side first, its second surface a hyperboloid of
  // k = -n²: the parallel beam in the glass meets the focus |R| / (n - 1)
  // behind the vertex. A sphere there (k = 0) shows the aberration it
  // removes.
  const double r = -0.05, t = 0.005, focus = 0.05 / (n - 1);
  const Design plano = Lens({{kFlatRadius, r, t, n}});
  // One surface from air into glass, an ellipsoid of k = -1/n²: the focus
  // n R / (n - 1) in the glass, the lens's flat back (glass to glass) left
  // unrefracting.
  const double r1 = 0.05, t1 = 0.01, focus1 = n * r1 / (n - 1) - t1;
  Design single = Lens({{r1, kFlatRadius, t1, n}});
  single.RefractiveIndex(2, 1) = n;
  struct Case {
    const char* name;
    const Design& design;
    SurfaceShapes perfect, sphere;
    double distance;
  };
  const Case cases[] = {{"hyperboloid behind a flat", plano, {{0, -n * n}, {}}, {{0, 0}, {}}, focus},
                        {"ellipsoid from air into glass", single, {{-1 / (n * n), 0}, {}}, {{0, 0}, {}}, focus1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RealLens perfect = RealLensOf(c.design, 1, c.perfect), sphere = RealLensOf(c.design, 1, c.sphere);
    for (double y : {0.001, 0.005, 0.01, 0.015, 0.02}) {
      SCOPED_TRACE(y);
      EXPECT_NEAR(HeightAt(perfect, y, c.distance), 0, 1e-16);
      EXPECT_GT(std::fabs(HeightAt(sphere, y, c.distance)), 1e-8);
    }
  }
}

TEST(RealRays, PlanoConvexMarginalRayFollowsSnellsLawAtTheSphere) {
  const double n = 1.5168, R = 0.05, t = 0.008;
  const RealLens lens = RealLensOf(Lens({{R, kFlatRadius, t, n}}), 1);
  for (double y : {0.005, 0.02, 0.035}) {
    SCOPED_TRACE(y);
    // At the sphere: incidence arcsin(y / R), refraction arcsin(sin I / n),
    // the ray then descending at I - I' to the axis.
    const double I = std::asin(y / R), Ip = std::asin(std::sin(I) / n), U = I - Ip;
    const double z1 = R - std::sqrt(R * R - y * y);
    // At the flat, the ray at the height it has come down to, meeting the
    // normal at U and leaving at arcsin(n sin U), crossing the axis there.
    const double y2 = y - (t - z1) * std::tan(U);
    const double U2 = std::asin(n * std::sin(U));
    const double crossing = y2 / std::tan(U2);

    const RealTrace trace = TraceRealRay(lens, Parallel(y), true);
    ASSERT_EQ(trace.fate, RayFate::Imaged);
    ASSERT_EQ(trace.path.size(), 2u);
    EXPECT_NEAR(trace.path[0].z, z1, 1e-16);
    EXPECT_NEAR(trace.path[0].incidenceDegrees, I * kDegree, 1e-12);
    EXPECT_NEAR(trace.path[0].M, -std::sin(U), 1e-15);
    EXPECT_NEAR(trace.path[1].y, y2, 1e-16);
    EXPECT_NEAR(trace.path[1].incidenceDegrees, U * kDegree, 1e-12);
    EXPECT_NEAR(trace.out.M, -std::sin(U2), 1e-15);
    EXPECT_NEAR(trace.out.z - trace.out.y * trace.out.N / trace.out.M, crossing, 1e-14);
  }
}

TEST(RealRays, SpheresTransverseAberrationApproachesItsThirdOrderLimit) {
  // A sphere from air into glass, a parallel beam at height y: to third
  // order the ray meets the paraxial image plane n R / (n - 1) behind the
  // vertex at -y³ / (2 n² R²) (the series of R (1 + sin I' / sin(I - I'))).
  const double n = 1.6, R = 0.04, t = 0.001;
  Design d = Lens({{R, kFlatRadius, t, n}});
  d.RefractiveIndex(2, 1) = n;
  const RealLens lens = RealLensOf(d, 1);
  const double image = n * R / (n - 1) - t;
  double previous = 0;
  for (double s : {0.04, 0.02, 0.01, 0.005}) {
    SCOPED_TRACE(s);
    const double y = s * R;
    const double third = -y * y * y / (2 * n * n * R * R);
    const double error = HeightAt(lens, y, image) / third - 1;
    // The next order is of y⁵: the relative departure falls as s².
    EXPECT_LT(std::fabs(error), 2 * s * s);
    if (previous != 0) {
      EXPECT_NEAR(previous / error, 4, 0.1);
    }
    previous = error;
  }
}

TEST(RealRays, CementedSurfacesAreOneInterfaceAndFlatsDoNotRefract) {
  // Two elements 0 apart, the back of the first and the front of the
  // second of equal radius; the back of the second flat (of either sign).
  Design d = Lens({{0.05, -0.03, 0.01, 1.5, 0}, {-0.03, -kFlatRadius, 0.004, 1.7}});
  const RealLens lens = RealLensOf(d, 1);
  ASSERT_EQ(lens.surfaces.size(), 3u);
  EXPECT_EQ(lens.surfaces[0].surface, 1);
  EXPECT_EQ(lens.surfaces[1].surface, 2);
  EXPECT_EQ(lens.surfaces[2].surface, 4);
  EXPECT_DOUBLE_EQ(lens.surfaces[1].indexBefore, 1.5);
  EXPECT_DOUBLE_EQ(lens.surfaces[1].indexAfter, 1.7);
  EXPECT_DOUBLE_EQ(lens.surfaces[1].curvature, 1 / -0.03);
  EXPECT_EQ(lens.surfaces[2].curvature, 0);
  EXPECT_DOUBLE_EQ(lens.TotalTrack(), 0.014);
  // Unequal radii 0 apart, or a conic on one of them, leave the gap's air.
  EXPECT_EQ(RealLensOf(d, 1, {{0, 0, -0.5, 0}, {}}).surfaces.size(), 4u);
  d.CurvatureSamples(3, 0) = -0.031;
  EXPECT_EQ(RealLensOf(d, 1).surfaces.size(), 4u);
  // A flat between glass and air bends a ray by Snell's law alone.
  const RealLens flat = RealLensOf(Lens({{kFlatRadius, -kFlatRadius, 0.01, 1.5}}), 1);
  const double angle = 20 / kDegree;
  const RealTrace through = TraceRealRay(flat, {0, 0, 0, 0, std::sin(angle), std::cos(angle)}, true);
  ASSERT_EQ(through.fate, RayFate::Imaged);
  EXPECT_NEAR(through.path[0].M, std::sin(angle) / 1.5, 1e-16);
  EXPECT_NEAR(through.out.M, std::sin(angle), 1e-16);
  EXPECT_NEAR(through.out.y, 0.01 * std::tan(std::asin(std::sin(angle) / 1.5)), 1e-16);
}

TEST(RealRays, RaysThatMissAreReflectedOrVignettedStopAtTheirSurface) {
  // Plano-convex, flat first, its back of radius -0.02: a parallel ray
  // meets the back at arcsin(y / 0.02) to its normal, beyond the critical
  // angle arcsin(1 / 1.5) = 41.8° for y above 0.0133, and misses the
  // sphere for y above 0.02. Cemented in front of it a plate of glass: its
  // back and the front of the lens, both flat and 0 apart, are one
  // interface (design surface 2, as large as the smaller of the two).
  const Design d = Lens({{kFlatRadius, kFlatRadius, 0.003, 1.5, 0}, {kFlatRadius, -0.02, 0.005, 1.5}});
  struct Case {
    const char* name;
    double y;
    std::optional<double> semiDiameter; // of design surface 3
    RayFate fate;
    long stoppedAt;
    std::size_t pathLength;
  };
  const Case cases[] = {{"imaged", 0.01, {}, RayFate::Imaged, 0, 3},
                        {"totally reflected", 0.016, {}, RayFate::TotallyReflected, 4, 3},
                        {"missing", 0.021, {}, RayFate::Missed, 4, 2},
                        {"outside the semi-diameter", 0.01, 0.009, RayFate::Vignetted, 2, 2},
                        {"inside the semi-diameter", 0.01, 0.0101, RayFate::Imaged, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RealLens lens = RealLensOf(d, 1, {{}, {std::nullopt, std::nullopt, c.semiDiameter, std::nullopt}});
    ASSERT_EQ(lens.surfaces.size(), 3u);
    const RealTrace trace = TraceRealRay(lens, Parallel(c.y), true);
    EXPECT_EQ(trace.fate, c.fate);
    EXPECT_EQ(trace.stoppedAt, c.stoppedAt);
    EXPECT_EQ(trace.path.size(), c.pathLength);
    if (c.fate == RayFate::TotallyReflected) {
      EXPECT_NEAR(trace.path.back().incidenceDegrees, std::asin(c.y / 0.02) * kDegree, 1e-10);
    }
  }
  // A ray parallel to a plane never meets it.
  EXPECT_FALSE(PointOnPlane({0, 0, 0, 0, 1, 0}, 0.1));
}

TEST(RealRays, ManyRaysAtATimeAreTracedToTheSameDigitsAsOne) {
  // The lens of the fates above, a semi-diameter on its first surface: rays
  // imaged, vignetted, totally reflected and missing side by side, in
  // groups of four and a remainder, oblique and skew.
  const Design d = Lens({{kFlatRadius, kFlatRadius, 0.003, 1.5, 0}, {kFlatRadius, -0.02, 0.005, 1.5}});
  const RealLens lens = RealLensOf(d, 1, {{0, 0, 0, -0.3}, {0.03, std::nullopt, std::nullopt, std::nullopt}});
  std::vector<RealRay> starts;
  for (int k = 0; k < 23; ++k) {
    const double angle = (k % 5 - 2) * 3 / kDegree, skew = (k % 3 - 1) * 0.1;
    const double L = skew * std::cos(angle), M = std::sin(angle), N = std::sqrt(1 - L * L - M * M);
    starts.push_back({k % 7 == 3 ? 0.035 : 0.001 * (k % 4), 0.0012 * k - 0.002, -0.01, L, M, N});
  }
  std::vector<RealRayEnd> ends(starts.size());
  TraceRealRays(lens, starts, ends);
  int fates[4] = {};
  for (std::size_t r = 0; r < starts.size(); ++r) {
    SCOPED_TRACE(r);
    const RealTrace one = TraceRealRay(lens, starts[r]);
    ++fates[static_cast<int>(one.fate)];
    EXPECT_EQ(ends[r].fate, one.fate);
    EXPECT_EQ(ends[r].stoppedAt, one.stoppedAt);
    if (one.fate != RayFate::Imaged) continue;
    EXPECT_EQ(ends[r].out.x, one.out.x);
    EXPECT_EQ(ends[r].out.y, one.out.y);
    EXPECT_EQ(ends[r].out.z, one.out.z);
    EXPECT_EQ(ends[r].out.L, one.out.L);
    EXPECT_EQ(ends[r].out.M, one.out.M);
    EXPECT_EQ(ends[r].out.N, one.out.N);
  }
  // Every fate among them.
  for (int fate = 0; fate < 4; ++fate) EXPECT_GT(fates[fate], 0) << "fate " << fate;
}

} // namespace
} // namespace vitraro
