// The fan command on a published double Gauss lens: the JSON's layout, the
// fields as fractions of the full field, the fans' oddness in the pupil
// through a real lens of nine surfaces, a semi-diameter that vignettes rays
// without failing the figure, the image plane moved by --focus, the text
// within 80 columns, its picture written, its threads; and aberrations --real beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "commands/command_support.h"
#include "support/scratch.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;

const std::string kDoubleGauss = std::string(VITRARO_TEST_DATA) + "/data/lenses/double_gauss_f2.json";

TEST(FanCommand, JsonHoldsOddFansAtEachFractionOfTheField) {
  const testing::Outcome o = RunCommand({"fan", kDoubleGauss, "--field-angle", "14", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j.at("image_plane").at("focus"), "paraxial");
  const json& fields = j.at("fields");
  ASSERT_EQ(fields.size(), 3u);
  const double angles[] = {0, 0.7 * 14, 14};
  for (std::size_t f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    EXPECT_NEAR(fields[f].at("field").at("angle_deg").get<double>(), angles[f], 1e-12);
    ASSERT_EQ(fields[f].at("wavelengths").size(), 3u);
    for (const json& w : fields[f].at("wavelengths")) {
      const json &t = w.at("tangential"), &s = w.at("sagittal");
      ASSERT_EQ(t.size(), 21u);
      EXPECT_EQ(t[0].at("py"), -1);
      EXPECT_EQ(t[10].at("py"), 0);
      EXPECT_EQ(s[20].at("px"), 1);
      for (std::size_t k = 0; k < 21; ++k) {
        const double ex = s[k].at("ex"), mirror = s[20 - k].at("ex");
        EXPECT_NEAR(ex, -mirror, 1e-15);
        if (f == 0) {
          EXPECT_NEAR(t[k].at("ey").get<double>(), -t[20 - k].at("ey").get<double>(), 1e-15);
        }
      }
      // A fast lens's blur: tens of micrometres at the rim.
      EXPECT_GT(std::abs(s[20].at("ex").get<double>()) + std::abs(t[0].at("ey").get<double>()), 1e-5);
    }
  }
  const json& longitudinal = j.at("longitudinal");
  ASSERT_EQ(longitudinal.size(), 3u);
  EXPECT_EQ(longitudinal[0].at("points").size(), 10u);
}

TEST(FanCommand, ASemiDiameterVignettesRaysWithoutFailingTheFigure) {
  // The biconvex lens of 100 mm, its back face 6 mm across: rays of the
  // 25 mm pupil beyond it stop there and are left out, the rest are shown.
  testing::ScratchDirectory dir;
  const std::string lens = dir / "small.json";
  std::ofstream(lens) << R"({"units": "mm", "wavelengths_nm": [587.5618], "aperture": {"epd": 25},
    "fields": {"angles_deg": [0, 5]},
    "surfaces": [{"radius": 100, "thickness": 6, "medium": 1.5168},
                 {"radius": -100, "medium": 1, "semi_diameter": 3}]})";
  const testing::Outcome o = RunCommand({"fan", lens, "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  ASSERT_EQ(j.at("fields").size(), 2u); // the file's fields
  EXPECT_EQ(j.at("fields")[1].at("fraction"), 1);
  const json& w = j.at("fields")[0].at("wavelengths")[0];
  EXPECT_GT(w.at("vignetted").get<long>(), 0);
  EXPECT_EQ(w.at("failed"), 0);
  EXPECT_TRUE(w.at("tangential")[0].at("ey").is_null());
  EXPECT_FALSE(w.at("tangential")[10].at("ey").is_null());
  // The picture of the same fans: written, not the text.
  const std::string picture = dir / "fans.svg";
  const testing::Outcome svg = RunCommand({"fan", lens, "-o", picture});
  ASSERT_EQ(svg.status, 0) << svg.err;
  const std::string written = testing::ReadFile(picture);
  EXPECT_NE(written.find("<svg"), std::string::npos);
  EXPECT_NE(written.find("</svg>"), std::string::npos);
  EXPECT_EQ(svg.out.find("Tangential"), std::string::npos);
}

TEST(FanCommand, TextFitsTheTerminalAndFocusMovesThePlane) {
  const testing::Outcome text = RunCommand({"fan", kDoubleGauss, "--field-angle", "14", "--focus", "61mm"});
  ASSERT_EQ(text.status, 0) << text.err;
  std::istringstream lines(text.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_NE(text.out.find("Image plane 61 mm behind the last vertex\n"), std::string::npos) << text.out;
  const testing::Outcome j = RunCommand({"fan", kDoubleGauss, "--focus", "61", "--json", "--points", "5"});
  ASSERT_EQ(j.status, 0) << j.err;
  const json all = json::parse(j.out);
  EXPECT_DOUBLE_EQ(all.at("image_plane").at("distance").get<double>(), 0.061);
  EXPECT_EQ(all.at("image_plane").at("focus"), "given");
  EXPECT_EQ(all.at("fields")[0].at("wavelengths")[0].at("sagittal").size(), 5u);
}

TEST(FanCommand, TheThreadsShareTheRaysWithoutChangingADigit) {
  const std::vector<std::string> base = {"fan", kDoubleGauss, "--field-angle", "14", "--fields", "0,0.5,0.7,1",
                                         "--json"};
  std::vector<std::string> one = base, eight = base;
  one.insert(one.end(), {"--threads", "1"});
  eight.insert(eight.end(), {"--threads", "8"});
  const testing::Outcome a = RunCommand(one), b = RunCommand(eight);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(json::parse(a.out).at("fields").size(), 4u);
}

TEST(FanCommand, RefusesWhatCannotMakeAFan) {
  struct Case {
    std::vector<std::string> arguments;
    const char* named;
  };
  const Case cases[] = {{{"--points", "4"}, "--points"},
                        {{"--fields", "0.5"}, "--fields"},
                        {{"--fields", "0,1.5", "--field-angle", "5"}, "--fields"},
                        {{"--focus", "near"}, "--focus"}};
  // A lens with an aperture and no field of its own.
  testing::ScratchDirectory dir;
  const std::string lens = dir / "no_field.json";
  std::ofstream(lens) << R"({"units": "mm", "wavelengths_nm": [587.5618], "aperture": {"epd": 10},
    "surfaces": [{"radius": 100, "thickness": 6, "medium": 1.5168}, {"radius": -100, "medium": 1}]})";
  for (const Case& c : cases) {
    std::vector<std::string> args = {"fan", lens};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.named);
    const testing::Outcome o = RunCommand(args);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
  }
}

TEST(AberrationsReal, SetsTheRealEdgeAberrationsBesideTheThirdOrder) {
  const testing::Outcome o = RunCommand({"aberrations", kDoubleGauss, "--field-angle", "14", "--real", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  const json& real = j.at("real");
  for (const char* key : {"spherical", "tangential_coma", "distortion"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(real.at(key).at("real").is_number());
    // The third order beside it is the transverse total the JSON lists.
    EXPECT_EQ(real.at(key).at("third_order"), j.at("transverse").at(key));
  }
  // The real marginal ray agrees with the fan's rim ray on the axis.
  const testing::Outcome fan = RunCommand({"fan", kDoubleGauss, "--fields", "0", "--json", "--points", "3"});
  ASSERT_EQ(fan.status, 0) << fan.err;
  const json rim = json::parse(fan.out).at("fields")[0].at("wavelengths")[0].at("tangential")[2];
  EXPECT_EQ(real.at("spherical").at("real"), rim.at("ey"));
  // Without --real the JSON has no such key, as before.
  const testing::Outcome plain = RunCommand({"aberrations", kDoubleGauss, "--json"});
  EXPECT_FALSE(json::parse(plain.out).contains("real"));
}

} // namespace
} // namespace vitraro
