/*
 * Plots results that the sweep command has just computed and checks the SVG by its text and
 * rendered pixels, the terminal plot by its lines. Make comes before each plot: it writes the
 * design and its results to the same two paths every time, and leaves in d the wavelengths from
 * which the expected curve colours are taken.
 */
#include <gtest/gtest.h>

#include "commands/command_support.h"
#include "optics/optics_support.h"
#include "pictures/render_support.h"
#include "pictures/text_canvas.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::RunCommand;

// The worked example lens at the three preset wavelengths, swept by the
// sweep command as entry 6 sweeps it, then plotted.
class PlotCommandTest : public ::testing::Test {
protected:
  // Varies the given surfaces from low to high and the given distances from 5 to 30 mm, all in
  // metres. With both lists empty and option 0 the sweep still has to succeed. The return type is
  // void because ASSERT_EQ needs it.
  void Make(Single option, std::initializer_list<int> surfaces, std::initializer_list<int> distances, Double low = -0.2,
            Double high = -0.05) {
    testing::FillLens(d, 1, 3);
    d.Wavelength(1) = 6.562999878e-07, d.Wavelength(2) = 5.892999878e-07, d.Wavelength(3) = 4.861000061e-07;
    const Double glass[] = {1.514, 1.5168, 1.5224};
    for (int w = 1; w <= 3; ++w)
      d.RefractiveIndex(1, w) = glass[w - 1], d.RefractiveIndex(0, w) = d.RefractiveIndex(2, w) = 1;
    d.CurvatureSamples(1, 0) = 0.1, d.CurvatureSamples(2, 0) = -0.1;
    d.VariedCount = option;
    // One varied parameter gets 101 samples, several get 11 each, so option 3 sweeps 11 * 11 * 11
    // = 1331 combinations.
    const Integer count = option == 1 ? 101 : 11;
    for (int s : surfaces) {
      d.CurvatureSampleCount(s) = count;
      // Both ends are included: the defaults with 101 samples run from -0.2 to -0.05 in steps of
      // 0.15 / 100 = 0.0015 m.
      for (int k = 0; k < count; ++k) d.CurvatureSamples(s, k) = low + (high - low) * k / (count - 1);
    }
    for (int x : distances) {
      d.DistanceSampleCount(x) = count;
      for (int k = 0; k < count; ++k) d.DistanceSamples(x, k) = 0.005 + 0.025 * k / (count - 1);
    }
    WriteDesignFile(design, d);
    const testing::Outcome sweep = RunCommand({"sweep", design, "--ray", "0,.001", "-o", results});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
  }
  Design d;
  // Declared before the paths, whose initialisers use it; members are initialised in order of
  // declaration.
  testing::ScratchDirectory dir;
  std::string design = dir / "lens.vdf", results = dir / "lens.res", svg = dir / "lens.svg";
};

TEST_F(PlotCommandTest, EachOptionRendersItsCurvesInTheWavelengthsColours) {
  // The second case takes surface 2 through radii near the 0.1 m of surface 1, where the lens
  // loses its power and the focal distance changes sign through infinity. In the last, the ends of
  // surface 1's range, -0.15 and -0.05 m, appear as -150 and -50 mm.
  struct Case {
    Single option;
    std::initializer_list<int> surfaces, distances;
    Double low, high;
    std::vector<std::string> texts;
  } cases[] = {
      {1, {2}, {}, -0.2, -0.05, {">surface 2 (element 1), mm</text>", ">focal distance, mm</text>"}},
      {1, {2}, {}, 0.08, 0.12, {">surface 2 (element 1), mm</text>", "jumps through infinity"}},
      {2, {1}, {1}, 0.08, 0.12, {">thickness of element 1, mm</text>", "one curve per value of surface 1 (element 1)"}},
      {3,
       {1, 2},
       {1},
       -0.15,
       -0.05,
       {">surface 1 (element 1) = -150 mm</text>", ">surface 1 (element 1) = -50 mm</text>",
        "one curve per value of surface 2 (element 1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("option " + std::to_string(c.option) + " from " + std::to_string(c.low));
    Make(c.option, c.surfaces, c.distances, c.low, c.high);
    const testing::Outcome plot = RunCommand({"plot", design, results, "-o", svg});
    ASSERT_EQ(plot.status, 0) << plot.err;
    const std::string text = ReadFile(svg);
    const testing::Pixels pixels = testing::Render(text, dir, "plot");
    testing::ExpectSelfContained(text, pixels);
    for (const std::string& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << t;
    for (const char* nm : {">656.3 nm</text>", ">589.3 nm</text>", ">486.1 nm</text>"})
      EXPECT_NE(text.find(nm), std::string::npos) << nm;
    // Each wavelength's curves on screen where their lines run and no
    // curve drawn later covers them.
    int uncovered = 0;
    for (int w = 1; w <= 3; ++w) {
      const Colour colour = WavelengthColour(d.Wavelength(w));
      ASSERT_FALSE(testing::LinesOfColour(text, colour).empty()) << Hex(colour);
      const auto [places, shown] = testing::VisibleColour(text, pixels, colour);
      // With no uncovered place this would pass as 0 >= 0, which is why the places are also summed
      // over the wavelengths and tested after the loop.
      EXPECT_GE(shown, places * 9 / 10) << Hex(colour) << ": " << shown << " of " << places;
      uncovered += places;
    }
    EXPECT_GT(uncovered, 10); // the plot is not empty
  }
}

TEST_F(PlotCommandTest, TerminalPlotAndWhatCannotBePlotted) {
  Make(1, {2}, {});
  const testing::Outcome text = RunCommand({"plot", design, results, "--width", "70"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("lens.res: focal distance against surface 2 (element 1), in mm\n", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("└┬"), std::string::npos);
  EXPECT_NE(text.out.find("-200"), std::string::npos);
  EXPECT_NE(text.out.find("⠒⠒⠒⠒ 656.3 nm   ⠒⠂ ⠒ 589.3 nm   ⠂⠂⠂⠂ 486.1 nm\n"), std::string::npos) << text.out;
  // Counted in characters, not bytes, as the box and braille characters take three bytes each in
  // UTF-8.
  for (const std::string& line : [&] {
         std::vector<std::string> lines;
         std::string::size_type at = 0, end;
         while ((end = text.out.find('\n', at)) != std::string::npos)
           lines.push_back(text.out.substr(at, end - at)), at = end + 1;
         return lines;
       }())
    EXPECT_LE(Characters(line).size(), 70u) << line;

  Make(0, {}, {});
  const testing::Outcome none = RunCommand({"plot", design, results, "-o", svg});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err.rfind("vitraro: " + results + ": nothing to plot: the design varies no parameter (option 0)", 0),
            0u)
      << none.err;
  // The plot above went to standard output and each test has its own fixture, so no earlier
  // picture can be lying here.
  EXPECT_FALSE(testing::Exists(svg));

  // A results file of another design is refused at its first wrong line.
  Make(1, {2}, {});
  // Replaces only the results; the design still varies one parameter, so the refusal cannot be the
  // one for option 0.
  testing::WriteFile(results, "1\r\n");
  const testing::Outcome wrong = RunCommand({"plot", design, results});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("line 1"), std::string::npos) << wrong.err;
}

} // namespace
} // namespace vitraro
