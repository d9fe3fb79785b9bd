#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>
#include <string>

#include "commands/command_support.h"
#include "support/scratch.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;
using testing::ScratchDirectory;
using testing::WriteFile;

// A plano-convex lens of index 1.5 in air, flat side first, 5 mm thick, its
// back surface of radius -50 mm with the conic and semi-diameter given; the
// stop on the flat face, an entrance pupil of 20 mm, one wavelength.
std::string PlanoConvex(double radiusMm, double conic, const std::string& semiDiameter = "",
                        const std::string& wavelengths = "[587.6]", const std::string& glass = "1.5") {
  std::ostringstream s;
  s.precision(17);
  s << R"({"units": "mm", "wavelengths_nm": )" << wavelengths
    << R"(, "input": 1, "stop": {"surface": 1}, "aperture": {"epd": 20},
  "surfaces": [{"radius": "flat", "thickness": 5, "medium": )"
    << glass << R"(},
               {"radius": )"
    << radiusMm << R"(, "medium": 1, "conic": )" << conic << semiDiameter << "}]}";
  return s.str();
}

class SpotCommandTest : public ::testing::Test {
protected:
  json Spot(const std::string& lensText, std::vector<std::string> more = {}) {
    const std::string path = dir / "lens.json";
    WriteFile(path, lensText);
    std::vector<std::string> args = {"spot", path, "--json"};
    args.insert(args.end(), more.begin(), more.end());
    const testing::Outcome o = RunCommand(args);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.status == 0 ? json::parse(o.out) : json();
  }
  ScratchDirectory dir;
};

// The hyperboloid of k = -n^2 takes the parallel beam in the glass to one
// point in the air, the paraxial focus R / (1 - n) = 100 mm behind it: the
// spot is nothing but rounding, and the best plane is that focus.
TEST_F(SpotCommandTest, AberrationFreeHyperboloidMakesAPoint) {
  for (const char* focus : {"paraxial", "best"}) {
    const json j = Spot(PlanoConvex(-50, -2.25), {"--focus", focus});
    ASSERT_FALSE(j.is_null());
    EXPECT_NEAR(j["image_plane"]["distance"].get<double>(), 0.1, 1e-12) << focus;
    const json& w = j["fields"][0]["wavelengths"][0];
    EXPECT_EQ(w["rays"], 127);
    EXPECT_LT(w["rms_radius"].get<double>(), 1e-12) << focus;
    EXPECT_LT(w["geo_radius"].get<double>(), 1e-12) << focus;
    EXPECT_LT(j["fields"][0]["polychromatic"]["rms_radius"].get<double>(), 1e-12) << focus;
  }
}

// The sphere of radius R = -50 mm met by the parallel beam in the glass at
// height h: sin I = h / |R|, sin I' = n sin I, the ray leaves at the sag
// R + sqrt(R^2 - h^2) with the slope tan(I - I') and crosses the paraxial
// image plane, R / (1 - n) behind the vertex, at y(h). The hexapolar rings
// are symmetric about the axis: the centroid is on it and the RMS squared
// is the mean of y^2 over the rays, 6k rays at the k-th ring's radius.
// So the on-axis RMS of the hexapolar rings through the plano-convex lens of
// index n onto the plane `image` behind its back vertex; the largest ray
// height there in geo.
double PlanoConvexRms(double n, double image, double* geo = nullptr) {
  const double R = -0.05, pupil = 0.01;
  const auto y = [&](double h) {
    const double i = std::asin(h / std::fabs(R)), ii = std::asin(n * std::sin(i));
    const double sag = R + std::sqrt(R * R - h * h);
    return h + (image - sag) * std::tan(i - ii);
  };
  double sum = 0, largest = 0;
  for (int k = 1; k <= 6; ++k) {
    const double yk = y(pupil * k / 6);
    sum += 6 * k * yk * yk;
    largest = std::max(largest, std::fabs(yk));
  }
  if (geo) *geo = largest;
  return std::sqrt(sum / 127);
}

// Two wavelengths, indices 1.5 and 1.52, on the plane of the first's
// paraxial image: each wavelength's spot by the closed form, the
// polychromatic RMS squared the mean of theirs (both centroids on the axis,
// each wavelength weighted equally).
TEST_F(SpotCommandTest, PolychromaticRmsWeighsTheWavelengthsEqually) {
  const double image = 0.1;
  const double first = PlanoConvexRms(1.5, image), second = PlanoConvexRms(1.52, image);
  const json j = Spot(PlanoConvex(-50, 0, "", "[587.6, 486.1]", "[1.5, 1.52]"));
  ASSERT_FALSE(j.is_null());
  const json& f = j["fields"][0];
  EXPECT_NEAR(f["wavelengths"][0]["rms_radius"].get<double>(), first, 1e-9 * first);
  EXPECT_NEAR(f["wavelengths"][1]["rms_radius"].get<double>(), second, 1e-9 * second);
  const double poly = std::sqrt((first * first + second * second) / 2);
  EXPECT_NEAR(f["polychromatic"]["rms_radius"].get<double>(), poly, 1e-9 * poly);
  EXPECT_GT(std::fabs(second - first), 0.1 * first); // the colours differ indeed
}

// The spherical lens at its paraxial image against that closed form.
TEST_F(SpotCommandTest, SphericalPlanoConvexMatchesSnellAtASphere) {
  const double n = 1.5, R = -0.05, image = R / (1 - n);
  double largest = 0;
  const double rms = PlanoConvexRms(n, image, &largest);
  const json j = Spot(PlanoConvex(-50, 0));
  ASSERT_FALSE(j.is_null());
  EXPECT_NEAR(j["image_plane"]["distance"].get<double>(), image, 1e-15);
  const json& w = j["fields"][0]["wavelengths"][0];
  EXPECT_NEAR(w["rms_radius"].get<double>(), rms, 1e-9 * rms);
  EXPECT_NEAR(w["rms_radius_chief"].get<double>(), rms, 1e-9 * rms);
  EXPECT_NEAR(w["geo_radius"].get<double>(), largest, 1e-9 * largest);
  EXPECT_LT(std::hypot(w["centroid"]["x"].get<double>(), w["centroid"]["y"].get<double>()), 1e-15);
  EXPECT_GT(rms, 1e-5); // a real spot, tens of micrometres, not rounding
}

// The rays stopped: a semi-diameter of 8 mm on the back surface vignettes
// the rings at 8.3 and 10 mm (30 + 36 rays); a back surface of radius 8 mm
// totally reflects the ring at 6.7 mm (1.5 x 6.7 / 8 > 1) and is missed by
// the two beyond it, 24 + 30 + 36 rays failed; neither refuses the spot.
TEST_F(SpotCommandTest, CountsVignettedAndFailedRays) {
  const json v = Spot(PlanoConvex(-50, 0, R"(, "semi_diameter": 8)"));
  ASSERT_FALSE(v.is_null());
  EXPECT_EQ(v["fields"][0]["wavelengths"][0]["vignetted"], 66);
  EXPECT_EQ(v["fields"][0]["wavelengths"][0]["failed"], 0);
  const json f = Spot(PlanoConvex(-8, 0));
  ASSERT_FALSE(f.is_null());
  EXPECT_EQ(f["fields"][0]["wavelengths"][0]["vignetted"], 0);
  EXPECT_EQ(f["fields"][0]["wavelengths"][0]["failed"], 90);
  EXPECT_EQ(f["fields"][0]["wavelengths"][0]["rays"], 127);
}

// A double Gauss with its fields: every key of the JSON, and the same
// figures to the last digit whether one thread or eight trace the rays.
TEST_F(SpotCommandTest, SameDigitsForAnyThreadCount) {
  const std::string lens = std::string(VITRARO_TEST_DATA) + "/data/lenses/double_gauss_f2.json";
  const testing::Outcome one = RunCommand({"spot", lens, "--json", "--fields", "0,0.7,1", "--rings", "12", "--threads", "1"});
  const testing::Outcome eight = RunCommand({"spot", lens, "--json", "--fields", "0,0.7,1", "--rings", "12", "--threads", "8"});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(eight.status, 0) << eight.err;
  EXPECT_EQ(one.out, eight.out);
  const json j = json::parse(one.out);
  const auto keys = [](const json& o) {
    std::set<std::string> k;
    for (auto it = o.begin(); it != o.end(); ++it) k.insert(it.key());
    return k;
  };
  using Keys = std::set<std::string>;
  EXPECT_EQ(keys(j), (Keys{"image_plane", "fields", "airy_radius"}));
  EXPECT_EQ(keys(j["image_plane"]), (Keys{"distance", "focus"}));
  ASSERT_GE(j["fields"].size(), 2u);
  const json& edge = j["fields"].back();
  EXPECT_EQ(keys(edge), (Keys{"field", "chief_ray", "wavelengths", "polychromatic"}));
  EXPECT_EQ(keys(edge["polychromatic"]), (Keys{"rms_radius", "centroid"}));
  EXPECT_EQ(keys(edge["wavelengths"][0]), (Keys{"wavelength_m", "rays", "vignetted", "failed", "centroid",
                                                "rms_radius", "rms_radius_chief", "geo_radius"}));
  EXPECT_GT(edge["chief_ray"]["y"].get<double>(), 0); // fields along +y
  // The text fits 80 columns.
  for (const char* focus : {"paraxial", "best", "-61.5mm"}) {
    const testing::Outcome text = RunCommand({"spot", lens, "--threads", "2", "--focus", focus});
    ASSERT_EQ(text.status, 0) << text.err;
    std::istringstream lines(text.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
}

// The picture: a dot for each of the 127 - 66 rays that reach the image and
// the Airy disc's circle.
TEST_F(SpotCommandTest, PictureHasADotForEveryRayImaged) {
  const std::string path = dir / "lens.json", svg = dir / "spot.svg";
  WriteFile(path, PlanoConvex(-50, 0, R"(, "semi_diameter": 8)"));
  const testing::Outcome o = RunCommand({"spot", path, "-o", svg});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string text = testing::ReadFile(svg);
  std::size_t circles = 0;
  for (std::size_t at = text.find("<circle"); at != std::string::npos; at = text.find("<circle", at + 1)) ++circles;
  EXPECT_EQ(circles, 61u + 1u);
  EXPECT_NE(text.find("</svg>"), std::string::npos);
}

// A chief ray outside a semi-diameter: at 30 degrees it meets the back
// surface 5 tan(asin(0.5 / 1.5)) = 1.77 mm from the axis, beyond 1.2 mm. The
// spot is still given, from the axis, with no RMS about the chief ray.
TEST_F(SpotCommandTest, AChiefRayVignettedLeavesTheSpotFromTheAxis) {
  const json j = Spot(R"({"units": "mm", "wavelengths_nm": [587.6], "input": 1, "stop": {"surface": 1},
    "aperture": {"epd": 2}, "fields": {"angles_deg": [0, 30]},
    "surfaces": [{"radius": "flat", "thickness": 5, "medium": 1.5},
                 {"radius": -50, "medium": 1, "semi_diameter": 1.2}]})");
  ASSERT_FALSE(j.is_null());
  EXPECT_FALSE(j["fields"][0]["chief_ray"].is_null());
  const json& edge = j["fields"][1];
  EXPECT_TRUE(edge["chief_ray"].is_null());
  const json& w = edge["wavelengths"][0];
  EXPECT_TRUE(w["rms_radius_chief"].is_null());
  EXPECT_GT(w["vignetted"].get<int>(), 0);
  EXPECT_LT(w["vignetted"].get<int>(), 127);
  // From the axis the centroid lies near f tan 30 degrees, 57.7 mm.
  EXPECT_NEAR(w["centroid"]["y"].get<double>(), 0.1 * std::tan(std::numbers::pi / 6), 2e-3);
}

TEST_F(SpotCommandTest, RefusesWhatItCannotTrace) {
  const std::string path = dir / "lens.json";
  WriteFile(path, PlanoConvex(-50, 0));
  // A fraction of a field the lens does not have; two pupil patterns.
  EXPECT_NE(RunCommand({"spot", path, "--fields", "0,1"}).status, 0);
  EXPECT_NE(RunCommand({"spot", path, "--rings", "3", "--grid", "5"}).status, 0);
  EXPECT_NE(RunCommand({"spot", path, "--focus", "nowhere"}).status, 0);
}

} // namespace
} // namespace vitraro
