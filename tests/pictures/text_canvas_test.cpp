#include <gtest/gtest.h>

#include "pictures/text_canvas.h"

namespace vitraro {
namespace {

TEST(TextCanvasTest, TextIsWrappedBetweenWordsAndCutWhereAWordIsTooWide) {
  struct Case {
    std::string text;
    int columns;
    CharacterSet characters;
    std::vector<std::string> lines;
  } cases[] = {
      {"lens.txt  (ray parallel to the axis at 20 mm)",
       80,
       CharacterSet::Unicode,
       {"lens.txt  (ray parallel to the axis at 20 mm)"}},
      {"lens.txt  (ray parallel to the axis at 20 mm)",
       20,
       CharacterSet::Unicode,
       {"lens.txt  (ray", "parallel to the axis", "at 20 mm)"}},
      {"a_design_with_a_long_name.txt  (ray)", 20, CharacterSet::Unicode, {"a_design_with_a_lon…", "(ray)"}},
      {"a_design_with_a_long_name.txt  (ray)", 20, CharacterSet::Ascii, {"a_design_with_a_l...", "(ray)"}},
      {"exactly twenty chars", 20, CharacterSet::Unicode, {"exactly twenty chars"}},
      {"braille ⠒⠒⠒⠒ counts columns", 12, CharacterSet::Unicode, {"braille ⠒⠒⠒⠒", "counts", "columns"}},
      {"   ", 20, CharacterSet::Unicode, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
    EXPECT_EQ(WrapText(c.text, c.columns, c.characters), c.lines);
    for (const std::string& line : WrapText(c.text, c.columns, c.characters)) EXPECT_LE(DisplayWidth(line), c.columns);
  }
  EXPECT_EQ(DisplayWidth("\x1b[38;5;196m━━\x1b[0m 656.3 nm"), 11);
  EXPECT_EQ(FitText("surface 1 (element 1) = -150 mm", 20, CharacterSet::Unicode), "surface 1 (element…");
  EXPECT_EQ(FitText("short", 20, CharacterSet::Ascii), "short");
  EXPECT_EQ(FlowItems({"━━ 656.3 nm", "━━ 589.3 nm", "━━ 486.1 nm"}, 30, CharacterSet::Unicode),
            "━━ 656.3 nm   ━━ 589.3 nm\n━━ 486.1 nm\n");
  // A legend entry wider than the line, its colour kept and ended.
  EXPECT_EQ(FlowItems({"\x1b[31m━━\x1b[0m 1000000000000000000000 nm", "━━ 550 nm"}, 20, CharacterSet::Unicode),
            "\x1b[31m━━\x1b[0m 1000000000000000…\x1b[0m\n━━ 550 nm\n");
}

TEST(TextCanvasTest, EightColoursShowGreysInTheTerminalsOwnColour) {
  struct Case {
    Colour colour;
    std::string escape;
  } cases[] = {
      {{0x70, 0x70, 0x70}, "\x1b[39m"}, {{0xff, 0xff, 0xff}, "\x1b[39m"}, {{0x20, 0x20, 0x20}, "\x1b[39m"},
      {{0xff, 0x00, 0x00}, "\x1b[31m"}, {{0xca, 0xb3, 0x00}, "\x1b[33m"}, {{0x00, 0xa7, 0xff}, "\x1b[34m"},
      {{0x9c, 0xc3, 0xe6}, "\x1b[36m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourEscape(c.colour, ColourMode::Basic), c.escape) << Hex(c.colour);
}

// A wavelength keeps solid lines while its colour tells it apart from those
// before it; else it takes the next dashes, mark and ASCII character.
TEST(TextCanvasTest, LinesAlikeInColourAreToldApartByTheirStyle) {
  const Colour red{0xff, 0, 0}, darkRed{0xe0, 0x10, 0x10}, blue{0, 0xa7, 0xff};
  struct Case {
    ColourMode mode;
    std::vector<Colour> colours;
    std::vector<std::size_t> styles; // which of the styles each takes
  } cases[] = {
      {ColourMode::None, {red, blue, darkRed}, {0, 1, 2}},
      {ColourMode::Basic, {red, blue, darkRed}, {0, 0, 1}},
      {ColourMode::Palette, {red, blue, darkRed}, {0, 0, 0}},
      {ColourMode::TrueColour, {red, red, blue, red}, {0, 1, 0, 2}},
  };
  const std::vector<LineStyle> all = LineStyles({red, red, red}, ColourMode::None);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].dashes.empty());
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(all[i].dashes, all[j].dashes);
      EXPECT_NE(all[i].mark, all[j].mark);
      EXPECT_NE(all[i].ascii, all[j].ascii);
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const std::vector<LineStyle> styles = LineStyles(c.colours, c.mode);
    ASSERT_EQ(styles.size(), c.styles.size());
    for (std::size_t i = 0; i < styles.size(); ++i) {
      EXPECT_EQ(styles[i].dashes, all[c.styles[i]].dashes) << i;
      EXPECT_EQ(styles[i].ascii, all[c.styles[i]].ascii) << i;
    }
  }
}

TEST(TextCanvasTest, LinesInBrailleKeepTheirDashesAndInAsciiTheirCharacters) {
  struct Case {
    CharacterSet characters;
    Pen pen;
    std::vector<Point> path;
    int rows;
    std::string drawn;
  } cases[] = {
      {CharacterSet::Unicode, {}, {{0, 1}, {15, 1}}, 1, "⠒⠒⠒⠒⠒⠒⠒⠒\n"},
      // The dashes run on from one segment of a path to the next.
      {CharacterSet::Unicode, {std::nullopt, "111000", 0}, {{0, 1}, {7, 1}, {15, 1}}, 1, "⠒⠂ ⠒⠂ ⠒⠂\n"},
      {CharacterSet::Unicode, {std::nullopt, "10", 0}, {{0, 1}, {15, 1}}, 1, "⠂⠂⠂⠂⠂⠂⠂⠂\n"},
      {CharacterSet::Ascii, {std::nullopt, "111000", 'o'}, {{0, 1}, {15, 1}}, 1, "oooooooo\n"},
      {CharacterSet::Ascii, {}, {{0, 1}, {15, 1}}, 1, "--------\n"},
      {CharacterSet::Ascii, {}, {{1, 0}, {1, 11}}, 3, "|\n|\n|\n"},
      {CharacterSet::Ascii, {}, {{0, 11}, {5, 0}}, 3, "  /\n /\n/\n"},
      {CharacterSet::Ascii, {}, {{0, 0}, {5, 11}}, 3, "\\\n \\\n  \\\n"},
  };
  for (const Case& c : cases) {
    TextCanvas canvas(8, c.rows, c.characters);
    canvas.Path(c.path, c.pen);
    EXPECT_EQ(canvas.Render(ColourMode::None), c.drawn) << c.pen.dashes << " " << c.pen.ascii;
  }
}

} // namespace
} // namespace vitraro
