#include "optics/paraxial_rays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optics/optics_support.h"
#include "support/user_errors.h"

namespace vitraro {
namespace {

using testing::Lens;

ParaxialRays Trace(const Design& d, const ApertureSetup& setup) {
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  return TraceParaxialRays(d, w, 1, setup);
}
ApertureSetup MakeSetup(StopPlace stop, Aperture aperture, std::optional<Field> field = std::nullopt,
                        std::optional<Double> object = std::nullopt) {
  return {stop, aperture, field, object};
}
ParaxialRays Trace(const Design& d, StopPlace stop, Aperture aperture, std::optional<Field> field = std::nullopt) {
  return Trace(d, MakeSetup(stop, aperture, field));
}

void ExpectNear(const std::optional<Double>& x, long double expected, long double tolerance, const char* what) {
  ASSERT_TRUE(x.has_value()) << what;
  EXPECT_NEAR(*x, static_cast<double>(expected), static_cast<double>(tolerance)) << what;
}

// The image of a point through one surface of value r between indices n
// and n2: n2 / l2 - n / l = (n2 - n) / r, distances from the vertex.
long double Imaged(long double l, long double n, long double n2, long double r) { return n2 / ((n2 - n) / r + n / l); }

// A singlet of glass 1.5, surfaces 0.1 and -0.1, thickness 0.01, in air,
// with an entrance pupil of 10 mm. With the stop on its first surface the
// entrance pupil is that surface and the exit pupil the image of it through
// the second surface; with the stop on the second the exit pupil is the
// stop and the entrance pupil its image back through the first surface.
// The pupils' diameters follow from the surfaces' magnifications n l2 /
// (n2 l).
TEST(ParaxialRaysTest, ASingletWithItsStopOnEitherSurface) {
  const Design d = Lens({{0.1L, -0.1L, 0.01L, 1.5L}});
  const long double n = 1.5, t = 0.01, epd = 0.01;
  const long double power = 0.5L / 0.1L + 0.5L / 0.1L - 0.5L / 0.1L * 0.5L / 0.1L * t / n;

  const ParaxialRays front = Trace(d, {1, 0}, {ApertureKind::EntrancePupilDiameter, 0.01});
  ExpectNear(front.entrancePupil.distance, 0, 1e-15, "entrance pupil at the stop");
  ExpectNear(front.entrancePupil.diameter, epd, 1e-15, "entrance pupil diameter");
  EXPECT_NEAR(front.stopDiameter, 0.01, 1e-15);
  const long double xp = Imaged(-t, n, 1, -0.1L); // the first surface through the second
  ExpectNear(front.exitPupil.distance, xp, 1e-15, "exit pupil");
  ExpectNear(front.exitPupil.diameter, epd * (n * xp) / (1 * -t), 1e-15, "exit pupil diameter");
  ExpectNear(front.fNumber, 1 / power / epd, 1e-12, "f-number");
  // The marginal ray leaves at the slope (epd / 2) / EFL; the image-side NA
  // is sin(arctan) of it in air, the working f-number 1 / (2 NA).
  const long double slope = epd / 2 * power, na = std::sin(std::atan(slope));
  ExpectNear(front.workingFNumber, 1 / (2 * na), 1e-12, "working f-number at infinity");
  EXPECT_FALSE(front.magnification.has_value());
  EXPECT_FALSE(front.objectNumericalAperture.has_value());
  EXPECT_FALSE(front.objectSlope.has_value());
  ExpectNear(front.imageSlope, slope, 1e-15, "image-side slope");
  ExpectNear(front.imageNumericalAperture, na, 1e-15, "image NA");
  // The marginal ray enters at the pupil's edge, parallel to the axis.
  EXPECT_EQ(front.marginalIn.height, 0.005);
  EXPECT_EQ(front.marginalIn.angle, 0);

  const ParaxialRays back = Trace(d, {2, 0}, {ApertureKind::EntrancePupilDiameter, 0.01});
  ExpectNear(back.exitPupil.distance, 0, 1e-15, "exit pupil at the stop");
  // The point of object space whose image in the glass is the second vertex.
  const long double ep = 1 / (n / t - 0.5L / 0.1L);
  EXPECT_NEAR(Imaged(ep, 1, n, 0.1L), t, 1e-15);
  ExpectNear(back.entrancePupil.distance, ep, 1e-15, "entrance pupil");
  ExpectNear(back.entrancePupil.diameter, epd, 1e-15, "entrance pupil diameter");
  const long double stop = epd * (1 * t) / (n * ep);
  EXPECT_NEAR(back.stopDiameter, static_cast<double>(stop), 1e-15);
  ExpectNear(back.exitPupil.diameter, stop, 1e-15, "exit pupil diameter");

  // The stop's own diameter gives the same pupils.
  const ParaxialRays byStop = Trace(d, {2, 0}, {ApertureKind::StopDiameter, static_cast<Double>(stop)});
  ExpectNear(byStop.entrancePupil.diameter, epd, 1e-15, "entrance pupil from the stop's diameter");
}

// The marginal ray's height and reduced angle at every surface, against the
// usual y-nu trace (n'u' = nu - y (n' - n) / r, y' = y + t u'), the reduced
// angle being -n u; and the stop's plane inside a thickness.
TEST(ParaxialRaysTest, TheRaysAtEverySurfaceAreTheUsualTraceWithTheAngleReduced) {
  const Design d = Lens({{0.05L, -0.2L, 0.004L, 1.6L, 0.003L}, {-0.04L, 0.3L, 0.002L, 1.7L}});
  const ApertureSetup setup = MakeSetup({1, 0.001}, {ApertureKind::EntrancePupilDiameter, 0.008},
                                        Field{FieldKind::Angle, 5});
  const ParaxialRays p = Trace(d, setup);
  const long double r[] = {0.05L, -0.2L, -0.04L, 0.3L}, t[] = {0.004L, 0.003L, 0.002L}, n[] = {1, 1.6L, 1, 1.7L, 1};
  const long double ubar0 = std::tan(5 * std::numbers::pi_v<long double> / 180);
  // The chief ray passes the stop's centre, 1 mm behind the first vertex.
  long double y = 0.004, u = 0, yb = 0, ub = ubar0;
  // yb + 0.001 u1 = 0 with u1 = (ub - 12 yb) / 1.6 after the first surface.
  const long double slopeOfHeight = 1 - 0.001L * 0.6L / 0.05L / 1.6L;
  yb = -0.001L * (ub / 1.6L) / slopeOfHeight;
  ASSERT_EQ(p.surfaces.size(), 4u);
  for (int s = 0; s < 4; ++s) {
    const SurfaceRays& at = p.surfaces[s];
    EXPECT_NEAR(at.marginal.height, static_cast<double>(y), 1e-15) << s;
    EXPECT_NEAR(at.chief.height, static_cast<double>(yb), 1e-15) << s;
    EXPECT_NEAR(at.marginal.angleBefore, static_cast<double>(-n[s] * u), 1e-15) << s;
    u = (n[s] * u - y * (n[s + 1] - n[s]) / r[s]) / n[s + 1];
    ub = (n[s] * ub - yb * (n[s + 1] - n[s]) / r[s]) / n[s + 1];
    EXPECT_NEAR(at.marginal.angleAfter, static_cast<double>(-n[s + 1] * u), 1e-15) << s;
    EXPECT_NEAR(at.chief.angleAfter, static_cast<double>(-n[s + 1] * ub), 1e-15) << s;
    EXPECT_EQ(at.indexBefore, static_cast<Double>(n[s]));
    EXPECT_EQ(at.indexAfter, static_cast<Double>(n[s + 1]));
    EXPECT_EQ(at.value, static_cast<Double>(r[s]));
    if (s == 0) {
      EXPECT_NEAR(yb + 0.001L * ub, 0, 1e-17) << "the chief ray crosses the axis at the stop";
    }
    if (s < 3) {
      y += t[s] * u;
      yb += t[s] * ub;
    }
  }
  EXPECT_NEAR(p.chiefAtStop.height, 0, 1e-17);
  // The Lagrange invariant n (ū y - u ȳ) at the first vertex and behind
  // the last surface.
  ExpectNear(p.lagrangeInvariant, ubar0 * 0.004L, 1e-17, "Lagrange invariant");
  EXPECT_NEAR(ub * y - u * yb, static_cast<double>(ubar0 * 0.004L), 1e-17);
}

// A Keplerian telescope of thin lenses of 100 and 20 mm, stop at the
// objective: afocal, so no f-number and the image of an object at infinity
// at infinity; the exit pupil is the objective imaged by the eyepiece
// (1/l' - 1/l = 1/f2 with l = -0.12: 24 mm behind it), 1/5 of the entrance
// pupil; the chief ray leaves at -5 times its angle.
TEST(ParaxialRaysTest, AThinLensTelescopeIsAfocalWithItsExitPupilBehindTheEyepiece) {
  const Design d = Lens({{0.1L, -0.1L, 0, 1.5L, 0.12L}, {0.02L, -0.02L, 0, 1.5L}});
  const ParaxialRays p = Trace(d, {1, 0}, {ApertureKind::EntrancePupilDiameter, 0.02}, Field{FieldKind::Angle, 1});
  EXPECT_TRUE(p.firstOrder.Afocal());
  EXPECT_FALSE(p.fNumber.has_value());
  EXPECT_FALSE(p.workingFNumber.has_value());
  EXPECT_FALSE(p.imageDistance.has_value());
  EXPECT_FALSE(p.imageHeight.has_value());
  EXPECT_FALSE(p.imageNumericalAperture.has_value());
  ExpectNear(p.exitPupil.distance, 1 / (50 - 1 / 0.12L), 1e-14, "exit pupil");
  ExpectNear(p.exitPupil.diameter, 0.004L, 1e-15, "exit pupil diameter");
  EXPECT_NEAR(p.chiefOut.angle / p.chiefIn.angle, -5, 1e-12);
  EXPECT_NEAR(p.marginalOut.height, -0.002, 1e-15);
  EXPECT_EQ(testing::KindRaised([&] { Trace(d, {1, 0}, {ApertureKind::FNumber, 4}); }), UserErrorKind::Aperture);
}

// A thin lens of 100 mm at 1:1: the object 200 mm in front, the image 200
// mm behind, magnified -1; an object 10 mm high gives an image -10 mm; the
// numerical aperture n sin(arctan u) is the same on both sides and the
// working f-number 1 / (2 NA); the marginal ray's slope u is tan(asin NA)
// in air; the Lagrange invariant is -n u h at the object.
TEST(ParaxialRaysTest, AOneToOneRelayAtAFiniteObject) {
  const Design d = Lens({{0.1L, -0.1L, 0, 1.5L}});
  ApertureSetup setup = MakeSetup({1, 0}, {ApertureKind::ObjectNumericalAperture, 0.05},
                                  Field{FieldKind::ObjectHeight, 0.01});
  setup.objectDistance = -0.2;
  const ParaxialRays p = Trace(d, setup);
  ExpectNear(p.magnification, -1, 1e-13, "magnification");
  ExpectNear(p.imageDistance, 0.2, 1e-14, "image distance");
  ExpectNear(p.imageHeight, -0.01, 1e-14, "image height");
  const long double u = std::tan(std::asin(0.05L));
  ExpectNear(p.objectNumericalAperture, 0.05, 1e-16, "object NA");
  ExpectNear(p.objectSlope, u, 1e-16, "object-side slope");
  ExpectNear(p.imageNumericalAperture, 0.05, 1e-14, "image NA");
  ExpectNear(p.imageSlope, u, 1e-14, "image-side slope");
  ExpectNear(p.workingFNumber, 10, 1e-11, "working f-number");
  ExpectNear(p.fNumber, 0.1L / (0.4L * u), 1e-12, "f-number at infinity, EFL / EPD");
  ExpectNear(p.entrancePupil.diameter, 0.4L * u, 1e-15, "entrance pupil: the lens, u x 0.2 x 2");
  ExpectNear(p.lagrangeInvariant, -u * 0.01L, 1e-17, "Lagrange invariant");
  EXPECT_NEAR(p.marginalIn.height, static_cast<double>(0.2L * u), 1e-16);
  EXPECT_NEAR(p.marginalIn.angle, static_cast<double>(-u), 1e-16) << "a = -n u for a ray rising from the axial point";

  // The same relay with the field as the chief ray's angle: the object
  // height is 200 mm times its tangent, below the axis for a rising ray.
  setup.field = Field{FieldKind::Angle, 2};
  const ParaxialRays byAngle = Trace(d, setup);
  const long double tangent = std::tan(2 * std::numbers::pi_v<long double> / 180);
  ExpectNear(byAngle.objectHeight, -0.2L * tangent, 1e-15, "object height");
  ExpectNear(byAngle.imageHeight, 0.2L * tangent, 1e-14, "image height");
}

// The index of a glass at a wavelength (micrometres) by the Sellmeier
// formula n^2 = 1 + sum B l^2 / (l^2 - C).
long double Sellmeier(const long double (&b)[3], const long double (&c)[3], long double um) {
  long double n2 = 1;
  for (int k = 0; k < 3; ++k) n2 += b[k] * um * um / (um * um - c[k]);
  return std::sqrt(n2);
}

// The Cooke triplet (after Geiser) of J. Sasian's lens design course
// OPTI 517, as the ray-optics documentation lists it with its first-order
// data and its paraxial ray table (docs/source/examples/SasianTriplet of
// mjhoptics/ray-optics): radii 23.713, 7331.288, -24.456, 21.896, 86.759,
// -20.4942 mm; thicknesses 4.831, 5.86, 0.975, 4.822, 3.127 mm; N-LAK9,
// N-SF5, N-LAK9 at 587.5618 nm, their indices from the Schott catalogue's
// Sellmeier coefficients (1.691002 and 1.672707; the listing rounds them to
// 1.69100 and 1.67271); the stop on surface 3; entrance pupil 12.5 mm;
// field 20 degrees; the object at 1e10 mm (here at infinity). Each value to
// half a unit in the last digit the source prints: its first-order data to
// 4 digits, its ray table to 6.
TEST(ParaxialRaysTest, TheSasianTripletReproducesItsPublishedFirstOrderDataAndRays) {
  const long double mm = 1e-3L;
  const long double lak9 = Sellmeier({1.46231905L, 0.344399589L, 1.15508372L},
                                     {0.00724270156L, 0.0243353131L, 85.4686868L}, 0.5875618L);
  const long double sf5 = Sellmeier({1.52481889L, 0.187085527L, 1.42729015L},
                                    {0.011254756L, 0.0588995392L, 129.141675L}, 0.5875618L);
  const Design d = Lens({{23.713L * mm, 7331.288L * mm, 4.831L * mm, lak9, 5.86L * mm},
                         {-24.456L * mm, 21.896L * mm, 0.975L * mm, sf5, 4.822L * mm},
                         {86.759L * mm, -20.4942L * mm, 3.127L * mm, lak9}});
  const ParaxialRays p = Trace(d, {3, 0}, {ApertureKind::EntrancePupilDiameter, 0.0125}, Field{FieldKind::Angle, 20});
  const auto digits = [](long double printed, int significant) {
    const long double unit = std::pow(10.0L, std::floor(std::log10(std::fabs(printed))) - (significant - 1));
    return unit / 2;
  };
  const auto near = [&](const std::optional<Double>& x, long double printed, int significant, const char* what) {
    ExpectNear(x, printed * mm, digits(printed, significant) * mm, what);
  };
  near(p.firstOrder.efl, 50.00L, 4, "efl");
  near(p.firstOrder.ffd, -37.10L, 4, "ffl, from the first vertex");
  near(p.firstOrder.frontPrincipalPlane, 12.90L, 4, "pp1");
  near(p.firstOrder.bfd, 41.24L, 4, "bfl");
  near(p.firstOrder.backPrincipalPlane, -8.763L, 4, "ppk");
  ExpectNear(p.fNumber, 4.000L, digits(4, 4), "f/#");
  near(p.entrancePupil.distance, 11.68L, 4, "enp_dist");
  near(p.entrancePupil.diameter, 2 * 6.25L, 3, "enp_radius");
  near(p.imageDistance, 41.24L, 4, "img_dist");
  near(p.imageHeight, 18.20L, 4, "img_ht");
  near(p.exitPupil.distance, -10.01L, 4, "exp_dist");
  ExpectNear(p.exitPupil.diameter, 2 * 6.406L * mm, 2 * digits(6.406L, 4) * mm, "exp_radius");
  ExpectNear(p.lagrangeInvariant, 2.275L * mm, digits(2.275L, 4) * mm, "optical invariant");

  // The ray table: heights (mm) and n u after each surface (the source's
  // slopes times the index, our reduced angles with the sign turned).
  const long double marginal[][2] = {{6.25L, -0.182126L},    {5.72969L, -0.181586L}, {4.66559L, -0.0532508L},
                                     {4.63455L, 0.0891357L}, {5.06436L, 0.0488L},    {5.1546L, -0.124998L}};
  const long double chief[][2] = {{-4.25088L, 0.487842L}, {-2.85718L, 0.487573L}, {0, 0.487573L},
                                  {0.2842L, 0.496304L},   {2.67738L, 0.47498L},   {3.55571L, 0.355092L}};
  ASSERT_EQ(p.surfaces.size(), 6u);
  for (int s = 0; s < 6; ++s) {
    SCOPED_TRACE(s + 1);
    const SurfaceRays& at = p.surfaces[s];
    EXPECT_NEAR(at.marginal.height, static_cast<double>(marginal[s][0] * mm),
                static_cast<double>(digits(marginal[s][0], 6) * mm));
    EXPECT_NEAR(-at.marginal.angleAfter, static_cast<double>(marginal[s][1]),
                static_cast<double>(digits(marginal[s][1], 6)));
    if (s != 2) {
      EXPECT_NEAR(at.chief.height, static_cast<double>(chief[s][0] * mm),
                  static_cast<double>(digits(chief[s][0], 6) * mm));
    }
    EXPECT_NEAR(-at.chief.angleAfter, static_cast<double>(chief[s][1]), static_cast<double>(digits(chief[s][1], 6)));
  }
  EXPECT_NEAR(p.surfaces[2].chief.height, 0, 1e-15) << "the chief ray crosses the axis at the stop";
  // The source's image plane lies 41.2365 mm behind the last vertex, just
  // short of the paraxial focus: both rays carried on to it, the marginal
  // ray there 0.000143648 mm high (a difference of heights of some 5 mm,
  // held to a tenth of the table's last unit of height).
  const auto at = [&](const Ray& r) { return r.height - 41.2365L * mm * r.angle; };
  EXPECT_NEAR(at(p.marginalOut), static_cast<double>(0.000143648L * mm), 1e-6 * static_cast<double>(mm));
  EXPECT_NEAR(at(p.chiefOut), static_cast<double>(18.1985L * mm), static_cast<double>(digits(18.1985L, 6) * mm));

  // The source's object is 1e10 mm in front of the lens: there it gives the
  // magnification (m -5e-09) and the object-side numerical aperture (na obj
  // 6.25e-10) of an object at a finite distance. The source's na is the
  // paraxial n u (its image-side value is the last slope of its ray table),
  // the slope beside the NA n sin(arctan u) here.
  ApertureSetup finite = MakeSetup({3, 0}, {ApertureKind::EntrancePupilDiameter, 0.0125}, Field{FieldKind::Angle, 20});
  finite.objectDistance = -1e10L * mm;
  const ParaxialRays f = Trace(d, finite);
  ExpectNear(f.magnification, -5e-9L, digits(5e-9L, 1), "m");
  ExpectNear(f.objectSlope, 6.25e-10L, digits(6.25e-10L, 3), "na obj");
  near(f.imageDistance, 41.24L, 4, "img_dist");
  ExpectNear(f.imageSlope, 0.124998L, digits(0.124998L, 6), "na img, the last slope of the ray table");
}

// Refusals of what the system cannot have.
TEST(ParaxialRaysTest, AnApertureTheSystemCannotHaveIsRefused) {
  const Design d = Lens({{0.1L, -0.1L, 0.01L, 1.5L}});
  ApertureSetup na = MakeSetup({1, 0}, {ApertureKind::ObjectNumericalAperture, 0.1});
  EXPECT_EQ(testing::KindRaised([&] { Trace(d, na); }), UserErrorKind::Aperture) << "a numerical aperture at infinity";
  na.objectDistance = -0.1;
  na.aperture.value = 1;
  EXPECT_EQ(testing::KindRaised([&] { Trace(d, na); }), UserErrorKind::Aperture)
      << "a numerical aperture of the object's index";
  ApertureSetup inPupil = MakeSetup({1, 0}, {ApertureKind::StopDiameter, 0.01});
  inPupil.objectDistance = 0; // the object on the stop
  EXPECT_EQ(testing::KindRaised([&] { Trace(d, inPupil); }), UserErrorKind::Aperture);
  EXPECT_EQ(testing::KindRaised([&] {
              Trace(d, {3, 0}, {ApertureKind::StopDiameter, 0.01});
            }),
            UserErrorKind::Aperture)
      << "no surface 3";
  EXPECT_EQ(testing::KindRaised([&] {
              Trace(d, {1, 0.02}, {ApertureKind::StopDiameter, 0.01});
            }),
            UserErrorKind::Aperture)
      << "beyond surface 2";
  EXPECT_NO_THROW(Trace(d, {1, 0.01}, {ApertureKind::StopDiameter, 0.01})) << "on surface 2";
  EXPECT_NO_THROW(Trace(d, {2, 0.5}, {ApertureKind::StopDiameter, 0.01})) << "behind the last surface";
  EXPECT_NO_THROW(Trace(d, {1, -0.5}, {ApertureKind::StopDiameter, 0.01})) << "in front of the first";
  EXPECT_EQ(testing::KindRaised([&] {
              Trace(d, {2, -0.02}, {ApertureKind::StopDiameter, 0.01});
            }),
            UserErrorKind::Aperture)
      << "in front of 1";
  ApertureSetup height = MakeSetup({1, 0}, {ApertureKind::StopDiameter, 0.01}, Field{FieldKind::ObjectHeight, 0.01});
  EXPECT_EQ(testing::KindRaised([&] { Trace(d, height); }), UserErrorKind::Aperture) << "an object height at infinity";
}

} // namespace
} // namespace vitraro
