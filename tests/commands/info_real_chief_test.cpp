// info's real chief ray against closed forms: a sphere from air into glass
// with the stop at its vertex, whose chief ray refracts there by Snell's law
// (distortion n tan θ' / tan θ − 1, sin θ' = sin θ / n), and with the stop at
// its centre of curvature, whose chief ray meets the sphere along its normal
// and runs on undeviated (no distortion at any field).
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/command_support.h"
#include "support/scratch.h"

namespace vitraro {
namespace {

using nlohmann::json;

// A sphere of radius 50 mm from air into glass of index 1.5 (the glass
// also behind the flat back, 200 mm on), the stop `stop` mm behind the
// vertex, a field of 20 degrees.
std::string Sphere(double stop) {
  return R"({"units": "mm", "wavelengths_nm": [587.6], "input": 1, "aperture": {"epd": 4},)"
         R"( "stop": {"surface": 1, "offset": )" +
         std::to_string(stop) +
         R"(}, "fields": {"angles_deg": [20]}, "surfaces": [)"
         R"({"radius": 50, "thickness": 200, "medium": 1.5}, {"radius": "flat", "medium": 1.5}]})";
}

TEST(InfoRealChiefRay, DistortionOfASphereByItsStopAsWorkedByHand) {
  testing::ScratchDirectory dir;
  const double n = 1.5, theta = 20 * std::acos(-1.0) / 180;
  const double image = 0.15; // n R / (n - 1) behind the vertex
  struct Case {
    const char* name;
    double stop;
    double height; // of the real chief ray on the paraxial image plane, metres
    double distortion;
  };
  const double refracted = std::asin(std::sin(theta) / n);
  const Case cases[] = {
      {"stop at the vertex", 0, image * std::tan(refracted), (n * std::tan(refracted) / std::tan(theta) - 1) * 100},
      {"stop at the centre", 50, (image - 0.05) * std::tan(theta), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "sphere.json";
    testing::WriteFile(path, Sphere(c.stop));
    const testing::Outcome o = testing::RunCommand({"info", path, "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    const json j = json::parse(o.out);
    ASSERT_TRUE(j["real_chief_ray"].is_object()) << o.out;
    EXPECT_NEAR(j["real_chief_ray"]["image_height"].get<double>(), c.height, 1e-15);
    EXPECT_NEAR(j["real_chief_ray"]["distortion_percent"].get<double>(), c.distortion, 1e-11);
    const testing::Outcome text = testing::RunCommand({"info", path});
    EXPECT_NE(text.out.find("Distortion"), std::string::npos) << text.out;
  }
  // Without a field there is no chief ray to trace.
  std::string fieldless = Sphere(0);
  fieldless.erase(fieldless.find(R"( "fields")"), std::string(R"( "fields": {"angles_deg": [20]},)").size());
  const std::string path = dir / "fieldless.json";
  testing::WriteFile(path, fieldless);
  const testing::Outcome o = testing::RunCommand({"info", path, "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(json::parse(o.out)["real_chief_ray"].is_null());
  EXPECT_EQ(testing::RunCommand({"info", path}).out.find("Distortion"), std::string::npos);
}

TEST(InfoRealChiefRay, ALensTelecentricInObjectSpaceListsNone) {
  // A plano-convex lens of focal length 100 mm with the stop at its back
  // focal point: the entrance pupil lies at infinity, where no real ray can
  // be aimed; info lists the rest all the same.
  testing::ScratchDirectory dir;
  const std::string path = dir / "telecentric.json";
  testing::WriteFile(path, R"({"units": "mm", "wavelengths_nm": [587.6], "input": 1, "surfaces": [)"
                           R"({"radius": "flat", "thickness": 5, "medium": 1.5}, {"radius": -50, "medium": 1}]})");
  const std::vector<std::string> options = {"--stop", "2+100", "--stop-diameter", "5", "--object-distance", "-300",
                                            "--field-height", "10"};
  std::vector<std::string> text = {"info", path};
  text.insert(text.end(), options.begin(), options.end());
  const testing::Outcome o = testing::RunCommand(text);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("No real chief ray: the entrance pupil lies at infinity"), std::string::npos) << o.out;
  text.push_back("--json");
  const testing::Outcome j = testing::RunCommand(text);
  ASSERT_EQ(j.status, 0) << j.err;
  EXPECT_TRUE(json::parse(j.out)["real_chief_ray"].is_null());
}

} // namespace
} // namespace vitraro
