/*
 * Runs the console against a scripted terminal and compares what it returns and draws: screen
 * rows, cursor, bell count and keys left over. In the fixture tests all input is queued in `keys`
 * before the console call that reads it, because a wait with nothing left in the script throws
 * instead of blocking. The first test uses a recording terminal of its own, since it needs the
 * moments at which changes are reported. Two tests share one table of byte sequences that start
 * with Escape, so a new row there is tried both as a key read and inside a text answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/fatal.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::DialogueTest;

class ConsoleTest : public DialogueTest {
protected:
  Console& c = s.console;
};

// A terminal that records every change reported to it: the screen text and
// the cursor at that moment.
class ChangeRecorder : public ScriptedTerminal {
public:
  // Text and cursor go into one string, such as "a|1,2", so a single comparison checks both at the
  // same moment.
  void Changed(const Screen& screen, int row, int column) override {
    reports.push_back(screen.Text() + "|" + std::to_string(row) + "," + std::to_string(column));
  }
  std::vector<std::string> reports;
};

TEST(ConsoleHolding, ChangesHeldTogetherAreReportedOnceWhenTheLastHoldGoes) {
  ChangeRecorder terminal;
  Console c(terminal);
  c.Print("a");
  ASSERT_EQ(terminal.reports.size(), 1u);
  {
    Console::Holding outer(c);
    c.ClearScreen();
    c.MoveCursor(10, 1);
    {
      // Holds nest: when this inner one ends the outer is still alive, so the count of reports
      // must stay at one.
      Console::Holding inner(c);
      c.Print("System(");
      c.Print(Single{1});
    }
    c.Print(Double{0.5}, true);
    EXPECT_EQ(terminal.reports.size(), 1u); // nothing half made was reported
    EXPECT_EQ(c.screen().TrimmedRow(10), "System( 1  .5");
  }
  ASSERT_EQ(terminal.reports.size(), 2u);
  // Nine line ends stand for the empty rows 1 to 9. The cursor is at 11,1 because the last Print
  // ended its line.
  EXPECT_EQ(terminal.reports[1], std::string(9, '\n') + "System( 1  .5|11,1");
  c.Print("b");
  EXPECT_EQ(terminal.reports.size(), 3u); // reported one by one again
}

TEST_F(ConsoleTest, ARefusedAnswerIsAskedAgainBelowTheRedoLine) {
  // The first two refusals take three rows each and the next two four, as they also name the
  // error: 3 + 3 + 4 + 4 rows from row 3 put the last prompt on row 17. 1D39 is a valid number but
  // beyond the SINGLE range, hence Overflow.
  keys.Answer({"12abc", "1,2", "1D39", "5.5%", "7"});
  c.MoveCursor(3, 1);
  EXPECT_EQ(c.AskSingle("Count: "), 7.0f);
  const char* expected[] = {
      "Count: 12abc",
      "",
      "Redo from start",
      "Count: 1,2",
      "",
      "Redo from start",
      "Count: 1D39",
      "",
      "Overflow",
      "Redo from start",
      "Count: 5.5%",
      "",
      "Type mismatch",
      "Redo from start",
      "Count: 7",
  };
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Row(3 + i), expected[i]) << "row " << 3 + i;
  EXPECT_EQ(c.screen().Row(), 18);
  EXPECT_EQ(c.screen().Column(), 1);
}

TEST_F(ConsoleTest, ThePromptIsShownAsItStandsAndTheAnswerFollowsIt) {
  keys.Answer({"a b "});
  // The prompt has six characters, so "Nam" fills columns 78 to 80 and "e: " opens row 11, with
  // the answer right behind it.
  c.MoveCursor(10, 78);
  EXPECT_EQ(c.AskText("Name: "), "a b");
  // The prompt takes no room test: it starts at column 78 and runs on.
  EXPECT_EQ(FullRow(10).substr(77), "Nam");
  EXPECT_EQ(Row(11), "e: a b");
  EXPECT_EQ(c.screen().Row(), 12);
}

TEST_F(ConsoleTest, TheLineEditorMovesInsertsAndDeletes) {
  // The text goes acd, abcd (b typed before c), abc (Backspace at the end), bc (Delete at the
  // start), Abc; two steps right then reach the end for the "!".
  keys.Type("acd")
      .Press(keys::kLeft)
      .Press(keys::kLeft)
      .Type("b")
      .Press(keys::kEnd)
      .Press(keys::kBackspace)
      .Press(keys::kHome)
      .Press(keys::kDelete)
      .Type("A")
      .Press(keys::kRight)
      .Press(keys::kRight)
      .Type("!")
      .Press(keys::kEnter);
  EXPECT_EQ(c.AskText(""), "Abc!");
  EXPECT_EQ(Row(1), "Abc!");
}

TEST_F(ConsoleTest, ATabTakesOneColumnAndTrailingTabsAreNoPartOfAText) {
  keys.Type("y\t\t").Press(keys::kEnter).Type("1\t5").Press(keys::kEnter);
  EXPECT_EQ(c.AskText("Q: "), "y");
  // The tab inside the number is skipped when it is read, so 1, tab, 5 gives 15, though the screen
  // shows a blank between the digits.
  EXPECT_EQ(c.AskSingle("N: "), 15.0f);
  EXPECT_EQ(FullRow(1).substr(0, 7), "Q: y   ");
  EXPECT_EQ(Row(2), "N: 1 5");
}

TEST_F(ConsoleTest, AnAnswerIsAtMost255CharactersAndTheBellSoundsBeyond) {
  // Two characters more than fit: each rings the bell once and is dropped, leaving 255 ones, which
  // is about 1.11E254.
  keys.Type(std::string(257, '1')).Press(keys::kEnter);
  const Double value = c.AskDouble("");
  EXPECT_EQ(keys.bells, 2);
  EXPECT_DOUBLE_EQ(value, 1.1111111111111111e254);
  // 255 characters over four rows: 80 + 80 + 80 + 15.
  EXPECT_EQ(Row(4), std::string(15, '1'));
  EXPECT_EQ(c.screen().Row(), 5);
}

TEST_F(ConsoleTest, AnAnswerEndingAtTheRightEdgeEndsItsLineOnce) {
  // Six characters of prompt and 74 of answer fill exactly 80 columns. Wrapping at the edge and
  // Enter must not both move down, or the cursor would end on row 3.
  keys.Type(std::string(74, 'x')).Press(keys::kEnter);
  c.AskText("Name: ");
  EXPECT_EQ(Row(1).size(), 80u);
  EXPECT_EQ(c.screen().Row(), 2); // the row right below
}

TEST_F(ConsoleTest, AnswersBelowTheLastRowScrollTheScreen) {
  keys.Answer({"1", "2"});
  // Each Enter on row 24 scrolls by one, so the first answer moves up twice, to row 22, and the
  // second once, to row 23.
  c.MoveCursor(24, 1);
  c.AskSingle("A: ");
  c.AskSingle("B: ");
  EXPECT_EQ(Row(22), "A: 1");
  EXPECT_EQ(Row(23), "B: 2");
  EXPECT_EQ(Row(24), "");
}

TEST_F(ConsoleTest, CtrlCShowsBreakAfterTheTypedText) {
  keys.Type("12").Press(keys::kCtrlC);
  c.MoveCursor(5, 1);
  EXPECT_THROW(c.AskSingle("Which element: "), BreakRequested);
  EXPECT_EQ(Row(5), "Which element: 12*Break*");
}

TEST_F(ConsoleTest, NumbersArePrintedWithTheirSignPlaceAndTrailingBlank) {
  c.Print("N(");
  c.Print(Single{3});
  c.Print(")=", true);
  c.Print(Double{-0.5});
  c.Print(Integer{11}, true);
  EXPECT_EQ(FullRow(1).substr(0, 8), "N( 3 )= ");
  // The two blanks between the numbers are the one trailing -.5 and the sign place of 11.
  EXPECT_EQ(FullRow(2).substr(0, 9), "-.5  11  ");
}

TEST_F(ConsoleTest, KeyWaitsTakeAnyKeyAndPollingNeverWaits) {
  EXPECT_EQ(c.PollKey(), std::nullopt);
  keys.Press(keys::kFunction1).Press('c');
  c.WaitForKey();
  EXPECT_EQ(Console::UpperCase(c.ReadKey()), 'C');
  EXPECT_EQ(Console::UpperCase(keys::kLeft), keys::kLeft);
  // Both scripted keys are used up by now, which shows that the first wait took F1 and no more.
  EXPECT_THROW(c.WaitForKey(), ScriptExhausted);
}

// What a terminal sends for one key press that starts with Escape, and the
// key it makes.
struct EscapeKey {
  const char* name;
  std::string_view bytes;
  Key key;
};
// Escape with exactly one more byte is an Alt key, even for "[" and "O", which otherwise open
// longer sequences. The longer entries here all make kOther, a two-byte character after Escape
// included.
const EscapeKey kEscapeKeys[] = {
    {"Alt+x", "\033x", keys::Alt('x')},
    {"Alt+c", "\033c", keys::Alt('c')},
    {"Alt+Enter", "\033\r", keys::Alt(keys::kEnter)},
    {"Alt+Backspace", "\033\x7f", keys::Alt(keys::kBackspace)},
    {"Alt+[", "\033[", keys::Alt('[')},
    {"Alt+O", "\033O", keys::Alt('O')},
    {"Alt+Escape", "\033\033", keys::Alt(keys::kEscape)},
    {"Alt+Up as a control sequence", "\033[1;3A", keys::kOther},
    {"a control sequence with parameters", "\033[24;5~", keys::kOther},
    {"Escape O with a modifier", "\033O5P", keys::kOther},
    {"Escape before a control sequence", "\033\033[A", keys::kOther},
    {"Alt and a character of two bytes", "\033\xc3\xa9", keys::kOther},
    {"a lone Escape", "\033", keys::kEscape},
};

TEST_F(ConsoleTest, AKeyThatStartsWithEscapeIsOneKeyAtAWaitAndAtAPoll) {
  for (const EscapeKey& sent : kEscapeKeys) {
    SCOPED_TRACE(sent.name);
    // Send delivers its bytes as one write, while the typed 7 is a separate key. One key left
    // after the wait proves that the whole sequence was consumed and nothing beyond it.
    keys.Send(sent.bytes).Type("7");
    c.WaitForKey();
    EXPECT_EQ(keys.KeysLeft(), 1u);
    EXPECT_EQ(c.ReadKey(), '7');

    keys.Send(sent.bytes);
    EXPECT_EQ(c.PollKey(), sent.key);
    // An empty second poll shows that no tail of the sequence was left behind to turn up as
    // further keys.
    EXPECT_EQ(c.PollKey(), std::nullopt);

    keys.Send(sent.bytes).Type("7");
    EXPECT_EQ(c.ReadKey(), sent.key);
    EXPECT_EQ(c.ReadKey(), '7');
  }
}

TEST_F(ConsoleTest, EscapeAndAKeyPressedAfterItAreTwoKeys) {
  // The bytes Escape, x are the same as for Alt+x; only their arrival as separate presses makes
  // them two keys. The last Escape likewise must not join the Alt+c sent after it.
  keys.Press(keys::kEscape).Type("x").Press(keys::kEscape).Send("\033c");
  EXPECT_EQ(c.ReadKey(), keys::kEscape);
  EXPECT_EQ(c.ReadKey(), 'x');
  EXPECT_EQ(c.PollKey(), keys::kEscape);
  EXPECT_EQ(c.PollKey(), keys::Alt('c'));
}

TEST_F(ConsoleTest, AControlSequenceEndsBeforeAByteThatCannotBelongToIt) {
  // Cut short by the next key in the same write: that key stays a key.
  keys.Send("\033[1;\033x").Send("\033O\r");
  EXPECT_EQ(c.ReadKey(), keys::kOther);
  EXPECT_EQ(c.ReadKey(), keys::Alt('x'));
  EXPECT_EQ(c.ReadKey(), keys::kOther);
  EXPECT_EQ(c.ReadKey(), keys::kEnter);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(ConsoleTest, EscapePrefixedKeysTypeNothingAndALoneEscapeClearsTheAnswer) {
  for (const EscapeKey& sent : kEscapeKeys) {
    SCOPED_TRACE(sent.name);
    keys.Type("12").Send(sent.bytes).Type("3\n");
    // Puts the prompt back on row 1 for each table entry, where the row check below expects it.
    c.ClearScreen();
    // A lone Escape wipes the "12" typed so far and leaves "3"; the other entries are ignored in
    // the middle of the answer, which gives "123".
    EXPECT_EQ(c.AskText("Name: "), sent.key == keys::kEscape ? "3" : "123");
    EXPECT_EQ(Row(1), sent.key == keys::kEscape ? "Name: 3" : "Name: 123");
  }
  EXPECT_EQ(keys.bells, 0);
}

TEST_F(ConsoleTest, PastedTextIsTypedCharacterByCharacter) {
  // A paste comes in one write, like the bytes of one key press.
  keys.Send("1.5e2, 7").Press(keys::kEnter);
  EXPECT_EQ(c.AskValues("N: ", {ValueKind::Single, ValueKind::Single}), (std::vector<Value>{Single{150}, Single{7}}));
  EXPECT_EQ(Row(1), "N: 1.5e2, 7");
}

TEST_F(ConsoleTest, TheFatalDisplayShowsTheErrorLineAndEndsAfterAKey) {
  keys.Press('x');
  c.MoveCursor(15, 15);
  c.PrintLine("Searching...");
  try {
    FatalError(c, s.files, RunTimeError(ErrorKind::FileNotFound));
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.status, 0);
  }
  // Fourteen blanks come first because the text was printed from column 15.
  EXPECT_EQ(Row(15), "              Searching...");
  EXPECT_EQ(Row(16), "");
  EXPECT_TRUE(Row(17).starts_with("File not found in module VITRARO  at address ")) << Row(17);
  // The address digits are not pinned, only their width: four, a colon and four.
  EXPECT_EQ(Row(17).size(), std::string("File not found in module VITRARO  at address 0000:0000").size());
  EXPECT_EQ(Row(18), "");
  EXPECT_EQ(Row(19), "Hit any key to return to system");
  EXPECT_EQ(keys.discards, 1);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

} // namespace
} // namespace vitraro
