#include "pictures/lens_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/user_error.h"
#include "optics/first_order.h"
#include "optics/optics_support.h"
#include "optics/sweep.h"
#include "optics/system.h"

namespace vitraro {
namespace {

using testing::FillLens;

// The ray height at every surface as the system gives it: the ray after
// matrix position 2s-1 is ProductMatrix(2s-1) times the input ray.
std::vector<Double> SystemHeights(const Design& d, const Ray& ray, long w) {
  Workspace work(d);
  TakeFirstSamples(d, work);
  TakeIndices(d, work, static_cast<Single>(w));
  const Evaluation e = EvaluateSystem(d, work, ray);
  std::vector<Double> heights;
  for (long s = 1; s <= SubscriptOf(d.SurfaceCount); ++s) {
    const long p = 2 * s - 1;
    heights.push_back(StoreDouble(Extended(work.ProductMatrix(p, 2, 1)) * ray.angle +
                                  Extended(work.ProductMatrix(p, 2, 2)) * ray.height));
  }
  // The height at the last surface is the output ray's.
  EXPECT_EQ(heights.back(), e.outputHeight);
  return heights;
}

// The same heights from the paraxial rules alone, surface by surface.
std::vector<long double> RuleHeights(const Design& d, const Ray& ray, long w) {
  Workspace work(d);
  TakeFirstSamples(d, work);
  TakeIndices(d, work, static_cast<Single>(w));
  long double angle = ray.angle, height = ray.height;
  std::vector<long double> heights;
  const long surfaces = SubscriptOf(d.SurfaceCount);
  for (long s = 1; s <= surfaces; ++s) {
    heights.push_back(height);
    angle += height * (work.CurrentIndex(s) - work.CurrentIndex(s - 1)) / work.CurrentCurvature(s);
    if (s < surfaces) height -= work.CurrentDistance(s) / work.CurrentIndex(s) * angle;
  }
  return heights;
}

struct TraceCase {
  const char* name;
  std::function<void(Design&)> make;
  Ray ray{0, 0.001};
};

class TracedPolylineTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TracedPolylineTest, FollowsTheSystemsHeightsAtEverySurface) {
  Design d;
  GetParam().make(d);
  const Ray ray = GetParam().ray;
  const LensPicture p = LayOutLens(d, ray);
  const long surfaces = SubscriptOf(d.SurfaceCount);
  ASSERT_EQ(p.rays.size(), static_cast<std::size_t>(SubscriptOf(d.WavelengthCount)));
  for (std::size_t w = 0; w < p.rays.size(); ++w) {
    SCOPED_TRACE("wavelength " + std::to_string(w + 1));
    const TracedRay& r = p.rays[w];
    EXPECT_EQ(r.wavelengthMetres, d.Wavelength(w + 1));
    const std::vector<Double> system = SystemHeights(d, ray, w + 1);
    const std::vector<long double> rules = RuleHeights(d, ray, w + 1);
    ASSERT_EQ(r.heights, system);
    // Entry, one point per surface, exit.
    ASSERT_EQ(r.path.size(), static_cast<std::size_t>(surfaces + 2));
    for (long s = 0; s < surfaces; ++s) {
      EXPECT_DOUBLE_EQ(r.path[s + 1].y, system[s] * 1000) << "surface " << s + 1;
      EXPECT_NEAR(system[s], rules[s], 1e-12 * std::fabs(rules[0])) << "surface " << s + 1;
      // Where the ray meets the surface drawn, a vertex plane at most a sag away.
      const SurfaceOutline& o = p.surfaces[s];
      EXPECT_LE(std::fabs(r.path[s + 1].x - o.vertex), std::fabs(Sag(o.semiAperture, o.radius)) + 1e-12);
      EXPECT_GE(o.semiAperture, std::fabs(r.path[s + 1].y) * kApertureMargin * (1 - 1e-12));
    }
    // Behind the last surface to the axis, at the distance the output ray gives.
    Workspace run(d);
    TakeFirstSamples(d, run);
    TakeIndices(d, run, static_cast<Single>(w + 1));
    const Evaluation e = EvaluateSystem(d, run, ray);
    const Double outputIndex = run.CurrentIndex(surfaces);
    const double track = p.surfaces.back().vertex;
    const double behind = 1000 * outputIndex * e.outputHeight / e.outputAngle;
    if (behind > 0) {
      ASSERT_TRUE(r.crossesAxis);
      EXPECT_EQ(r.path.back().y, 0);
      EXPECT_NEAR(r.path.back().x - track, behind, 1e-9);
      EXPECT_NEAR((r.path.back().x - track) / 1000 / outputIndex, e.focalDistance, 1e-6 * std::fabs(e.focalDistance));
    } else {
      // Past the axis already: on to the edge of the drawing at the output angle.
      EXPECT_FALSE(r.crossesAxis);
      EXPECT_DOUBLE_EQ(r.path.back().x, p.frame.right);
      const Point last = r.path[surfaces];
      EXPECT_NEAR((r.path.back().y - last.y) / (r.path.back().x - last.x), -e.outputAngle / outputIndex, 1e-9);
    }
    // Into the first surface at the input angle in the input medium.
    const double slope = (r.path[1].y - r.path[0].y) / (r.path[1].x - r.path[0].x);
    EXPECT_NEAR(slope, -ray.angle / run.CurrentIndex(0), 1e-9);
    // The back focal point of the wavelength marked where first-order data put it.
    const FirstOrder f = FirstOrderOf(e.system, run.CurrentIndex(0), outputIndex);
    ASSERT_TRUE(r.focus.has_value());
    EXPECT_NEAR(*r.focus, track + *f.bfd * 1000, 1e-9);
    for (Point q : r.path) EXPECT_TRUE(p.frame.Holds(q)) << q.x << "," << q.y;
  }
  EXPECT_TRUE(p.notes.empty()) << p.notes.front();
}

INSTANTIATE_TEST_SUITE_P(Designs, TracedPolylineTest,
                         ::testing::Values(TraceCase{"worked_example",
                                                     [](Design& d) {
                                                       FillLens(d, 1, 1);
                                                       d.RefractiveIndex(0, 1) = d.RefractiveIndex(2, 1) = 1;
                                                       d.RefractiveIndex(1, 1) = 1.5;
                                                       d.CurvatureSamples(1, 0) = 0.1, d.CurvatureSamples(2, 0) = -0.1;
                                                     }},
                                           TraceCase{"three_elements_oblique_ray", [](Design& d) { FillLens(d, 3, 3); },
                                                     Ray{0.01, 0.002}},
                                           TraceCase{"water_behind_two_elements",
                                                     [](Design& d) {
                                                       FillLens(d, 2, 2);
                                                       for (int w = 1; w <= 2; ++w) d.RefractiveIndex(4, w) = 1.333;
                                                     },
                                                     Ray{0, 0.004}},
                                           TraceCase{"varied_parameter_at_sample_0",
                                                     [](Design& d) {
                                                       FillLens(d, 1, 2);
                                                       d.VariedCount = 1;
                                                       d.CurvatureSampleCount(2) = 101;
                                                       for (int k = 0; k <= 100; ++k)
                                                         d.CurvatureSamples(2, k) = -0.08 - 0.001 * k;
                                                     }}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LensLayoutTest, ChosenRayIsParallelAndFillsTheLensWithoutClipping) {
  Design d;
  FillLens(d, 2, 3);
  const LensPicture p = LayOutLens(d);
  EXPECT_EQ(p.ray.angle, 0);
  EXPECT_GT(p.ray.height, 0);
  // The ray chosen is the one traced: every wavelength meets the first
  // surface at its height.
  for (const TracedRay& r : p.rays) EXPECT_EQ(r.heights.front(), p.ray.height);
  for (const SurfaceOutline& s : p.surfaces) {
    EXPECT_FALSE(s.clipped) << "surface " << s.slot;
    EXPECT_LT(s.semiAperture, std::fabs(s.radius));
  }
  // Every element keeps some glass at its edge, and fills a good part of
  // its surfaces: the largest aperture is not a sliver of the smallest radius.
  for (const ElementOutline& e : p.elements) {
    const SurfaceOutline& front = p.surfaces[2 * e.number - 2];
    const SurfaceOutline& back = p.surfaces[2 * e.number - 1];
    const double reach = std::min(front.semiAperture, back.semiAperture);
    EXPECT_GT(back.vertex + Sag(reach, back.radius) - front.vertex - Sag(reach, front.radius), 0);
  }
  double smallest = 1e300;
  for (const SurfaceOutline& s : p.surfaces) smallest = std::min(smallest, std::fabs(s.radius));
  EXPECT_GT(p.apertureTop, 0.05 * smallest);
  // A parallel ray crosses the axis at the back focal point.
  for (const TracedRay& r : p.rays) {
    ASSERT_TRUE(r.crossesAxis && r.focus);
    EXPECT_NEAR(r.path.back().x, *r.focus, 1e-6);
  }
  EXPECT_EQ(p.elements.size(), 2u);
  EXPECT_EQ(p.elements[1].number, 2);
  EXPECT_GT(p.elements[1].middle, p.elements[0].middle);
}

// A surface whose radius is smaller than the aperture the ray needs is cut
// at its radius, where its profile turns parallel to the axis, and noted.
TEST(LensLayoutTest, SurfaceOfSmallRadiusIsClippedAndNoted) {
  struct Case {
    Double front, back;
    long clipped;
  } cases[] = {{0.004, -0.1, 1}, {0.1, -0.003, 2}, {-0.002, 0.05, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.front) + ", " + std::to_string(c.back));
    Design d;
    FillLens(d, 1, 1);
    d.CurvatureSamples(1, 0) = c.front;
    d.CurvatureSamples(2, 0) = c.back;
    d.DistanceSamples(1, 0) = 0.003;
    const LensPicture p = LayOutLens(d, Ray{0, 0.006});
    for (const SurfaceOutline& s : p.surfaces) {
      const double radius = std::fabs(s.slot == 1 ? c.front : c.back) * 1000;
      if (s.slot != c.clipped) {
        EXPECT_FALSE(s.clipped);
        continue;
      }
      EXPECT_TRUE(s.clipped);
      EXPECT_DOUBLE_EQ(s.semiAperture, radius);
      for (Point q : s.profile) EXPECT_LE(std::fabs(q.y), radius * (1 + 1e-12));
      // The rim of a hemisphere lies a radius from the vertex.
      EXPECT_NEAR(std::fabs(s.profile.back().x - s.vertex), radius, 1e-9);
      EXPECT_NEAR(std::fabs(s.profile.front().x - s.vertex), radius, 1e-9);
    }
    ASSERT_EQ(p.notes.size(), 1u);
    EXPECT_EQ(p.notes[0].rfind("surface " + std::to_string(c.clipped) + " clipped: its radius ", 0), 0u) << p.notes[0];
    // The ray is still drawn at its own heights.
    EXPECT_DOUBLE_EQ(p.rays[0].path[1].y, 6);
  }
}

// A small element near the focus of a large one: the ray crosses it far
// inside its radius, though a surface is drawn no smaller than a third of
// the largest aperture, which is more than that radius. It is drawn whole,
// to its radius, and neither marked clipped nor said to be smaller than an
// aperture the ray does not need.
TEST(LensLayoutTest, ASurfaceTheRayPassesWellInsideItsRadiusIsNotClipped) {
  Design d;
  FillLens(d, 2, 1);
  d.CurvatureSamples(1, 0) = 0.05;
  d.CurvatureSamples(2, 0) = -0.05;
  d.DistanceSamples(1, 0) = 0.003;
  d.DistanceSamples(2, 0) = 0.047;
  d.CurvatureSamples(3, 0) = 0.001;
  d.CurvatureSamples(4, 0) = -0.001;
  d.DistanceSamples(3, 0) = 0.0005;
  const LensPicture p = LayOutLens(d, Ray{0, 0.006});
  ASSERT_EQ(p.surfaces.size(), 4u);
  for (const SurfaceOutline& s : p.surfaces) {
    EXPECT_FALSE(s.clipped) << "surface " << s.slot;
    if (s.slot >= 3) {
      EXPECT_DOUBLE_EQ(s.semiAperture, 1) << "surface " << s.slot;
      // The ray passes well inside the radius there.
      EXPECT_LT(std::fabs(p.rays[0].path[static_cast<std::size_t>(s.slot)].y), 0.8) << "surface " << s.slot;
    }
  }
  EXPECT_TRUE(p.notes.empty()) << p.notes.front();
}

TEST(LensLayoutTest, VeryLargeRadiusIsDrawnAlmostFlat) {
  Design d;
  FillLens(d, 1, 1);
  d.CurvatureSamples(2, 0) = 1e30;
  const LensPicture p = LayOutLens(d, Ray{0, 0.001});
  const SurfaceOutline& flat = p.surfaces[1];
  for (Point q : flat.profile) {
    EXPECT_TRUE(std::isfinite(q.x));
    EXPECT_NEAR(q.x, flat.vertex, 1e-12);
  }
  EXPECT_FALSE(flat.clipped);
}

TEST(LensLayoutTest, MediaOtherThanAirAreShadedUpToTheirSurface) {
  Design d;
  FillLens(d, 2, 1);
  EXPECT_TRUE(LayOutLens(d).media.empty());
  d.RefractiveIndex(0, 1) = 1.333; // water before the lens
  d.RefractiveIndex(4, 1) = 1;     // vacuum behind it
  const LensPicture p = LayOutLens(d);
  ASSERT_EQ(p.media.size(), 1u);
  EXPECT_EQ(p.media[0].slot, 0);
  EXPECT_EQ(p.media[0].index, 1.333);
  // From the left edge of the drawing to the first surface and no further.
  double rightmost = -1e300;
  for (Point q : p.media[0].outline) rightmost = std::max(rightmost, q.x);
  EXPECT_DOUBLE_EQ(rightmost, p.surfaces[0].profile.back().x);
  d.RefractiveIndex(4, 1) = 1.6;
  const LensPicture both = LayOutLens(d);
  ASSERT_EQ(both.media.size(), 2u);
  EXPECT_EQ(both.media[1].slot, 4);
}

// Glass of the index of the air around it bends nothing: the system is
// afocal, and the ray runs on parallel to the edge of the drawing.
TEST(LensLayoutTest, AfocalSystemHasNoFocalPointAndSaysSo) {
  Design d;
  FillLens(d, 1, 2);
  for (int w = 1; w <= 2; ++w) d.RefractiveIndex(1, w) = d.RefractiveIndex(0, w);
  const LensPicture p = LayOutLens(d, Ray{0, 0.001});
  ASSERT_EQ(p.rays.size(), 2u);
  for (const TracedRay& r : p.rays) {
    EXPECT_FALSE(r.focus.has_value());
    EXPECT_FALSE(r.crossesAxis);
    EXPECT_DOUBLE_EQ(r.path.back().x, p.frame.right);
    EXPECT_DOUBLE_EQ(r.path.back().y, 1);
  }
  ASSERT_EQ(p.notes.size(), 2u);
  EXPECT_NE(p.notes[0].find("afocal"), std::string::npos);
  EXPECT_NE(p.notes[0].find("500 nm"), std::string::npos);
}

// A cemented doublet typed as two elements spaced 0 is drawn in contact: its
// back focal point lies where the three-surface trace of the cemented lens
// puts it (n'u' = nu - y (n' - n) / r, y' = y + t u'), not where a 1e-6 gap
// would move it (by some 0.002 mm).
TEST(LensLayoutTest, ACementedDoubletIsDrawnInContact) {
  Design d;
  SizeNewDesign(d, 2, 1);
  d.Wavelength(1) = 5.876e-7;
  const long double r[] = {0.06107L, -0.04442L, -0.129L}, t[] = {0.004L, 0.0025L}, n[] = {1, 1.5168L, 1.62L, 1};
  for (int m = 0; m <= 4; ++m) d.RefractiveIndex(m, 1) = m == 1 ? 1.5168 : m == 3 ? 1.62 : 1;
  const Double surfaces[] = {0.06107, -0.04442, -0.04442, -0.129};
  for (int s = 0; s < 4; ++s) d.CurvatureSamples(s + 1, 0) = surfaces[s];
  d.DistanceSamples(1, 0) = 0.004;
  d.DistanceSamples(3, 0) = 0.0025;
  long double y = 1, u = 0;
  for (int s = 0; s < 3; ++s) {
    u = (n[s] * u - y * (n[s + 1] - n[s]) / r[s]) / n[s + 1];
    if (s < 2) y += t[s] * u;
  }
  const long double focus = (0.0065L - y / u) * 1000; // mm from the first vertex
  const LensPicture p = LayOutLens(d);
  ASSERT_TRUE(p.rays.front().focus.has_value()) << "the back focal point is drawn";
  EXPECT_NEAR(*p.rays.front().focus, static_cast<double>(focus), 1e-9);
}

TEST(LensLayoutTest, ZeroSurfaceValueIsTheEvaluationsError) {
  Design d;
  FillLens(d, 1, 1);
  d.CurvatureSamples(2, 0) = 0;
  try {
    LayOutLens(d, Ray{0, 0.001});
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Message(), "Division by zero");
  }
}

