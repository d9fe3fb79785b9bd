// vitraro trace: one real ray of a lens as its file gives it (conics and
// semi-diameters from the prescription), against closed forms: the
// hyperboloid behind a flat that images a parallel beam without aberration,
// the paraxial image height of a small field; its listing within 80 columns;
// its refusals, of input that cannot be (exit 2) and of a lens that fails
// the ray (exit 1), each naming what it is about.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "commands/command_support.h"
#include "support/scratch.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;
using testing::ScratchDirectory;

// A plano-convex lens of index 1.5 in air, flat side first: its back of
// radius -50 mm, of the conic and semi-diameter given; the stop on its
// front, the entrance pupil of diameter 40 mm, a field of 5 degrees.
std::string PlanoConvex(double conic, const std::string& semiDiameter = "") {
  std::ostringstream text;
  text << R"({"units": "mm", "wavelengths_nm": [587.6], "input": 1, "aperture": {"epd": 40},)"
       << R"( "fields": {"angles_deg": [5]}, "surfaces": [)"
       << R"({"radius": "flat", "thickness": 5, "medium": 1.5},)"
       << R"({"radius": -50, "medium": 1, "conic": )" << conic
       << (semiDiameter.empty() ? "" : ", \"semi_diameter\": " + semiDiameter) << "}]}";
  return text.str();
}

class TraceCommandTest : public ::testing::Test {
protected:
  std::string Lens(const std::string& name, const std::string& text) {
    std::string path = dir / name;
    testing::WriteFile(path, text);
    return path;
  }
  ScratchDirectory dir;
};

