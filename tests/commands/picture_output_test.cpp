/*
 * Checks two choices made for a picture's output: the colours and characters that suit it, and
 * whether its name may be an SVG's. The first test passes values straight to TerminalLook, so the
 * real environment plays no part; the second runs whole commands and then tries SvgOutput
 * directly.
 */
#include <gtest/gtest.h>

#include "commands/command_support.h"
#include "commands/picture_output.h"

namespace vitraro {
namespace {

// Order of precedence in the table: without a terminal there is no colour, and even a dumb TERM
// keeps Unicode; on a terminal an unset or dumb TERM or a non-empty NO_COLOR outweighs COLORTERM,
// which in turn outweighs TERM's own palette.
TEST(PictureOutputTest, TheTerminalsEnvironmentChoosesColoursAndCharacters) {
  struct Case {
    bool terminal;
    const char *term, *noColour, *colourTerm;
    ColourMode colour;
    CharacterSet characters;
  } cases[] = {
      {true, "xterm", nullptr, nullptr, ColourMode::Basic, CharacterSet::Unicode},
      {true, "xterm-256color", nullptr, nullptr, ColourMode::Palette, CharacterSet::Unicode},
      {true, "xterm-256color", nullptr, "truecolor", ColourMode::TrueColour, CharacterSet::Unicode},
      {true, "xterm", nullptr, "24bit", ColourMode::TrueColour, CharacterSet::Unicode},
      {true, "xterm-256color", "1", "truecolor", ColourMode::None, CharacterSet::Unicode},
      {true, "xterm", "", nullptr, ColourMode::Basic, CharacterSet::Unicode}, // NO_COLOR set but empty
      {true, "dumb", nullptr, "truecolor", ColourMode::None, CharacterSet::Ascii},
      {true, "dumb", "1", nullptr, ColourMode::None, CharacterSet::Ascii},
      {true, nullptr, nullptr, "truecolor", ColourMode::None, CharacterSet::Unicode},
      {false, "xterm-256color", nullptr, "truecolor", ColourMode::None, CharacterSet::Unicode},
      {false, "dumb", nullptr, nullptr, ColourMode::None, CharacterSet::Unicode},
  };
  for (const Case& c : cases) {
    // Adding a null pointer to a std::string is undefined, so unset variables are spelled out,
    // which also tells them from empty ones.
    SCOPED_TRACE(std::string(c.terminal ? "terminal" : "pipe") + " TERM=" + (c.term ? c.term : "(unset)") +
                 " NO_COLOR=" + (c.noColour ? c.noColour : "(unset)") +
                 " COLORTERM=" + (c.colourTerm ? c.colourTerm : "(unset)"));
    const TerminalShape look = TerminalLook(c.terminal, c.term, c.noColour, c.colourTerm);
    EXPECT_EQ(look.colour, c.colour);
    EXPECT_EQ(look.characters, c.characters);
  }
}

// A picture is SVG: a name asking for another format is refused as a usage
// error before anything is read or written; any other name is the SVG's.
TEST(PictureOutputTest, AnOutputNamedForAnotherFormatIsRefused) {
  testing::ScratchDirectory dir;
  // Never created, so the SVG message shows that the name is judged before the design is opened.
  const std::string design = dir / "none.txt";
  const std::vector<std::vector<std::string>> commands = {{"draw", design},
                                                          {"plot", design, dir / "results.txt"},
                                                          {"aberrations", design, "--epd", "10mm"}};
  for (const std::vector<std::string>& command : commands)
    for (const char* name : {"lens.png", "lens.JPG", "lens.pdf", "a.svg.tiff"}) {
      std::vector<std::string> args = command;
      args.insert(args.end(), {"-o", dir / name});
      const testing::Outcome o = testing::RunCommand(args);
      EXPECT_EQ(o.status, 2) << command[0] << " " << name;
      EXPECT_NE(o.err.find("the picture is SVG; give a name ending in .svg"), std::string::npos) << o.err;
      EXPECT_FALSE(testing::Exists(dir / name));
    }
  // Case does not matter, the path comes back unchanged, and the dot in v1.2/lens belongs to the
  // directory, not to an extension.
  for (const char* name : {"lens.svg", "lens.SVG", "lens", "v1.2/lens"}) EXPECT_EQ(SvgOutput(name).path, name);
}

} // namespace
} // namespace vitraro
