#include "optics/seidel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vitraro {
namespace {

// A surface of a test lens: its curvature, the index and dispersion of the
// medium after it, and the distance to the next surface.
struct Surface {
  double curvature, index, thickness, dispersion = 0;
};

// The marginal and chief rays traced through the lens in y-nu form, each
// surface met by the rays before it refracts them; the object space has index
// 1 and no dispersion.
std::vector<SeidelSurface> Trace(const std::vector<Surface>& lens, double y, double u, double yBar, double uBar) {
  std::vector<SeidelSurface> out;
  double n = 1, dn = 0;
  for (const Surface& s : lens) {
    out.push_back({s.curvature, n, s.index, dn, s.dispersion, y, u, yBar, uBar});
    const double power = s.curvature * (s.index - n);
    u = (n * u - y * power) / s.index;
    uBar = (n * uBar - yBar * power) / s.index;
    y += s.thickness * u;
    yBar += s.thickness * uBar;
    n = s.index;
    dn = s.dispersion;
  }
  return out;
}

// The height at surface `stop` of a ray starting at height y and angle u.
double HeightAt(const std::vector<Surface>& lens, std::size_t stop, double y, double u) {
  return Trace(lens, y, u, 0, 0)[stop].marginalHeight;
}

// The chief ray's height at the first surface for a field angle uBar: the ray
// that crosses the axis at the stop.
double ChiefHeight(const std::vector<Surface>& lens, std::size_t stop, double uBar) {
  return -uBar * HeightAt(lens, stop, 0, 1) / HeightAt(lens, stop, 1, 0);
}

std::vector<double> Values(const TransverseAberrations& t) {
  return {t.spherical, t.sagittalComa, t.astigmatism, t.petzval, t.distortion, t.axialColour, t.lateralColour};
}

std::vector<double> Values(const SeidelSums& s) {
  return {s.sphericalI, s.comaII, s.astigmatismIII, s.petzvalIV, s.distortionV, s.axialColour, s.lateralColour};
}

// The Cooke triplet of W. J. Smith, Modern Optical Engineering, 4th edition,
// p. 119, in mm: SK4 (nd 1.61272) and SF2 (nd 1.64769), the stop 2.00 behind
// the fourth surface (the flat fifth surface), entrance pupil radius 14.6,
// field 0.21 (tan 11.86°). The dispersions are nF - nC of the two glasses.
const double kSk4 = 1.61272, kSf2 = 1.64769, kSk4Dispersion = 0.010451, kSf2Dispersion = 0.019135;
const std::vector<Surface> kCookeTriplet = {{1 / 37.40, kSk4, 5.90, kSk4Dispersion},
                                            {-1 / 341.48, 1, 12.93},
                                            {-1 / 42.65, kSf2, 2.50, kSf2Dispersion},
                                            {1 / 36.40, 1, 2.00},
                                            {0, 1, 9.85},
                                            {1 / 204.52, kSk4, 5.90, kSk4Dispersion},
                                            {-1 / 37.05, 1, 0}};

std::vector<SeidelSurface> CookeTripletRays() {
  return Trace(kCookeTriplet, 14.6, 0, ChiefHeight(kCookeTriplet, 4, 0.21), 0.21);
}

// Smith's Table 6.3: the surface contributions of that lens as transverse
// aberrations at the image (mm): TSC, CC, TAC, TPC, DC, TAchC, TchC, surface
// by surface, and their sums (as also transcribed in the test suite of the
// OpticalRayTracing.jl package). The book's arithmetic is single precision.
const std::vector<std::vector<double>> kSmithTable = {
    {-0.709019, -0.070068, -0.006924, -0.330897, -0.033385, -0.25596, -0.025295},
    {-0.75536, 0.844458, -0.944066, -0.036241, 1.095939, -0.187385, 0.209488},
    {2.049816, -1.416428, 0.978756, 0.300215, -0.883772, 0.419729, -0.290034},
    {0.493011, 0.393733, 0.314447, 0.351763, 0.532055, 0.287842, 0.229879},
    {0, 0, 0, 0, 0, 0, 0},
    {-0.035845, -0.087854, -0.215325, -0.06051, -0.676055, -0.063021, -0.154461},
    {-1.229178, 0.317877, -0.082206, -0.334022, 0.107641, -0.223595, 0.057824}};
const std::vector<double> kSmithSums = {-0.186575, -0.018282, 0.044681, -0.109691, 0.142422, -0.022389, 0.027401};

TEST(SeidelTest, CookeTripletSurfaceBySurfaceAsPublished) {
  const SeidelAnalysis a = AnalyseSeidel(CookeTripletRays(), 587.6e-6);
  ASSERT_EQ(a.surfaces.size(), kSmithTable.size());
  for (std::size_t i = 0; i < kSmithTable.size(); ++i) {
    const std::vector<double> got = Values(*TransverseOf(a.surfaces[i], a.imageReducedAngle));
    for (std::size_t j = 0; j < got.size(); ++j)
      EXPECT_NEAR(got[j], kSmithTable[i][j], 1e-5) << "surface " << i + 1 << ", column " << j + 1;
  }
  // The sums gather the single-precision differences of six surfaces.
  ASSERT_TRUE(a.transverse.has_value());
  const std::vector<double> sums = Values(*a.transverse);
  for (std::size_t j = 0; j < sums.size(); ++j) EXPECT_NEAR(sums[j], kSmithSums[j], 3e-5) << "column " << j + 1;
  // Smith's first-order data of the lens: focal length 101.181, Petzval
  // radius -2.935 times it, Lagrange invariant 14.6 x 0.21.
  const double efl = -14.6 / a.imageReducedAngle;
  EXPECT_NEAR(efl, 101.181, 1e-3);
  ASSERT_TRUE(a.petzvalRadius.has_value());
  EXPECT_NEAR(*a.petzvalRadius / efl, -2.935, 1e-3);
  EXPECT_NEAR(a.WelfordInvariant(), -14.6 * 0.21, 1e-12);
}

// The index of a glass from Schott's Sellmeier coefficients (B1..B3, C1..C3
// in µm²) at a wavelength in µm.
double Sellmeier(const double (&k)[6], double micrometres) {
  const double l2 = micrometres * micrometres;
  return std::sqrt(1 + k[0] * l2 / (l2 - k[3]) + k[1] * l2 / (l2 - k[4]) + k[2] * l2 / (l2 - k[5]));
}

// The F/2 double Gauss objective "Double Gauss F/2 - Available Glasses" in mm
// (EFL 100, entrance pupil 50, stop on the flat sixth surface, full field 14°)
// with Schott's glasses N-SSK2, N-SK2, F5 and N-SK16, from the Sellmeier
// coefficients data/glasses.tsv ships. The indices at 587.6 nm and the
// dispersions n(486.1 nm) - n(656.3 nm) of each glass.
struct GaussGlass {
  double d, dispersion;
};
GaussGlass Glass(const double (&k)[6]) { return {Sellmeier(k, 0.5876), Sellmeier(k, 0.4861) - Sellmeier(k, 0.6563)}; }
const double kNSsk2[6] = {1.4306027, 0.153150554, 1.01390904, 0.00823982975, 0.0333736841, 106.870822};
const double kNSk2[6] = {1.28189012, 0.257738258, 0.96818604, 0.0072719164, 0.0242823527, 110.377773};
const double kF5[6] = {1.3104463, 0.19603426, 0.96612977, 0.00958633048, 0.0457627627, 115.011883};
const double kNSk16[6] = {1.34317774, 0.241144399, 0.994317969, 0.00704687339, 0.0229005, 92.7508526};

// The lens by its curvatures (1/mm) and the distances after its surfaces.
std::vector<Surface> DoubleGauss(const double (&curvature)[11], const double (&distance)[11]) {
  const GaussGlass air{1, 0}, nSsk2 = Glass(kNSsk2), nSk2 = Glass(kNSk2), f5 = Glass(kF5), nSk16 = Glass(kNSk16);
  const GaussGlass media[11] = {nSsk2, air, nSk2, f5, air, air, f5, nSk16, air, nSk16, air};
  std::vector<Surface> lens;
  for (int i = 0; i < 11; ++i) lens.push_back({curvature[i], media[i].d, distance[i], media[i].dispersion});
  return lens;
}

// As listings print it: radii to 1e-5 mm, distances to 1e-6 mm.
std::vector<Surface> DoubleGaussAsPrinted() {
  const double radius[11] = {56.20238,  152.28580, 37.68262,  0,         24.23130, 0,
                             -28.37731, 0,         -37.92546, 177.41176, -79.41143};
  double curvature[11];
  for (int i = 0; i < 11; ++i) curvature[i] = radius[i] == 0 ? 0 : 1 / radius[i];
  return DoubleGauss(curvature, {8.75, 0.5, 12.5, 3.8, 16.369445, 13.747957, 3.8, 11, 0.5, 7, 61.487536});
}

// As the lens file saved with the listing below holds it (ag_dblgauss.seq):
// every curvature and distance to 16 digits.
std::vector<Surface> DoubleGaussAsSaved() {
  return DoubleGauss({0.01779284094091543, 0.006566600536925569, 0.02653743294670983, 0, 0.04126892878570084, 0,
                      -0.03523942654429074, 0, -0.02636750828657709, 0.005636604951748545, -0.0125926458590576},
                     {8.75, 0.5, 12.5, 3.8, 16.36944492653564, 13.74795696388906, 3.8, 11, 0.5, 7, 61.4875364179821});
}

// The lens's rays at the stop on surface 6 for an entrance pupil of the given
// radius and the full field of 14°.
SeidelAnalysis DoubleGaussAnalysis(const std::vector<Surface>& lens, double pupilRadius) {
  const double uBar = std::tan(14 * std::acos(-1.0) / 180);
  return AnalyseSeidel(Trace(lens, pupilRadius, 0, ChiefHeight(lens, 5, uBar), uBar), 587.6e-6);
}

TEST(SeidelTest, DoubleGaussTotalsAsPublished) {
  // The focal length from a ray parallel to the axis at unit height.
  const double focal = -1 / AnalyseSeidel(Trace(DoubleGaussAsPrinted(), 1, 0, 0, 0), 1).imageReducedAngle;
  EXPECT_NEAR(focal, 100.0037, 1e-4);
  // The optiland project's samples hold this lens at f/5; its test suite's
  // sums of S_I..S_V are Welford's with the opposite sign.
  const SeidelAnalysis a = DoubleGaussAnalysis(DoubleGaussAsPrinted(), focal / 10);
  const std::vector<double> seidels = {-0.003929457875534847, 0.0003954597633218682, 0.0034239055031729947,
                                       -0.016264753735226404, -0.046484107476755930};
  const std::vector<double> total = Values(a.total);
  for (std::size_t j = 0; j < seidels.size(); ++j) EXPECT_NEAR(total[j], -seidels[j], 1e-9) << "S " << j + 1;
  // TSC, CC, TAC, TPC, DC, TAchC, TchC.
  const std::vector<double> transverse = {-0.01964728937767421, 0.0019772988166093623, 0.017119527515864978,
                                          -0.08132376867613199, -0.2324205373837797,   -0.01400173301485554,
                                          0.01227340687764573};
  ASSERT_TRUE(a.transverse.has_value());
  const std::vector<double> got = Values(*a.transverse);
  for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j], transverse[j], 1e-9) << "column " << j + 1;
}

