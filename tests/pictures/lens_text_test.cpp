#include <gtest/gtest.h>

#include <regex>

#include "optics/optics_support.h"
#include "pictures/lens_layout.h"
#include "pictures/lens_writers.h"
#include "pictures/render_support.h"

namespace vitraro {
namespace {

using testing::Lines;
using testing::Plain;

TEST(LensTextTest, FitsTheTerminalAndColoursOnlyWhereAsked) {
  Design d;
  testing::FillLens(d, 2, 3);
  d.Wavelength(1) = 6.562999878e-07;
  const LensPicture p = LayOutLens(d, true);
  for (int columns : {40, 80, 132}) {
    SCOPED_TRACE(columns);
    const TerminalShape terminal{columns, 80, ColourMode::None};
    const std::string text = LensText(p, "lens", terminal);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    EXPECT_LE(static_cast<int>(lines.size()), terminal.rows);
    int widest = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
      widest = std::max(widest, static_cast<int>(Characters(lines[i]).size()));
    EXPECT_LE(widest, columns);
    EXPECT_GE(widest, columns - 2); // the drawing takes the terminal's width
    // The drawing in braille, the element numbers, the scale bar, the wavelengths.
    EXPECT_NE(text.find("\xe2\xa0"), std::string::npos); // U+28xx
    EXPECT_TRUE(std::regex_search(text, std::regex("\n *1 +2\n")));
    EXPECT_NE(text.find("┤ " + std::to_string(static_cast<int>(p.scaleBar)) + " mm"), std::string::npos);
    EXPECT_NE(text.find("656.3 nm"), std::string::npos);
    EXPECT_NE(text.find("◆"), std::string::npos); // a back focal point
  }
  const std::string coloured = LensText(p, "lens", {80, 30, ColourMode::TrueColour});
  const Colour red = WavelengthColour(d.Wavelength(1));
  EXPECT_NE(coloured.find("\x1b[38;2;" + std::to_string(red.r) + ";" + std::to_string(red.g) + ";" +
                          std::to_string(red.b) + "m"),
            std::string::npos);
  // Colour adds its escapes and changes nothing else of a drawing of one
  // wavelength; without it only the legend's sample and the focal point's
  // mark are drawn differently.
  Design one;
  testing::FillLens(one, 2, 1);
  const LensPicture single = LayOutLens(one, true);
  std::vector<std::string> colourLines = Lines(Plain(LensText(single, "lens", {80, 30, ColourMode::TrueColour})));
  std::vector<std::string> plainLines = Lines(LensText(single, "lens", {80, 30, ColourMode::None}));
  ASSERT_FALSE(colourLines.empty());
  EXPECT_EQ(colourLines.back(), "━━ 500 nm");
  EXPECT_EQ(plainLines.back(), "⠒⠒⠒⠒ ◆ 500 nm");
  colourLines.pop_back(), plainLines.pop_back();
  EXPECT_EQ(colourLines, plainLines);
}

TEST(LensTextTest, ATallLensStaysWithinTheTerminalsRows) {
  Design d;
  testing::FillLens(d, 1, 1);
  d.DistanceSamples(1, 0) = 0.0005;
  d.CurvatureSamples(1, 0) = 5, d.CurvatureSamples(2, 0) = -5; // a thin window, tall
  d.InputRayHeight = 0.05;
  const std::string text = LensText(LayOutLens(d, false), "thin", {100, 20, ColourMode::None});
  EXPECT_LE(Lines(text).size(), 20u);
}

} // namespace
} // namespace vitraro
