// Shared fixtures of the dialogue tests: a session on a scripted terminal,
// a design sized as a new start-up leaves it, and (support/scratch.h)
// scratch directories.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/scripted_terminal.h"
#include "dialogue/session.h"
#include "support/scratch.h"

namespace vitraro::testing {

using vitraro::SizeNewDesign;

// The screen rows, each without trailing blanks, joined by "\n" (rows 1..24;
// trailing empty rows dropped).
std::string ScreenText(const Screen& screen);
// Rows first..last, each without trailing blanks, joined by "\n" (empty rows
// kept, so a block of rows compares with one expected string).
std::string ScreenRows(const Screen& screen, int first, int last);
// Rows as a test writes them: a raw string literal whose lines are the rows,
// opened and closed on lines of their own. The line break right after R"( and
// the one right before )" are dropped, so Block(R"(
// Choice: 0
// )") is "Choice: 0".
std::string Block(std::string_view literal);
// The text with the place of each run-time error (what follows "at address "
// up to the end of its row) written as XXXX:XXXX: no test pins that place.
std::string AnyPlace(std::string text);

class DialogueTest : public ::testing::Test {
protected:
  ScriptedTerminal keys;
  Session s{keys};
  Design& d = s.design;

  std::string Row(int row) const { return s.console.screen().TrimmedRow(row); }
  std::string FullRow(int row) const { return s.console.screen().RowText(row); }
  std::string Text() const { return ScreenText(s.console.screen()); }
  std::string Rows(int first, int last) const { return ScreenRows(s.console.screen(), first, last); }
};

} // namespace vitraro::testing