// The same lens at F/2 (entrance pupil 50) in the third-order listing of a
// commercial lens-design program that the ray-optics project keeps as test
// data (src/rayoptics/codev/tests/ag_dblgauss.lis): the surface contributions
// at full aperture and full field as transverse aberrations at the image (mm):
// spherical, tangential coma, tangential and sagittal field curvature (TAS,
// SAS), Petzval blur, distortion, axial and lateral colour, and the surface's
// Petzval sum (1/mm, of the opposite sign to ours); then their sums.
const std::vector<std::vector<double>> kGaussListing = {
    {-1.040587, 0.053227, -0.531277, -0.530672, -0.530370, 0.009048, -0.320428, 0.005463, -0.006825},
    {-0.002474, 0.078453, -0.633384, -0.080636, 0.195737, 0.852194, -0.017875, 0.188905, 0.002519},
    {-0.320986, -0.086051, -0.786925, -0.781799, -0.779236, -0.069862, -0.275440, -0.024614, -0.010028},
    {-0.012707, 0.037799, -0.037480, -0.012493, 0.000000, 0.012388, 0.137441, -0.136283, 0.000000},
    {1.363481, 0.846376, 1.382005, 1.265253, 1.206876, 0.261800, 0.433452, 0.089688, 0.015531},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2.059866, -2.025339, 1.694345, 1.251814, 1.030548, -0.410277, 0.349174, -0.114441, 0.013262},
    {-0.001561, -0.012725, -0.034567, -0.011522, 0.000000, -0.031301, 0.039049, 0.106081, 0.000000},
    {-1.139327, 0.540680, -0.870024, -0.813005, -0.784496, 0.128607, -0.200884, 0.031777, -0.010095},
    {0.000192, 0.014807, 0.212677, -0.040909, -0.167702, -1.050920, -0.006321, -0.162376, -0.002158},
    {-1.212851, 0.589843, -0.470280, -0.406534, -0.374661, 0.065903, -0.173172, 0.028073, -0.004821}};