TEST_F(TraceCommandTest, HyperboloidBehindAFlatImagesTheAxialBeamAtItsFocus) {
  // k = -n²: every axial ray meets the focus |R| / (n - 1) = 100 mm behind
  // the back vertex; the sphere (k = 0) does not.
  const std::string perfect = Lens("perfect.json", PlanoConvex(-2.25)), sphere = Lens("sphere.json", PlanoConvex(0));
  for (const char* pupil : {"0,1", "0.6,-0.8", "0,0.3"}) {
    SCOPED_TRACE(pupil);
    const testing::Outcome o = RunCommand({"trace", perfect, "--field", "0", "--pupil", pupil, "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    const json j = json::parse(o.out);
    EXPECT_NEAR(j["image_plane"]["distance"].get<double>(), 0.1, 1e-15);
    EXPECT_EQ(j["image_plane"]["focus"], "paraxial");
    EXPECT_EQ(j["fate"], "imaged");
    EXPECT_NEAR(j["image"]["x"].get<double>(), 0, 1e-16);
    EXPECT_NEAR(j["image"]["y"].get<double>(), 0, 1e-16);
    EXPECT_NEAR(j["transverse_aberration"]["ey"].get<double>(), 0, 1e-16);
    ASSERT_EQ(j["surfaces"].size(), 2u);
    // The flat front refracts the axial ray not at all.
    EXPECT_EQ(j["surfaces"][0]["incidence_deg"].get<double>(), 0);
    const testing::Outcome s = RunCommand({"trace", sphere, "--field", "0", "--pupil", pupil, "--json"});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_GT(std::fabs(json::parse(s.out)["transverse_aberration"]["ey"].get<double>()), 1e-7);
  }
  // --focus moves the plane: the ray at the pupil's top, 10 mm behind the
  // focus, lies below the axis by the slope it converges at.
  const testing::Outcome o = RunCommand({"trace", perfect, "--field", "0", "--focus", "110", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j["image_plane"]["focus"], "given");
  const double M = j["surfaces"][1]["M"].get<double>(), N = j["surfaces"][1]["N"].get<double>();
  EXPECT_NEAR(j["image"]["y"].get<double>(), 0.01 * M / N, 1e-15);
}

TEST_F(TraceCommandTest, ChiefRayOfASmallFieldMeetsTheParaxialImageHeight) {
  // A field of 0.01 of 5 degrees: the real chief ray's height departs from
  // the paraxial f tan(0.05 deg) by the distortion, of the third order in
  // the field; its paraxial value is listed beside it.
  const std::string lens = Lens("lens.json", PlanoConvex(-2.25));
  const testing::Outcome o = RunCommand({"trace", lens, "--field", "0.01", "--pupil", "0,0", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  const double paraxial = 0.1 * std::tan(0.05 * std::acos(-1.0) / 180);
  EXPECT_NEAR(j["paraxial"]["chief_y"].get<double>(), paraxial, 1e-12);
  EXPECT_NEAR(j["chief_ray"]["y"].get<double>() / paraxial, 1, 1e-5);
  EXPECT_NEAR(j["transverse_aberration"]["ey"].get<double>(), 0, 1e-18);
  EXPECT_DOUBLE_EQ(j["field"]["angle_deg"].get<double>(), 0.05);
}

TEST_F(TraceCommandTest, RayOfAFiniteObjectLeavesTheObjectPoint) {
  // The object 300 mm in front, 10 mm high; half the field, the pupil's
  // right edge: the ray starts at the object point (0, 5 mm) and passes the
  // entrance pupil, at the stop on the flat front, at (20 mm, 0).
  const std::string lens = Lens("lens.json", PlanoConvex(0));
  const testing::Outcome o = RunCommand({"trace", lens, "--object-distance", "-300", "--field-height", "10",
                                         "--field", "0.5", "--pupil", "1,0", "--units", "mm", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  EXPECT_DOUBLE_EQ(j["start"]["z"].get<double>(), -0.3);
  EXPECT_DOUBLE_EQ(j["start"]["y"].get<double>(), 0.005);
  EXPECT_DOUBLE_EQ(j["field"]["height"].get<double>(), 0.005);
  const double dz = 0.3, dx = 0.02, dy = -0.005, length = std::sqrt(dx * dx + dy * dy + dz * dz);
  EXPECT_NEAR(j["start"]["L"].get<double>(), dx / length, 1e-15);
  EXPECT_NEAR(j["start"]["M"].get<double>(), dy / length, 1e-15);
  EXPECT_NEAR(j["surfaces"][0]["x"].get<double>(), 0.02, 1e-15);
  EXPECT_NEAR(j["surfaces"][0]["y"].get<double>(), 0, 1e-15);
}

TEST_F(TraceCommandTest, ListingFitsEightyColumnsInTheReportUnit) {
  const std::string lens = Lens("lens.json", PlanoConvex(-2.25));
  for (const char* units : {"mm", "m"}) {
    SCOPED_TRACE(units);
    const testing::Outcome o = RunCommand({"trace", lens, "--pupil", "0.5,0.5", "--units", units});
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GT(count, 10);
    EXPECT_NE(o.out.find("Transverse aberration"), std::string::npos);
    EXPECT_NE(o.out.find(std::string("Image plane ") + (units[0] == 'm' && units[1] == 'm' ? "100 mm" : "0.1 m")),
              std::string::npos)
        << o.out;
  }
}

TEST_F(TraceCommandTest, RefusesWhatCannotBeAndNamesTheSurfaceARayFailsAt) {
  const std::string lens = Lens("lens.json", PlanoConvex(0));
  const std::string bare = Lens("bare.json", R"({"units": "mm", "wavelengths_nm": [587.6], "input": 1,)"
                                             R"( "surfaces": [{"radius": 50, "thickness": 5, "medium": 1.5},)"
                                             R"( {"radius": "flat", "medium": 1}]})");
  // A sphere of radius 50 mm behind the flat: beyond the critical angle of
  // 41.8 degrees at heights above 33.3 mm, missed above 50 mm.
  const std::string wide = Lens("wide.json", PlanoConvex(0));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"a pupil point outside the disc", {"trace", lens, "--pupil", "0.8,0.8"}, 2, "--pupil"},
      {"a pupil of one number", {"trace", lens, "--pupil", "1"}, 2, "--pupil"},
      {"a field beyond 90 degrees", {"trace", lens, "--field", "20"}, 2, "90"},
      {"no aperture", {"trace", bare}, 2, "--epd"},
      {"no field", {"trace", bare, "--epd", "10mm"}, 2, "--field-angle"},
      {"totally reflected", {"trace", wide, "--epd", "80mm", "--field", "0"}, 1,
       "the ray (field 0, pupil 0,1) is totally reflected at surface 2"},
      {"missed", {"trace", wide, "--epd", "104mm", "--field", "0"}, 1, "the ray (field 0, pupil 0,1) misses surface 2"},
      {"a conic with no real sag at its semi-diameter",
       {"trace", Lens("ellipsoid.json", PlanoConvex(3, "30")), "--field", "0"}, 1, "surface 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::Outcome o = RunCommand(c.arguments);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
  }
  // A ray outside a semi-diameter is vignetted there: listed up to that
  // surface, no failure.
  const testing::Outcome o =
      RunCommand({"trace", Lens("small.json", PlanoConvex(0, "15")), "--field", "0", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j["fate"], "vignetted");
  EXPECT_EQ(j["vignetted_at"], 2);
  EXPECT_TRUE(j["image"].is_null());
}

// spot and fan refuse the lens trace refuses for its shapes, naming the
// surface, rather than counting every ray beyond the real sag as failed.
TEST_F(TraceCommandTest, SpotAndFanRefuseAConicWithNoRealSagAtItsSemiDiameter) {
  const std::string ellipsoid = Lens("ellipsoid.json", PlanoConvex(3, "30"));
  for (const char* command : {"spot", "fan"}) {
    SCOPED_TRACE(command);
    const testing::Outcome o = RunCommand({command, ellipsoid, "--fields", "0"});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("surface 2"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
  }
}

} // namespace
} // namespace vitraro