// A thickness near the largest DOUBLE is beyond a drawing's scale in mm: the
// user's error saying so, whether the ray is typed or chosen.
TEST(LensLayoutTest, LengthsBeyondTheScaleOfADrawingAreRefusedInWords) {
  Design d;
  FillLens(d, 1, 1);
  d.DistanceSamples(1, 0) = 1e306;
  for (const bool choose : {false, true}) {
    try {
      choose ? LayOutLens(d) : LayOutLens(d, Ray{0, 0.001});
      ADD_FAILURE() << "no error";
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("the drawing cannot be scaled", 0), 0u) << e.what();
    }
  }
}

// The drawing reaches along the axis to every back focal point near the
// lens, before it (a diverging lens) or behind it, and leaves off one so far
// that the lens would shrink to nothing beside it.
TEST(LensLayoutTest, FrameReachesNearFocalPointsAndLeavesFarOnesOff) {
  struct Case {
    const char* name;
    Double front, back; // surface values, metres
    bool onDrawing;
  } cases[] = {
      {"converging, focus behind the lens", 0.11, -0.105, true},
      {"diverging, focus before the lens", -0.11, 0.105, true},
      {"weak, focus some 100 m behind", 100, -100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Design d;
    FillLens(d, 1, 1);
    d.CurvatureSamples(1, 0) = c.front;
    d.CurvatureSamples(2, 0) = c.back;
    const LensPicture p = LayOutLens(d);
    const TracedRay& r = p.rays.at(0);
    ASSERT_EQ(r.focus.has_value(), c.onDrawing);
    if (c.onDrawing) {
      EXPECT_TRUE(p.frame.Holds({*r.focus, 0})) << *r.focus;
      EXPECT_EQ(*r.focus < 0, c.front < 0);
      EXPECT_TRUE(p.notes.empty());
    } else {
      EXPECT_FALSE(r.crossesAxis);
      EXPECT_LT(p.frame.right, 1000); // mm: the lens keeps its scale
      ASSERT_EQ(p.notes.size(), 1u);
      EXPECT_NE(p.notes[0].find("off the drawing"), std::string::npos) << p.notes[0];
    }
  }
}

// A ray high on a steep surface of a thin element would meet the back
// surface before the front one: it is drawn at the vertex planes instead,
// never running backwards.
TEST(LensLayoutTest, RayThatWouldRunBackwardsIsDrawnAtTheVertexPlanes) {
  Design d;
  FillLens(d, 1, 1);
  d.CurvatureSamples(1, 0) = 0.005; // its sag at 4 mm is 2 mm
  d.CurvatureSamples(2, 0) = 1e30;
  d.DistanceSamples(1, 0) = 0.001;
  const LensPicture p = LayOutLens(d, Ray{0, 0.004});
  const Polyline& path = p.rays.at(0).path;
  ASSERT_EQ(path.size(), 4u);
  EXPECT_DOUBLE_EQ(path[1].x, 0);
  EXPECT_DOUBLE_EQ(path[2].x, 1);
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_LE(path[i - 1].x, path[i].x) << i;
}

TEST(LensLayoutTest, ScaleBarIsARoundLengthOfAboutAFifthOfTheDrawing) {
  Design d;
  FillLens(d, 1, 1);
  const LensPicture p = LayOutLens(d);
  const double mantissa = p.scaleBar / std::pow(10.0, std::floor(std::log10(p.scaleBar)));
  EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
      << p.scaleBar;
  EXPECT_GT(p.scaleBar, p.frame.Width() / 12);
  EXPECT_LT(p.scaleBar, p.frame.Width() / 2);
}

} // namespace
} // namespace vitraro

