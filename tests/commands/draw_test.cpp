#include <gtest/gtest.h>

#include <regex>

#include "commands/command_support.h"
#include "optics/optics_support.h"
#include "pictures/aperture_support.h"
#include "pictures/render_support.h"
#include "pictures/text_canvas.h"
#include "support/scratch.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::RunCommand;
using testing::ScratchDirectory;

class DrawCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    Design d;
    testing::FillLens(d, 2, 2);
    WriteDesignFile(design, d);
  }
  ScratchDirectory dir;
  std::string design = dir / "lens.vdf";
};

TEST_F(DrawCommandTest, WritesTheSvgFileOrDrawsInTheTerminal) {
  const testing::Outcome file = RunCommand({"draw", design, "--ray", "0,.002", "-o", dir / "lens.svg"});
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(file.out, "");
  const std::string svg = ReadFile(dir / "lens.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find(">lens.vdf</text>"), std::string::npos);
  EXPECT_NE(svg.find("ray parallel to the axis at 2 mm"), std::string::npos);

  const testing::Outcome text = RunCommand({"draw", design, "--width", "60"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("lens.vdf  (ray parallel to the axis at ", 0), 0u) << text.out;
  // No colour on a pipe: each wavelength's ray by its dashes, its focal point by its mark.
  EXPECT_NE(text.out.find("⠒⠒⠒⠒ ◆ 500 nm   ⠒⠂ ⠒ ● 600 nm"), std::string::npos) << text.out;

  const testing::Outcome standardOutput = RunCommand({"draw", design, "-o", "-"});
  EXPECT_EQ(standardOutput.status, 0);
  EXPECT_EQ(standardOutput.out.rfind("<?xml", 0), 0u);
}

TEST_F(DrawCommandTest, RefusesWhatItCannotDraw) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"draw", dir / "missing.vdf"}, 1, "missing.vdf: File not found"},
      {{"draw", design, "--ray", "1,2,3"}, 2, "--ray"},
      {{"draw", design, "-o", dir / "no/such/folder.svg"}, 1, "folder.svg: "},
      {{"draw"}, 2, "DESIGN"},
  };
  for (const Case& c : cases) {
    const testing::Outcome a = RunCommand(c.arguments);
    EXPECT_EQ(a.status, c.status) << a.err;
    EXPECT_NE(a.err.find(c.message), std::string::npos) << a.err;
  }
  // A surface value of 0, which would divide, is refused naming the surface;
  // no picture is begun.
  Design d;
  testing::FillLens(d, 1, 1);
  d.CurvatureSamples(1, 0) = 0;
  WriteDesignFile(dir / "flat.vdf", d);
  const testing::Outcome zero = RunCommand({"draw", dir / "flat.vdf", "-o", dir / "flat.svg"});
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(
      zero.err,
      "vitraro: surface 1 (element 1) has the value 0; a surface value divides the refraction, so it cannot be 0\n");
  EXPECT_FALSE(testing::Exists(dir / "flat.svg"));
}

