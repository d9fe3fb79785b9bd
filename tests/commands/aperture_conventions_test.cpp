// The conventions of the aperture: the numerical aperture n sin(arctan u)
// beside the paraxial slope u, the f-number's least value 0.5 / n, the
// Lagrange invariant's sign, the primary wavelength a lens file states, and
// the refusals and warnings of input that cannot be or is likely a slip of
// the unit.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/command_support.h"
#include "model/flat.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;

const std::string kTestData = VITRARO_TEST_DATA;

// The text with its wrapped lines joined again: a line end and the two
// blanks of its indent as one blank.
std::string Unwrapped(std::string text) {
  for (std::size_t at; (at = text.find("\n  ")) != std::string::npos;) text.replace(at, 3, " ");
  return text;
}

class ApertureConventionsTest : public ::testing::Test {
protected:
  // A plano-convex lens, R = 50 mm, 2 mm thick, of index 1.5 in air at
  // 550 nm: its EFL is R / (n - 1) = 100 mm. `image` is the index behind it.
  void SetUp() override { Save(1); }
  void Save(Double image) {
    Design d;
    SizeNewDesign(d, 1, 1);
    d.Wavelength(1) = 5.5e-7;
    d.RefractiveIndex(0, 1) = 1;
    d.RefractiveIndex(1, 1) = 1.5;
    d.RefractiveIndex(2, 1) = image;
    d.CurvatureSamples(1, 0) = 0.05;
    d.CurvatureSamples(2, 0) = kFlatRadius;
    d.DistanceSamples(1, 0) = 0.002;
    WriteDesignFile(path, d);
  }
  testing::Outcome Run(const std::string& command, std::vector<std::string> more) {
    more.insert(more.begin(), {command, path});
    return RunCommand(more);
  }

  testing::ScratchDirectory dir;
  std::string path = dir / "design";
};

// Input that cannot be is refused naming it, a usage error (exit 2); at
// the bound itself it is taken. The image medium's index sets the least
// f-number: 0.5 / 1.333 = 0.375 in water, so f/0.4 is taken there.
TEST_F(ApertureConventionsTest, ImpossibleApertureIsAUsageError) {
  const struct {
    Double image;
    std::vector<std::string> options;
    int status;
    const char* message;
  } cases[] = {
      {1, {"--na", "1", "--object-distance", "-0.2"}, 2,
       "vitraro: --na: \"1\" is not below the index of the object's medium, 1 at wavelength 1\n"},
      {1, {"--na", "1.2", "--object-distance", "-0.2"}, 2,
       "vitraro: --na: \"1.2\" is not below the index of the object's medium, 1 at wavelength 1\n"},
      {1, {"--na", ".99", "--object-distance", "-0.2"}, 0, ""},
      {1, {"--fno", ".4"}, 2,
       "vitraro: --fno: \".4\" is below 0.5 / n = 0.5, the least f-number in the image's medium of index 1 at "
       "wavelength 1\n"},
      {1, {"--fno", ".5"}, 0, ""},
      {1.333, {"--fno", ".4"}, 0, ""},
      {1.333, {"--fno", ".3"}, 2,
       "vitraro: --fno: \".3\" is below 0.5 / n = 0.3750937734, the least f-number in the image's medium of "
       "index 1.333 at wavelength 1\n"},
      {1, {"--fno", "4", "--wavelength", "2"}, 2,
       "vitraro: --wavelength: \"2\": the design has one wavelength, numbered from 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    Save(c.image);
    const testing::Outcome o = Run("info", c.options);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_TRUE(o.err.starts_with(c.message)) << o.err;
    if (c.status == 0) {
      EXPECT_EQ(o.err, "");
    }
  }
  // The same of a prescription's own aperture, named as the file's and
  // refused as a lens that fails.
  const std::string fast = dir / "fast.json";
  testing::WriteFile(fast, R"({"units": "mm", "wavelengths_nm": [550], "input": 1, "aperture": {"fno": 0.3},
    "surfaces": [{"radius": 50, "thickness": 2, "medium": 1.5}, {"radius": "flat", "medium": 1}]})");
  const testing::Outcome file = RunCommand({"info", fast});
  EXPECT_EQ(file.status, 1);
  EXPECT_TRUE(file.err.starts_with("vitraro: the file's f-number: \"0.3\" is below 0.5 / n = 0.5, the least "
                                   "f-number in the image's medium of index 1 at wavelength 1\n"))
      << file.err;

  const testing::Outcome drawn = Run("draw", {"--wavelength", "1"});
  EXPECT_EQ(drawn.status, 2);
  EXPECT_TRUE(drawn.err.starts_with("vitraro: --wavelength: the primary wavelength sets the aperture: it is drawn "
                                    "with the stop, aperture and field options\n"))
      << drawn.err;
}