namespace vitraro {
namespace {

// Designs the evaluation takes but no lens maker would: every point of the
// drawing still finite and on it.
TEST(LensLayoutTest, ImpossibleDesignsStillGiveADrawing) {
  struct Case {
    const char* name;
    std::function<void(Design&)> change;
  } cases[] = {
      // An input medium of index 0 gives the ray no direction there (the
      // evaluation uses such an index unchanged).
      {"input index 0", [](Design& d) { d.RefractiveIndex(0, 1) = 0; }},
      {"output index 0", [](Design& d) { d.RefractiveIndex(4, 1) = 0; }},
      // A negative spacing puts the second element before the first.
      {"negative spacing", [](Design& d) { d.DistanceSamples(2, 0) = -0.05; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Design d;
    testing::FillLens(d, 2, 1);
    c.change(d);
    const LensPicture p = LayOutLens(d, Ray{0.01, 0.001});
    EXPECT_GT(p.frame.Width(), 0);
    for (const SurfaceOutline& s : p.surfaces) {
      EXPECT_GE(s.vertex, p.frame.left);
      EXPECT_LE(s.vertex, p.frame.right);
    }
    for (Point q : p.rays.at(0).path) {
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
      EXPECT_TRUE(p.frame.Holds(q)) << q.x << "," << q.y;
    }
  }
}

} // namespace
} // namespace vitraro
