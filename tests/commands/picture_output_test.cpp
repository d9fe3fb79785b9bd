#include <gtest/gtest.h>

#include "commands/picture_output.h"

namespace vitraro {
namespace {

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
    SCOPED_TRACE(std::string(c.terminal ? "terminal" : "pipe") + " TERM=" + (c.term ? c.term : "(unset)") +
                 " NO_COLOR=" + (c.noColour ? c.noColour : "(unset)") +
                 " COLORTERM=" + (c.colourTerm ? c.colourTerm : "(unset)"));
    const TerminalShape look = TerminalLook(c.terminal, c.term, c.noColour, c.colourTerm);
    EXPECT_EQ(look.colour, c.colour);
    EXPECT_EQ(look.characters, c.characters);
  }
}

} // namespace
} // namespace vitraro
