#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optics/optics_support.h"
#include "optics/paraxial_rays.h"
#include "pictures/aperture_support.h"
#include "pictures/lens_layout.h"

namespace vitraro {
namespace {

using testing::Lens;

LensPicture Layout(const Design& d, const ApertureSetup& setup) { return testing::ApertureLayout(d, setup); }

// A ray in the usual form, in mm: height y at a vertex plane and slope u.
struct HandRay {
  double y, u;
};

// The singlet of glass 1.5, surfaces 100 and -100 mm, 10 mm thick, in air,
// traced by hand: n'u' = n u - y (n' - n) / r at each surface, y' = y + t u'
// across the glass. Returns the ray after the second surface; `second`
// gets the height there.
HandRay ThroughSinglet(HandRay in, double& second) {
  const double u1 = (in.u - in.y * 0.5 / 100) / 1.5;
  second = in.y + 10 * u1;
  return {second, 1.5 * u1 - second * (1 - 1.5) / -100};
}

// Whether a point lies on the line through (z0, y0) of slope u.
void ExpectOnLine(Point p, double z0, double y0, double u, const char* what) {
  EXPECT_NEAR(p.y, y0 + u * (p.x - z0), 1e-9) << what << " at z = " << p.x;
}

// The stop 20 mm in front of the singlet, an entrance pupil of 10 mm and a
// field of 10 degrees: the stop is the entrance pupil; the exit pupil is
// the stop's image, where the chief ray behind the lens crosses the axis,
// its edge where the marginal ray crosses that plane; the back focal point
// where the marginal ray from infinity reaches the axis.
TEST(ApertureLayoutTest, ASingletWithItsStopInFrontFollowsAHandTrace) {
  const Design d = Lens({{0.1, -0.1, 0.01, 1.5}});
  const LensPicture p =
      Layout(d, {{1, -0.02}, {ApertureKind::EntrancePupilDiameter, 0.01}, Field{FieldKind::Angle, 10}, std::nullopt});
  const double slope = std::tan(10 * std::acos(-1.0) / 180);
  double marginal2 = 0, chief2 = 0;
  const HandRay marginal = ThroughSinglet({5, 0}, marginal2);
  const HandRay chief = ThroughSinglet({20 * slope, slope}, chief2);
  const double bfd = -marginal.y / marginal.u, track = 10;

  ASSERT_TRUE(p.stop && p.aperture);
  EXPECT_NEAR(p.stop->z, -20, 1e-12);
  EXPECT_NEAR(p.stop->radius, 5, 1e-12);
  EXPECT_GT(p.stop->outer, p.apertureTop);
  ASSERT_EQ(p.apertureRays.size(), 1u);
  const ApertureRays& r = p.apertureRays[0];
  ASSERT_EQ(r.upper.size(), 4u); // entry, two surfaces, the image
  ASSERT_EQ(r.chief.size(), 4u);
  // From the left edge, parallel to the axis and along the field angle
  // through the centre of the stop.
  EXPECT_DOUBLE_EQ(r.upper[0].x, p.frame.left);
  EXPECT_NEAR(r.upper[0].y, 5, 1e-12);
  EXPECT_LE(r.chief[0].x, -20);
  ExpectOnLine(r.chief[0], -20, 0, slope, "the chief ray in front of the lens");
  EXPECT_NEAR(r.upper[1].y, 5, 1e-12);
  EXPECT_NEAR(r.upper[2].y, marginal2, 1e-9);
  EXPECT_NEAR(r.chief[1].y, 20 * slope, 1e-9);
  EXPECT_NEAR(r.chief[2].y, chief2, 1e-9);
  // To the image, here the back focal point: the marginal ray on the axis,
  // the chief ray at the image height.
  ASSERT_TRUE(r.image && r.focus);
  EXPECT_NEAR(*r.focus, track + bfd, 1e-9);
  EXPECT_NEAR(*r.image, track + bfd, 1e-9);
  EXPECT_NEAR(r.upper.back().x, track + bfd, 1e-9);
  EXPECT_NEAR(r.upper.back().y, 0, 1e-9);
  ExpectOnLine(r.chief.back(), track, chief.y, chief.u, "the chief ray behind the lens");
  // The marginal ray through the lower edge of the pupil: the mirror image.
  ASSERT_EQ(r.lower.size(), r.upper.size());
  for (std::size_t i = 0; i < r.upper.size(); ++i) {
    EXPECT_NEAR(r.lower[i].x, r.upper[i].x, 1e-12);
    EXPECT_NEAR(r.lower[i].y, -r.upper[i].y, 1e-12);
  }
  // The pupils.
  ASSERT_EQ(p.pupils.size(), 2u);
  EXPECT_EQ(p.pupils[0].label, "EP");
  EXPECT_NEAR(p.pupils[0].z, -20, 1e-9);
  EXPECT_NEAR(p.pupils[0].radius, 5, 1e-9);
  const double exit = -chief.y / chief.u;
  EXPECT_EQ(p.pupils[1].label, "XP");
  EXPECT_NEAR(p.pupils[1].z, track + exit, 1e-9);
  EXPECT_NEAR(p.pupils[1].radius, std::fabs(marginal.y + marginal.u * exit), 1e-9);
  EXPECT_LT(p.pupils[1].z, 0) << "a virtual exit pupil in front of the lens";
  // Every point on the drawing; the surfaces hold the beam at the edge of
  // the field.
  for (const Polyline* line : {&r.upper, &r.lower, &r.chief})
    for (Point q : *line) EXPECT_TRUE(p.frame.Holds(q)) << q.x << "," << q.y;
  EXPECT_GE(p.surfaces[1].semiAperture, std::fabs(marginal2) + std::fabs(chief2));
  EXPECT_TRUE(p.notes.empty()) << p.notes.front();
}

// An object 200 mm in front of the singlet, 5 mm high, an object-side
// numerical aperture of 0.05 (n sin(arctan u) in air: the marginal ray's
// slope u = tan(asin 0.05)) and the stop on the first surface: the rays
// start at the object's foot and top and end at the image, traced by hand
// from the object.
TEST(ApertureLayoutTest, RaysFromAFiniteObjectStartAtItAndEndAtItsImage) {
  const Design d = Lens({{0.1, -0.1, 0.01, 1.5}});
  const LensPicture p = Layout(
      d, {{1, 0}, {ApertureKind::ObjectNumericalAperture, 0.05}, Field{FieldKind::ObjectHeight, 0.005}, Double{-0.2}});
  double marginal2 = 0, chief2 = 0;
  const double u = std::tan(std::asin(0.05));
  const HandRay marginal = ThroughSinglet({200 * u, u}, marginal2);
  const HandRay chief = ThroughSinglet({0, -5.0 / 200}, chief2);
  const double image = -marginal.y / marginal.u;
  ASSERT_EQ(p.apertureRays.size(), 1u);
  const ApertureRays& r = p.apertureRays[0];
  EXPECT_NEAR(r.upper.front().x, -200, 1e-9);
  EXPECT_NEAR(r.upper.front().y, 0, 1e-12);
  EXPECT_NEAR(r.chief.front().x, -200, 1e-9);
  EXPECT_NEAR(r.chief.front().y, 5, 1e-9);
  EXPECT_NEAR(r.upper[1].y, 200 * u, 1e-9);
  EXPECT_NEAR(r.upper[2].y, marginal2, 1e-9);
  EXPECT_NEAR(r.chief[1].y, 0, 1e-12);
  EXPECT_NEAR(r.chief[2].y, chief2, 1e-9);
  ASSERT_TRUE(r.image);
  EXPECT_NEAR(*r.image, 10 + image, 1e-9);
  EXPECT_NEAR(r.upper.back().y, 0, 1e-9);
  EXPECT_NEAR(r.chief.back().y, chief.y + chief.u * image, 1e-9);
  // The back focal point marked where it lies, short of the image.
  ASSERT_TRUE(r.focus);
  EXPECT_LT(*r.focus, *r.image);
  EXPECT_LE(p.frame.left, -200);
  EXPECT_GE(p.frame.right, *r.image);
}

// The Sasian triplet (pictures/aperture_support.h) as its listing gives
// it: its paraxial ray table gives the heights at every surface (mm), its
// first-order data the entrance pupil 11.68 mm behind the first vertex,
// the exit pupil 10.01 mm in front of the last, and the image height 18.20
// mm at a field of 20 degrees.
TEST(ApertureLayoutTest, TheSasianTripletsRaysAndPupilsAreWhereItsTablesPutThem) {
  const LensPicture p = testing::ApertureLayout(testing::SasianTriplet(), testing::SasianSetup());
  const double marginal[] = {6.25, 5.72969, 4.66559, 4.63455, 5.06436, 5.1546};
  const double chief[] = {-4.25088, -2.85718, 0, 0.2842, 2.67738, 3.55571};
  const ApertureRays& r = p.apertureRays.at(0);
  ASSERT_EQ(r.upper.size(), 8u);
  ASSERT_EQ(r.chief.size(), 8u);
  for (int s = 0; s < 6; ++s) {
    SCOPED_TRACE(s + 1);
    EXPECT_NEAR(r.upper[s + 1].y, marginal[s], 5e-6);
    EXPECT_NEAR(r.chief[s + 1].y, chief[s], 5e-6);
    // Where the ray meets the surface drawn.
    EXPECT_LE(std::fabs(r.upper[s + 1].x - p.surfaces[s].vertex),
              std::fabs(p.surfaces[s].profile.front().x - p.surfaces[s].vertex) + 1e-12);
  }
  EXPECT_NEAR(p.stop->z, 4.831 + 5.86, 1e-9);
  ASSERT_EQ(p.pupils.size(), 2u);
  const double track = 4.831 + 5.86 + 0.975 + 4.822 + 3.127;
  EXPECT_NEAR(p.pupils[0].z, 11.68, 0.005);
  EXPECT_NEAR(p.pupils[0].radius, 6.25, 5e-4);
  EXPECT_NEAR(p.pupils[1].z - track, -10.01, 0.005);
  EXPECT_NEAR(p.pupils[1].radius, 6.406, 5e-4);
  ASSERT_TRUE(r.image);
  EXPECT_NEAR(*r.image - track, 41.24, 0.005);
  EXPECT_NEAR(std::fabs(r.chief.back().y), 18.20, 0.005);
}

// A pupil that does not fall within reach of the lens is not marked, and a
// note says where it lies: with the stop in the front focal plane of the
// singlet the exit pupil lies at infinity (or, with the rounding of the
// focal plane's place, far off the drawing).
TEST(ApertureLayoutTest, APupilOffTheDrawingIsNotedNotMarked) {
  const Design d = Lens({{0.1, -0.1, 0.01, 1.5}});
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  const ApertureSetup probe{{1, 0}, {ApertureKind::EntrancePupilDiameter, 0.01}, std::nullopt, std::nullopt};
  const Double ffd = *TraceParaxialRays(d, w, 1, probe).firstOrder.ffd;
  const LensPicture p = Layout(d, {{1, ffd}, {ApertureKind::EntrancePupilDiameter, 0.01}, std::nullopt, std::nullopt});
  ASSERT_EQ(p.pupils.size(), 1u);
  EXPECT_EQ(p.pupils[0].label, "EP");
  ASSERT_EQ(p.notes.size(), 1u);
  EXPECT_EQ(p.notes[0].rfind("the exit pupil lies ", 0), 0u) << p.notes[0];
  EXPECT_TRUE(p.apertureRays.at(0).chief.empty()) << "no field, no chief ray";
}

// The pupils drawn are the primary wavelength's: a stop on the back of a
// singlet of index 1.5 at one wavelength and 1.6 at the other is imaged
// through the front to another entrance pupil at each.
TEST(ApertureLayoutTest, ThePupilsDrawnAreThePrimarysOwn) {
  Design d;
  SizeNewDesign(d, 1, 2);
  for (int w = 1; w <= 2; ++w) {
    d.Wavelength(w) = w == 1 ? 5.876e-7 : 4.861e-7;
    d.RefractiveIndex(0, w) = d.RefractiveIndex(2, w) = 1;
    d.RefractiveIndex(1, w) = w == 1 ? 1.5 : 1.6;
  }
  d.CurvatureSamples(1, 0) = 0.1;
  d.CurvatureSamples(2, 0) = -0.1;
  d.DistanceSamples(1, 0) = 0.01;
  const ApertureSetup setup{{2, 0}, {ApertureKind::StopDiameter, 0.01}, std::nullopt, std::nullopt};
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  const std::vector<ParaxialRays> rays = {TraceParaxialRays(d, w, 1, setup), TraceParaxialRays(d, w, 2, setup)};
  ASSERT_GT(std::fabs(*rays[0].entrancePupil.distance - *rays[1].entrancePupil.distance), 1e-5);
  for (std::size_t primary : {0u, 1u}) {
    SCOPED_TRACE(primary);
    const LensPicture p = LayOutAperture(rays, setup, primary);
    ASSERT_EQ(p.pupils.size(), 2u);
    EXPECT_EQ(p.pupils[0].label, "EP");
    EXPECT_NEAR(p.pupils[0].z, *rays[primary].entrancePupil.distance * 1000, 1e-9);
    EXPECT_NEAR(p.pupils[0].radius, *rays[primary].entrancePupil.diameter * 500, 1e-9);
    EXPECT_EQ(p.apertureRays.size(), 2u) << "every wavelength's rays drawn";
  }
}

} // namespace
} // namespace vitraro
