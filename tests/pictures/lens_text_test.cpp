#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "optics/optics_support.h"
#include "pictures/aperture_support.h"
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
  const LensPicture p = LayOutLens(d);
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
  const LensPicture single = LayOutLens(one);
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
  const std::string text = LensText(LayOutLens(d, Ray{0, 0.05}), "thin", {100, 20, ColourMode::None});
  EXPECT_LE(Lines(text).size(), 20u);
}

// The Sasian triplet with its stop on surface 3, in braille and in ASCII at
// several widths: every line within the width, ASCII only in ASCII, the
// stop's bars in the stop's column above and below the axis, and the row
// under the drawing naming the pupils and the back focal point.
TEST(LensTextTest, TheApertureDrawingFitsAndLabelsItsMarks) {
  const LensPicture p = testing::ApertureLayout(testing::SasianTriplet(), testing::SasianSetup());
  for (CharacterSet characters : {CharacterSet::Unicode, CharacterSet::Ascii})
    for (int columns : {40, 80, 132}) {
      const bool ascii = characters == CharacterSet::Ascii;
      SCOPED_TRACE(std::to_string(columns) + (ascii ? " ASCII" : " Unicode"));
      const std::string text = LensText(p, "triplet", {columns, 40, ColourMode::None, characters});
      const std::vector<std::string> lines = Lines(text);
      for (const std::string& line : lines) EXPECT_LE(DisplayWidth(line), columns) << line;
      if (ascii) {
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 127; })) << text;
      }
      const std::string focus = ascii ? "F'" : "F′";
      const std::string bar = ascii ? "H" : "┃";
      // The marks' row: the exit pupil in front of the entrance pupil,
      // both in front of the back focal point.
      std::size_t row = 0;
      while (row < lines.size() && lines[row].find("EP") == std::string::npos) ++row;
      ASSERT_LT(row, lines.size()) << text;
      const std::string& marks = lines[row];
      ASSERT_NE(marks.find("XP"), std::string::npos) << marks;
      ASSERT_NE(marks.find(focus), std::string::npos) << marks;
      EXPECT_LT(marks.find("XP"), marks.find("EP"));
      EXPECT_LT(marks.find("EP"), marks.find(focus));
      EXPECT_EQ(lines.at(row + 1).find_first_not_of(" 123"), std::string::npos) << "the element numbers below";
      // The stop's bars: one column, in rows above and below the axis.
      std::vector<std::size_t> barRows, barColumns;
      for (std::size_t r = 0; r < row; ++r) {
        const std::vector<std::string> cells = Characters(lines[r]);
        for (std::size_t c = 0; c < cells.size(); ++c)
          if (cells[c] == bar) barRows.push_back(r), barColumns.push_back(c);
      }
      ASSERT_GE(barRows.size(), 2u) << text;
      EXPECT_TRUE(std::all_of(barColumns.begin(), barColumns.end(), [&](std::size_t c) { return c == barColumns[0]; }));
      // The head's lines (to the one that closes its parenthesis), then the
      // drawing's rows, the axis in the middle.
      std::size_t head = 0;
      std::string title;
      while (head < row && (title += lines[head] + " ", lines[head++].back() != ')')) continue;
      EXPECT_NE(title.find(ascii ? "field 20 deg" : "field 20°"), std::string::npos) << title;
      const double axis = (static_cast<double>(head) + static_cast<double>(row) - 1) / 2;
      EXPECT_LT(static_cast<double>(barRows.front()), axis);
      EXPECT_GT(static_cast<double>(barRows.back()), axis);
    }
}

} // namespace
} // namespace vitraro