// A diameter at least 100 times the lens's focal length, or one that gives
// an f-number below 0.1, is warned of as solve warns of a target in the
// wrong unit; the value is still used (f/0.004 for 25 m on 100 mm) and the
// command succeeds. Where the number in mm is plausible it is offered.
TEST_F(ApertureConventionsTest, AnImplausibleDiameterIsWarnedOfAndUsed) {
  const std::string far = "and the design's effective focal length at 550 nm is 0.1 m; did you mean ";
  const struct {
    std::vector<std::string> options;
    std::string warning; // unwrapped; "" for none
    double fNumber;
  } cases[] = {
      {{"--epd", "25"}, "vitraro: warning: --epd 25 asks for 25 m, " + far + "--epd 25mm?\n", 0.1 / 25},
      {{"--stop-diameter", "30"}, "vitraro: warning: --stop-diameter 30 asks for 30 m, " + far +
                                      "--stop-diameter 30mm?\n", 0.1 / 30},
      {{"--epd", "2"},
       "vitraro: warning: --epd 2 asks for 2 m, and the design's f-number at 550 nm with it is 0.05; did you mean "
       "--epd 2mm?\n",
       0.05},
      {{"--epd", "25mm"}, "", 4},
      {{"--epd", "0.5"}, "", 0.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    std::vector<std::string> options = c.options;
    options.push_back("--json");
    const testing::Outcome o = Run("info", options);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Unwrapped(o.err), c.warning);
    EXPECT_NEAR(json::parse(o.out).at("wavelengths").at(0).at("f_number").get<double>(), c.fNumber,
                1e-12 * c.fNumber);
    for (const char* command : {"aberrations", "draw"}) {
      options = c.options;
      if (std::string(command) == "draw") options.insert(options.end(), {"-o", dir / "lens.svg"});
      const testing::Outcome other = Run(command, options);
      EXPECT_EQ(other.status, 0) << command << other.err;
      EXPECT_EQ(Unwrapped(other.err), c.warning) << command;
    }
  }
}

// The numerical aperture is n sin(arctan u) of the marginal ray's paraxial
// slope u, the slope listed beside it: the Cooke triplet at f/4 (docs/
// triplet.txt, Sasian's) has the published image-side NA 0.124 where n u'
// is 0.125. --na is n sin(arctan u) too: NA 0.5 in air is a slope of
// tan(30 degrees). The Lagrange invariant is listed as n (ubar y - u ybar),
// the -H of the third-order sums, and aberrations gives the same value.
TEST_F(ApertureConventionsTest, NumericalApertureIsNSinArctanU) {
  const std::string triplet = kTestData + "/../docs/triplet.txt";
  const std::vector<std::string> aperture = {"--stop", "3", "--epd", "12.5mm", "--field-angle", "20"};
  std::vector<std::string> arguments = {"info", triplet, "--json"};
  arguments.insert(arguments.end(), aperture.begin(), aperture.end());
  const json w = json::parse(RunCommand(arguments).out).at("wavelengths").at(0);
  const double slope = w.at("image_marginal_slope").get<double>();
  EXPECT_NEAR(slope, 0.125, 5e-5);
  EXPECT_NEAR(w.at("image_numerical_aperture").get<double>(), 0.124, 5e-4);
  EXPECT_NEAR(w.at("image_numerical_aperture").get<double>(), slope / std::sqrt(1 + slope * slope), 1e-15);
  EXPECT_NEAR(w.at("working_f_number").get<double>(), 1 / (2 * w.at("image_numerical_aperture").get<double>()),
              1e-14);

  arguments = {"aberrations", triplet, "--json"};
  arguments.insert(arguments.end(), aperture.begin(), aperture.end());
  const json sums = json::parse(RunCommand(arguments).out);
  const double invariant = w.at("lagrange_invariant").get<double>();
  EXPECT_GT(invariant, 0) << "n ubar y at the first surface (u = 0 from infinity), the chief ray rising";
  EXPECT_NEAR(sums.at("lagrange_invariant").get<double>(), invariant, 1e-12 * invariant);
  arguments = {"info", triplet};
  arguments.insert(arguments.end(), aperture.begin(), aperture.end());
  const std::string text = RunCommand(arguments).out;
  for (const char* meaning : {"n (ubar y - u ybar) = -H\n", "n' sin(arctan u')\n", "paraxial slope u'"})
    EXPECT_NE(text.find(meaning), std::string::npos) << meaning << text;

  const json relay =
      json::parse(Run("info", {"--na", "0.5", "--object-distance", "-0.3", "--json"}).out).at("wavelengths").at(0);
  EXPECT_NEAR(relay.at("object_marginal_slope").get<double>(), std::tan(std::numbers::pi / 6), 1e-15);
  EXPECT_NEAR(relay.at("object_numerical_aperture").get<double>(), 0.5, 1e-15);
}