const std::vector<double> kGaussListingSums = {-0.306954, 0.037071,  -0.074910, -0.160505, -0.203302,
                                               -0.232420, -0.035003, 0.012274,  -0.002616};

// A surface's contributions in the listing's columns.
std::vector<double> ListingColumns(const SeidelSums& s, double imageReducedAngle, double petzval) {
  const TransverseAberrations t = *TransverseOf(s, imageReducedAngle);
  return {t.spherical,
          3 * t.sagittalComa,
          3 * t.astigmatism + t.petzval,
          t.astigmatism + t.petzval,
          t.petzval,
          t.distortion,
          t.axialColour,
          t.lateralColour,
          -petzval};
}

TEST(SeidelTest, DoubleGaussSurfaceBySurfaceAsListed) {
  // The listing's indices at 656.3, 587.6 and 486.1 nm, to its 6 decimals.
  const struct {
    const double (&k)[6];
    double c, d, f;
  } glasses[] = {{kNSsk2, 1.618769, 1.622292, 1.630455},
                 {kNSk2, 1.604134, 1.607379, 1.614860},
                 {kF5, 1.598744, 1.603417, 1.614617},
                 {kNSk16, 1.617271, 1.620408, 1.627559}};
  for (const auto& g : glasses) {
    EXPECT_NEAR(Sellmeier(g.k, 0.6563), g.c, 5e-7);
    EXPECT_NEAR(Sellmeier(g.k, 0.5876), g.d, 5e-7);
    EXPECT_NEAR(Sellmeier(g.k, 0.4861), g.f, 5e-7);
  }
  // Half a unit in the listing's last digit; the lens as saved, for the
  // radii as printed move a contribution by up to 2.5e-6 mm.
  const double within = 5e-7;
  const std::vector<Surface> lens = DoubleGaussAsSaved();
  const double focal = -1 / AnalyseSeidel(Trace(lens, 1, 0, 0, 0), 1).imageReducedAngle;
  EXPECT_NEAR(focal, 100.0038, 5e-5);
  const SeidelAnalysis a = DoubleGaussAnalysis(lens, 25);
  ASSERT_EQ(a.surfaces.size(), kGaussListing.size());
  double before = 1;
  for (std::size_t i = 0; i < lens.size(); ++i) {
    const double after = lens[i].index;
    const double petzval = lens[i].curvature * (after - before) / (before * after);
    before = after;
    const std::vector<double> got = ListingColumns(a.surfaces[i], a.imageReducedAngle, petzval);
    for (std::size_t j = 0; j < got.size(); ++j)
      EXPECT_NEAR(got[j], kGaussListing[i][j], within) << "surface " << i + 1 << ", column " << j + 1;
  }
  const std::vector<double> sums = ListingColumns(a.total, a.imageReducedAngle, a.petzvalSum);
  for (std::size_t j = 0; j < sums.size(); ++j)
    EXPECT_NEAR(sums[j], kGaussListingSums[j], within) << "column " << j + 1;
}