// An object so high that its height in nm is beyond a DOUBLE is refused as
// typed, in both forms (the terminal's once looped over rows from the
// smallest int, for minutes); the largest height the option takes draws, in
// both forms, and ends. An object so near the lens that its chief ray's
// angle passes what a drawing can scale is refused in words; nothing is
// written.
TEST_F(DrawCommandTest, RefusesADrawingBeyondTheLargestNumberAndDrawsOneShortOfIt) {
  const std::string tooHigh = "is too large: a length beyond 1.797693134862316e+299 m is more than the lens's "
                              "arithmetic can hold (it must stay a DOUBLE in nm)\n";
  const std::string unscaled = "vitraro: the drawing cannot be scaled: the lens or its rays reach beyond the largest "
                               "number a length in mm can have\n";
  struct Case {
    const char *height, *distance;
    int status;
    std::string err;
  } cases[] = {
      {"1e306", "-1", 2, "vitraro: --field-height: \"1e306\" " + tooHigh},
      {"1e305", "-1", 2, "vitraro: --field-height: \"1e305\" " + tooHigh},
      {"-1e306", "-1", 2, "vitraro: --field-height: \"-1e306\" " + tooHigh},
      {"1", "-2.3e-308", 1, unscaled},
  };
  for (const Case& c : cases) {
    for (const bool svg : {false, true}) {
      std::vector<std::string> arguments = {
          "draw", design, "--epd", "1mm", "--field-height", c.height, "--object-distance", c.distance};
      if (svg) arguments.insert(arguments.end(), {"-o", dir / "high.svg"});
      const testing::Outcome a = RunCommand(arguments);
      EXPECT_EQ(a.status, c.status) << c.height << " " << a.out;
      EXPECT_EQ(a.err, c.err) << c.height;
      EXPECT_FALSE(testing::Exists(dir / "high.svg"));
    }
  }
  for (const char* height : {"1.7976931348623157e299", "-1.7976931348623157e299", "1e200"}) {
    const testing::Outcome text = RunCommand(
        {"draw", design, "--epd", "1mm", "--field-height", height, "--object-distance", "-1", "--width", "60"});
    EXPECT_EQ(text.status, 0) << height << " " << text.err;
    const testing::Outcome svg = RunCommand(
        {"draw", design, "--epd", "1mm", "--field-height", height, "--object-distance", "-1", "-o", "-"});
    EXPECT_EQ(svg.status, 0) << height << " " << svg.err;
    EXPECT_EQ(svg.out.find("nan"), std::string::npos) << height;
    EXPECT_EQ(svg.out.find("inf"), std::string::npos) << height;
  }
}

// The Sasian triplet drawn with its stop on surface 3, as an SVG file and
// in the terminal: the title says what is drawn, the marks are labelled,
// every line fits the width; without --stop a note says where the stop is;
// the input ray and the aperture are not drawn together.
TEST(DrawApertureTest, DrawsTheStopPupilsAndRaysTheOptionsAskFor) {
  ScratchDirectory dir;
  const std::string design = dir / "triplet.vdf";
  WriteDesignFile(design, testing::SasianTriplet());
  const std::vector<std::string> aperture = {"--stop", "3", "--epd", "12.5mm", "--field-angle", "20"};
  std::vector<std::string> svgRun = {"draw", design, "-o", dir / "triplet.svg"};
  svgRun.insert(svgRun.end(), aperture.begin(), aperture.end());
  const testing::Outcome file = RunCommand(svgRun);
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string svg = ReadFile(dir / "triplet.svg");
  for (const char* text : {">stop at surface 3, entrance pupil 12.5 mm, field 20°; chief ray dashed</text>",
                           ">EP</text>", ">XP</text>", ">F′</text>"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;

  std::vector<std::string> textRun = {"draw", design, "--width", "60"};
  textRun.insert(textRun.end(), aperture.begin(), aperture.end());
  const testing::Outcome text = RunCommand(textRun);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("triplet.vdf\n(stop at surface 3, entrance pupil 12.5 mm, field 20°)\n", 0), 0u) << text.out;
  for (const std::string& line : testing::Lines(text.out)) EXPECT_LE(DisplayWidth(line), 60) << line;
  EXPECT_TRUE(std::regex_search(text.out, std::regex("\n +XP +EP +F′\n"))) << text.out;
  EXPECT_EQ(text.out.find("no --stop given"), std::string::npos);

  const testing::Outcome first = RunCommand({"draw", design, "--epd", "12.5mm"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("(stop at surface 1, entrance pupil 12.5 mm)"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("\nno --stop given: the stop is at the first surface\n"), std::string::npos) << first.out;

  const testing::Outcome both = RunCommand({"draw", design, "--ray", "0,.001", "--epd", "1mm"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--ray"), std::string::npos) << both.err;
  const testing::Outcome noSurface = RunCommand({"draw", design, "--stop", "9", "--epd", "1mm"});
  EXPECT_EQ(noSurface.status, 2);
  EXPECT_NE(noSurface.err.find("--stop"), std::string::npos) << noSurface.err;
}

} // namespace
} // namespace vitraro