// A lens file's primary wavelength (PWAV 2, the d line of F, d, C) is the
// primary of every command: info lists it in full and an f-number's pupil
// is |EFL| / N there; --wavelength overrides it.
TEST_F(ApertureConventionsTest, ALensFilesPrimaryIsTheDefault) {
  const std::string lens = kTestData + "/prescription/lenses/edmund_49_847.zmx";
  for (const auto& [more, primary] : {std::pair{std::vector<std::string>{}, 2},
                                      std::pair{std::vector<std::string>{"--wavelength", "1"}, 1}}) {
    std::vector<std::string> arguments = {"info", lens, "--stop", "1", "--fno", "4", "--json"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const testing::Outcome o = RunCommand(arguments);
    ASSERT_EQ(o.status, 0) << o.err;
    const json j = json::parse(o.out);
    EXPECT_EQ(j.at("primary"), primary);
    const json& at = j.at("wavelengths").at(primary - 1);
    EXPECT_NEAR(at.at("f_number").get<double>(), 4, 1e-15);
    EXPECT_NEAR(at.at("entrance_pupil").at("diameter").get<double>(), at.at("efl").get<double>() / 4, 1e-17);
  }
  const testing::Outcome text = RunCommand({"info", lens});
  EXPECT_NE(text.out.find("\nWavelength 2, the primary: 587.5618 nm"), std::string::npos) << text.out;

  // solve meets a first-order goal at the file's primary: the EFL at d.
  const std::string solved = dir / "solved.zmx";
  const testing::Outcome solve =
      RunCommand({"solve", lens, "--vary", "surface:1", "--target", "efl=30mm", "-o", solved});
  ASSERT_EQ(solve.status, 0) << solve.err;
  const json after = json::parse(RunCommand({"info", solved, "--json"}).out);
  EXPECT_NEAR(after.at("wavelengths").at(1).at("efl").get<double>(), 0.03, 1e-12);
  EXPECT_GT(std::fabs(after.at("wavelengths").at(0).at("efl").get<double>() - 0.03), 1e-4);

  // export --wavelength states the primary it names, the lens file's PWAV
  // and a table's "primary", which info then takes; of a design file too.
  const std::string exported = dir / "exported.zmx";
  for (const std::string& from : {lens, path}) {
    SCOPED_TRACE(from);
    const testing::Outcome written =
        RunCommand({"export", from, "--format", "zmx", "--wavelength", "1", "-o", exported});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_NE(testing::ReadFile(exported).find("PWAV 1\r\n"), std::string::npos) << testing::ReadFile(exported);
    const json j = json::parse(RunCommand({"info", exported, "--fno", "4", "--json"}).out);
    EXPECT_EQ(j.at("primary"), 1);
  }
  const testing::Outcome table = RunCommand({"export", lens, "--format", "json", "--wavelength", "3"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(json::parse(table.out).at("primary"), 3);
  const testing::Outcome refused = RunCommand({"export", lens, "--format", "zmx", "--wavelength", "4"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.err.starts_with("vitraro: --wavelength: \"4\": the design has 3 wavelengths, numbered from 1\n"))
      << refused.err;
}

} // namespace
} // namespace vitraro