// A thin lens in air (zero thickness) of index n, power phi and shape factor
// B = (c1 + c2) / (c1 - c2), the stop at the lens: the marginal ray at height
// y with the conjugate factor C = (u + u') / (u - u'), the chief ray at angle
// uBar through the lens's centre.
std::vector<SeidelSurface> ThinLens(double n, double phi, double shape, double conjugate, double y, double uBar,
                                    double dispersion = 0) {
  const double c1 = (shape + 1) * phi / (2 * (n - 1)), c2 = (shape - 1) * phi / (2 * (n - 1));
  return Trace({{c1, n, 0, dispersion}, {c2, 1, 0}}, y, y * phi * (conjugate + 1) / 2, 0, uBar);
}

// Welford's thin-lens sums with the stop at the lens (Aberrations of Optical
// Systems, ch. 7): S_I from the shape and conjugate factors, whose minimum
// over the shape for an object at infinity (C = -1) is Coddington's
// B = 2 (n² - 1) / (n + 2); S_II, S_III = H² phi, S_IV = H² phi / n, S_V = 0
// and C_I = y² phi / V, C_II = 0.
TEST(SeidelTest, ThinLensAgainstItsShapeAndConjugateFactors) {
  struct Case {
    double n, phi, shape, conjugate, y;
  };
  for (const Case& c : {Case{1.5, 10, 0, -1, 0.01}, Case{1.5168, 8, 1.3, -1, 0.012}, Case{1.8, 5, -2, 0.5, 0.02},
                        Case{1.62, 12, 3, 1.5, 0.008}}) {
    const double n = c.n, phi = c.phi, b = c.shape, k = c.conjugate, y = c.y, dispersion = (n - 1) / 60;
    const SeidelAnalysis a = AnalyseSeidel(ThinLens(n, phi, b, k, y, 0.1, dispersion), 550e-9);
    const double h = a.WelfordInvariant();
    const double sI = std::pow(y, 4) * std::pow(phi, 3) / 4 *
                      (std::pow(n / (n - 1), 2) + (n + 2) / (n * (n - 1) * (n - 1)) * b * b +
                       4 * (n + 1) / (n * (n - 1)) * b * k + (3 * n + 2) / n * k * k);
    const double sII = -y * y * phi * phi * h / 2 * ((n + 1) / (n * (n - 1)) * b + (2 * n + 1) / n * k);
    const double scale = std::abs(sI) + std::abs(sII);
    EXPECT_NEAR(a.total.sphericalI, sI, 1e-12 * scale);
    EXPECT_NEAR(a.total.comaII, sII, 1e-12 * scale);
    EXPECT_NEAR(a.total.astigmatismIII, h * h * phi, 1e-12 * h * h * phi);
    EXPECT_NEAR(a.total.petzvalIV, h * h * phi / n, 1e-12 * h * h * phi);
    EXPECT_NEAR(a.total.distortionV, 0, 1e-15);
    EXPECT_NEAR(a.total.axialColour, y * y * phi / 60, 1e-12 * y * y * phi);
    EXPECT_NEAR(a.total.lateralColour, 0, 1e-15);
    EXPECT_NEAR(a.petzvalSum, phi / n, 1e-12 * phi);
    ASSERT_TRUE(a.petzvalRadius.has_value());
    EXPECT_NEAR(*a.petzvalRadius, -n / phi, 1e-12 * n / phi);
  }
  for (const double n : {1.5, 1.7, 1.9}) {
    const double best = 2 * (n * n - 1) / (n + 2);
    auto spherical = [n](double shape) {
      return AnalyseSeidel(ThinLens(n, 10, shape, -1, 0.01, 0), 1).total.sphericalI;
    };
    EXPECT_LT(spherical(best), spherical(best - 0.01)) << n;
    EXPECT_LT(spherical(best), spherical(best + 0.01)) << n;
    // The least spherical aberration: y⁴ phi³ n (4n - 1) / (4 (n - 1)² (n + 2)).
    const double y4phi3 = std::pow(0.01, 4) * std::pow(10, 3);
    EXPECT_NEAR(spherical(best), y4phi3 * n * (4 * n - 1) / (4 * (n - 1) * (n - 1) * (n + 2)), 1e-12 * y4phi3);
  }
}

