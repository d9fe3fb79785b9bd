#include "optics/seidel_rays.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/lenses.h"

namespace vitraro {
namespace {

using testing::CookeTriplet;

// Smith's Table 6.3 (transverse surface contributions, mm): the sums formed
// from the design's own paraxial rays, the stop 2 mm behind the fourth
// surface, an entrance pupil of 29.2 mm and a field of slope 0.21. The
// chief ray through the stop's plane has no surface there, so the table's
// fifth row (the stop) is left out.
TEST(SeidelRaysTest, TheDesignsRaysGiveSmithsTable) {
  const Design d = CookeTriplet();
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  const ParaxialRays rays = TraceParaxialRays(d, w, 1, testing::CookeTripletAperture());
  std::vector<Double> dispersion;
  for (long m = 0; m <= 6; ++m) dispersion.push_back(d.RefractiveIndex(m, 2) - d.RefractiveIndex(m, 3));
  const SeidelAnalysis a = SeidelOf(rays, dispersion);
  const double table[6][7] = {{-0.709019, -0.070068, -0.006924, -0.330897, -0.033385, -0.25596, -0.025295},
                              {-0.75536, 0.844458, -0.944066, -0.036241, 1.095939, -0.187385, 0.209488},
                              {2.049816, -1.416428, 0.978756, 0.300215, -0.883772, 0.419729, -0.290034},
                              {0.493011, 0.393733, 0.314447, 0.351763, 0.532055, 0.287842, 0.229879},
                              {-0.035845, -0.087854, -0.215325, -0.06051, -0.676055, -0.063021, -0.154461},
                              {-1.229178, 0.317877, -0.082206, -0.334022, 0.107641, -0.223595, 0.057824}};
  ASSERT_EQ(a.surfaces.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const TransverseAberrations t = *TransverseOf(a.surfaces[i], a.imageReducedAngle);
    const double got[7] = {t.spherical,  t.sagittalComa, t.astigmatism,  t.petzval,
                           t.distortion, t.axialColour,  t.lateralColour};
    for (std::size_t j = 0; j < 7; ++j)
      EXPECT_NEAR(1000 * got[j], table[i][j], 1e-5) << "surface " << i + 1 << ", column " << j + 1;
  }
  EXPECT_NEAR(a.WelfordInvariant(), -0.0146 * 0.21, 1e-12);
  EXPECT_EQ(a.wavefront.w040, a.total.sphericalI / 8 / 5.875618e-7);
}

// Without a field the chief ray is 0: only the spherical aberration and the
// axial colour remain.
TEST(SeidelRaysTest, WithoutAFieldOnlyTheAxialSumsRemain) {
  const Design d = CookeTriplet();
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  const ParaxialRays rays =
      TraceParaxialRays(d, w, 1, {{4, 0.002}, {ApertureKind::EntrancePupilDiameter, 0.0292}, std::nullopt, {}});
  const SeidelAnalysis a = SeidelOf(rays, {});
  EXPECT_NE(a.total.sphericalI, 0);
  for (double x : {a.total.comaII, a.total.astigmatismIII, a.total.petzvalIV, a.total.distortionV, a.total.axialColour,
                   a.total.lateralColour})
    EXPECT_EQ(x, 0);
}

} // namespace
} // namespace vitraro
