#include <gtest/gtest.h>

#include <cmath>

#include "analysis/spot.h"

namespace vitraro {
namespace {

// The hexapolar pattern: 1 + 3 N (N + 1) points, the first of each ring on
// +py, the next a sixth of a turn towards +px; the grid's cell centres
// inside the disc, counted by hand.
TEST(PupilPatternTest, HexapolarAndGridPoints) {
  for (int rings : {1, 2, 6, 20}) EXPECT_EQ(HexapolarPattern(rings).size(), 1u + 3u * rings * (rings + 1)) << rings;
  const std::vector<PupilPoint> hex = HexapolarPattern(2);
  EXPECT_EQ(hex[0].px, 0);
  EXPECT_EQ(hex[0].py, 0);
  EXPECT_NEAR(hex[1].px, 0, 1e-16); // ring 1, radius 1/2, on +py
  EXPECT_NEAR(hex[1].py, 0.5, 1e-16);
  EXPECT_NEAR(hex[2].px, 0.5 * std::sqrt(3.0) / 2, 1e-16);
  EXPECT_NEAR(hex[2].py, 0.25, 1e-16);
  EXPECT_NEAR(hex[7].py, 1, 1e-16); // ring 2 begins at the edge on +py
  for (const PupilPoint& p : HexapolarPattern(7)) EXPECT_LE(std::hypot(p.px, p.py), 1 + 1e-15);
  // n = 2: the four (+-1/2, +-1/2); n = 3: all nine, the corners at 0.943;
  // n = 4: the corners (+-3/4, +-3/4) at 1.06 left out.
  const struct {
    int n;
    std::size_t count;
  } grids[] = {{1, 1}, {2, 4}, {3, 9}, {4, 12}};
  for (const auto& g : grids) EXPECT_EQ(GridPattern(g.n).size(), g.count) << g.n;
  const std::vector<PupilPoint> three = GridPattern(3);
  EXPECT_EQ(three[4].px, 0); // the centre of an odd grid
  EXPECT_EQ(three[4].py, 0);
}

// Rays through the vertex plane at a, each group aimed at its own point on
// the axis at t1 or t2 (slopes -a / t): the RMS squared about the common
// centroid is sum |a|^2 ((1 - t / t1)^2 + (1 - t / t2)^2) up to a factor,
// least at t = (1/t1 + 1/t2) / (1/t1^2 + 1/t2^2); a group alone is least
// at its own focus. Rays leaving the last surface at its sag (z != 0) are
// taken back to the vertex plane along their line.
TEST(LeastRmsPlaneTest, MeetsTheClosedForm) {
  const auto group = [](double t, double z, std::vector<WeightedRay>& rays, double weight) {
    // Centred on the axis, so that each group's centroid stays on it.
    for (double ax : {-2.0, 0.5, 1.5})
      for (double ay : {-1.0, -3.0, 4.0}) {
        // The direction towards (0, 0, t) from (ax, ay, 0), the ray started
        // along it at z.
        const double norm = std::sqrt(ax * ax + ay * ay + t * t);
        RealRay r{.x = 0, .y = 0, .z = 0, .L = -ax / norm, .M = -ay / norm, .N = t / norm};
        r.x = ax + z * r.L / r.N;
        r.y = ay + z * r.M / r.N;
        r.z = z;
        rays.push_back({r, weight});
      }
  };
  std::vector<WeightedRay> one;
  group(80, -0.7, one, 1.0 / 9);
  ASSERT_TRUE(LeastRmsPlane(one));
  EXPECT_NEAR(*LeastRmsPlane(one), 80, 1e-12);
  std::vector<WeightedRay> two;
  group(80, 0.3, two, 1.0 / 18);
  group(120, 0, two, 1.0 / 18);
  const double expected = (1 / 80.0 + 1 / 120.0) / (1 / 6400.0 + 1 / 14400.0);
  ASSERT_TRUE(LeastRmsPlane(two));
  EXPECT_NEAR(*LeastRmsPlane(two), expected, 1e-11);
  // Parallel rays have no best plane.
  std::vector<WeightedRay> parallel = {{RealRay{.x = 1}, 0.5}, {RealRay{.x = -1}, 0.5}};
  EXPECT_FALSE(LeastRmsPlane(parallel));
}

} // namespace
} // namespace vitraro