// Moving the stop moves the chief ray by E times the marginal ray (the same E
// at every surface, H unchanged); the sums then follow Welford's stop-shift
// formulas, surface by surface and in total.
TEST(SeidelTest, StopShiftFollowsTheStopShiftFormulas) {
  const std::vector<SeidelSurface> rays = CookeTripletRays();
  for (const double e : {-0.4, 0.25, 1.0}) {
    std::vector<SeidelSurface> shifted = rays;
    for (SeidelSurface& s : shifted) {
      s.chiefHeight += e * s.marginalHeight;
      s.chiefAngle += e * s.marginalAngle;
    }
    const SeidelAnalysis before = AnalyseSeidel(rays, 1), after = AnalyseSeidel(shifted, 1);
    EXPECT_NEAR(after.WelfordInvariant(), before.WelfordInvariant(), 1e-12);
    std::vector<SeidelSums> pairs[2] = {before.surfaces, after.surfaces};
    pairs[0].push_back(before.total);
    pairs[1].push_back(after.total);
    for (std::size_t i = 0; i < pairs[0].size(); ++i) {
      const SeidelSums& o = pairs[0][i];
      const std::vector<double> expected = {o.sphericalI,
                                            o.comaII + e * o.sphericalI,
                                            o.astigmatismIII + 2 * e * o.comaII + e * e * o.sphericalI,
                                            o.petzvalIV,
                                            o.distortionV + e * (3 * o.astigmatismIII + o.petzvalIV) +
                                                3 * e * e * o.comaII + e * e * e * o.sphericalI,
                                            o.axialColour,
                                            o.lateralColour + e * o.axialColour};
      const std::vector<double> got = Values(pairs[1][i]);
      for (std::size_t j = 0; j < got.size(); ++j)
        EXPECT_NEAR(got[j], expected[j], 1e-9) << "E " << e << ", surface " << i + 1 << ", sum " << j + 1;
    }
  }
}

