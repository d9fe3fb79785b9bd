#include <gtest/gtest.h>

#include "commands/command_support.h"
#include "optics/optics_support.h"
#include "support/dialogue.h"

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

} // namespace
} // namespace vitraro
