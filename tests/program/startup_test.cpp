#include <gtest/gtest.h>

#include "program/program.h"
#include "support/dialogue.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

using testing::AnyPlace;
using testing::Block;
using testing::DialogueTest;

class StartUpTest : public DialogueTest {
protected:
  int Run() { return RunProgram(s, lastError); }
  std::string lastError;
};

TEST_F(StartUpTest, ANewDesignGoesThroughTheQuestionsToTheMenu) {
  // Old data? n; two elements; a key; option 0; one wavelength, RED; Quit.
  keys.Answer({"n", "2"}).Type("x").Answer({"0", "1", "1"});
  ASSERT_EQ(keys.KeysLeft(), 11u);
  keys.Answer({"12"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(lastError, "");

  EXPECT_EQ(d.ElementCount, 2);
  EXPECT_EQ(d.SurfaceCount, 4);
  EXPECT_EQ(d.DistanceCount, 3);
  EXPECT_EQ(d.MediumCount, 5);
  EXPECT_EQ(d.MatrixCount, 7);
  EXPECT_EQ(d.WavelengthCount, 1);
  EXPECT_EQ(d.VariedCount, 0);
  EXPECT_EQ(WriteForm(d.Wavelength(1)), "6.562999877929688D-07");
  for (int m = 0; m <= 5; ++m)
    for (int w = 0; w <= 1; ++w)
      EXPECT_EQ(d.RefractiveIndex(m, w), (w == 1 && (m == 0 || m == 4)) ? 1.0003000497817993 : 0.0) << m << "," << w;
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(d.CurvatureSampleCount(slot), 1);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(d.DistanceSampleCount(slot), 1);
  EXPECT_EQ(d.DistanceSampleCount(0), 0);

  // The menu as Quit left it.
  EXPECT_EQ(Rows(4, 20), Block(R"(
         Main Menu:

         1> Set Curvature
         2> Set Element Thickness
         3> Set Element Spacing
         4> Set Index of Refraction
         5> Review Design Parameters
         6> Calculate Focal Distance
         7> Change Options
         8> Save Design Parameters
         9> Set Input To System
        10> Change Wavelength Size or Number
        11> Make Report on Current Design
        12> Quit

         Selection: 12

)"));
}

TEST_F(StartUpTest, TheFirstScreensStandWhereTheyShould) {
  keys.Answer({" Y ", "/nonexistent-dir-vitraro/design"}).Press('k');
  EXPECT_NE(Run(), 0);
  EXPECT_EQ(s.OldDataAnswer, "Y");
  EXPECT_EQ(s.UsingOldDesign, 1);
  // The file name is asked right below the first answer, on row 11.
  ASSERT_GE(keys.screens.size(), 5u);
  EXPECT_EQ(keys.screens[4],
            std::string(9, '\n') + " Do you wish to use the old data(y/n) : Y\nFile from which to retrieve data:");
  EXPECT_EQ(AnyPlace(Text()), Block(R"(














              Searching...

Path not found in module VITRARO  at address XXXX:XXXX

Hit any key to return to system
)"));
  EXPECT_EQ(lastError, Row(17));
}

TEST_F(StartUpTest, OldDataWithAMissingFileEndsWithFileNotFound) {
  testing::ScratchDirectory dir;
  keys.Answer({"y", dir / "missing"}).Press('k');
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(AnyPlace(Text()), Block(R"(














              Searching...

File not found in module VITRARO  at address XXXX:XXXX

Hit any key to return to system
)"));
}

TEST_F(StartUpTest, QuestionsOfANewDesignAreAskedAtTheirRows) {
  keys.Answer({"yes", "1"});
  EXPECT_THROW(Run(), ScriptExhausted); // stops at the introduction's key wait
  EXPECT_EQ(Rows(10, 19), Block(R"(
     You have four options to look at the effects of changes
     of parameters on lens designs. You may look at one
     parameter over 100 points and up to 3 wavelengths, 2
     parameters over 10 points each and up to 3 wavelengths,
     or 3 parameters over 10 points each and up to 3 wavelengths.
     You may also keep all parameters constant and look at up to
     3 wavelengths.


Press a key to begin.
)"));
  EXPECT_EQ(s.UsingOldDesign, 0);
}

TEST_F(StartUpTest, TooManyElementsEndTheProgramWithSubscriptOutOfRange) {
  keys.Answer({"", "41"}).Press(' ');
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(AnyPlace(Text()), Block(R"(









         How many lens elements: 41

Subscript out of range in module VITRARO  at address XXXX:XXXX

Hit any key to return to system
)"));
}

TEST_F(StartUpTest, CtrlCAtAPromptEndsTheProgramAfterTheClosingWait) {
  keys.Answer({"n"}).Type("4").Press(keys::kCtrlC).Press('z');
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Row(10), "         How many lens elements: 4*Break*");
  EXPECT_EQ(Row(11), "Hit any key to return to system");
}

class MenuTest : public DialogueTest {
protected:
  void SetUp() override { testing::SizeNewDesign(d, 1); }
  int Run() {
    try {
      MainMenu(s);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
};

TEST_F(MenuTest, RefusedAnswersAreAskedBelowAndNonEntriesRedrawTheMenu) {
  keys.Answer({"x", "13", "0", "", "-1", "2.5", "1.001", "1.0000001", "12"});
  EXPECT_EQ(Run(), 0);
  // After "x": the refusal; then every non-entry redraws the menu.
  EXPECT_EQ(Row(19), "         Selection: 12");
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(MenuTest, ARefusedSelectionIsAskedAgainWithoutARedraw) {
  keys.Answer({"x"});
  EXPECT_THROW(Run(), ScriptExhausted);
  EXPECT_EQ(Rows(19, 22), Block(R"(
         Selection: x

Redo from start
         Selection:
)"));
}

TEST_F(MenuTest, OnePointZeroZeroZeroZeroZeroZeroZeroOneSelectsEntryOne) {
  keys.Answer({"1.00000001"});
  EXPECT_THROW(Run(), ScriptExhausted);
  EXPECT_EQ(Row(10), "Which element:");
}

TEST_F(MenuTest, ARunTimeErrorInAnOperationReturnsToTheMenuWithTheDesignKept) {
  d.CurvatureSamples(1, 0) = 0.25;
  // Entry 7, option 1, curvature of element 1 surface 1 over a range whose
  // single-precision step overflows.
  keys.Answer({"7", "1", "1", "1", "1", "-1D308,1D308"}).Press('k');
  keys.Answer({"12"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(d.VariedCount, 1);
  EXPECT_EQ(d.CurvatureSampleCount(1), 101);
  EXPECT_EQ(d.CurvatureSamples(1, 0), -1e308);
  EXPECT_EQ(d.CurvatureSamples(1, 100), 1e308);
}

TEST_F(MenuTest, TheRecoveredErrorDisplay) {
  keys.Answer({"7", "1", "1", "1", "1", "-1D308,1D308"});
  EXPECT_THROW(Run(), ScriptExhausted);
  EXPECT_EQ(AnyPlace(Rows(12, 16)), Block(R"(
Curvature range (low,high)-1D308,1D308

Overflow in module VITRARO  at address XXXX:XXXX

Hit any key to return to menu
)"));
}

} // namespace
} // namespace vitraro