// A thin cemented doublet whose powers satisfy phi1 / V1 + phi2 / V2 = 0 has
// no axial colour, and with the stop at it no lateral colour; a doublet of
// the same glasses split otherwise has C_I = y² (phi1 / V1 + phi2 / V2).
TEST(SeidelTest, ThinAchromatHasNoAxialColour) {
  const double n1 = 1.5168, v1 = 64.17, n2 = 1.6200, v2 = 36.37, phi = 10, y = 0.01;
  for (const double crownShare : {v1 / (v1 - v2), 0.5 * v1 / (v1 - v2)}) {
    const double phi1 = crownShare * phi, phi2 = phi - phi1;
    // The crown from c1 to the cemented c2, the flint from c2 to c3.
    const double c1 = 5 + phi1 / (n1 - 1) / 2, c2 = c1 - phi1 / (n1 - 1), c3 = c2 - phi2 / (n2 - 1);
    const SeidelAnalysis a = AnalyseSeidel(Trace({{c1, n1, 0, (n1 - 1) / v1}, {c2, n2, 0, (n2 - 1) / v2}, {c3, 1, 0}},
                                                 y, 0, 0, 0.05),
                                           550e-9);
    EXPECT_NEAR(a.total.axialColour, y * y * (phi1 / v1 + phi2 / v2), 1e-15);
    EXPECT_NEAR(a.total.lateralColour, 0, 1e-18);
  }
}

// A system that leaves the marginal ray parallel to the axis (a thin-lens
// telescope) has no image, so no transverse aberrations; one with a Petzval
// sum of 0 has no Petzval radius.
TEST(SeidelTest, AfocalAndFlatFieldHaveNoImageQuantities) {
  // Thin lenses of focal lengths 0.1 and 0.05 spaced by 0.15: a Keplerian
  // telescope.
  const std::vector<Surface> telescope = {{10, 1.5, 0}, {-10, 1, 0.15}, {20, 1.5, 0}, {-20, 1, 0}};
  const SeidelAnalysis a = AnalyseSeidel(Trace(telescope, 0.01, 0, 0, 0.01), 550e-9);
  EXPECT_NEAR(a.imageReducedAngle, 0, 1e-16);
  EXPECT_FALSE(a.transverse.has_value());
  // A plane-parallel plate: flat surfaces, no Petzval sum.
  const SeidelAnalysis plate = AnalyseSeidel(Trace({{0, 1.5, 0.01}, {0, 1, 0}}, 0.01, -0.1, 0, 0.1), 550e-9);
  EXPECT_EQ(plate.petzvalSum, 0);
  EXPECT_FALSE(plate.petzvalRadius.has_value());
  // A plate in a converging beam has spherical aberration: with u the beam's
  // angle, S_I = -t u⁴ (n² - 1) / n³ (Welford).
  EXPECT_NEAR(plate.total.sphericalI, -0.01 * std::pow(0.1, 4) * (1.5 * 1.5 - 1) / std::pow(1.5, 3), 1e-15);
}

} // namespace
} // namespace vitraro
