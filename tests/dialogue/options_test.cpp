/*
 * Exercises the choice of parameters to vary, the filling of their sample tables, and the choice
 * of wavelengths, all through scripted keys. A dialogue that refuses an answer asks again, so
 * tests either supply a valid answer next or let the script run dry and catch ScriptExhausted to
 * look at the screen at that prompt. Options decide how many samples a parameter gets, the typed
 * range supplies the two ends, and FillRange computes what lies between. The tests then read
 * counts, steps and samples straight from the design.
 */
#include <gtest/gtest.h>

#include "dialogue/geometry.h"
#include "dialogue/options.h"
#include "dialogue/wavelengths.h"
#include "support/dialogue.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

using testing::Block;
using testing::DialogueTest;

class OptionsTest : public DialogueTest {
protected:
  // Two elements are enough for refused element numbers (3) and for a real space between elements
  // (slot 2).
  void SetUp() override { testing::SizeNewDesign(d, 2); }
};

TEST_F(OptionsTest, TheIntroductionAndTheOptionScreen) {
  // The q is a bare key that leaves the introduction. 4 is out of range and 1.5 is not whole, so
  // both are refused before 0 is taken.
  keys.Type("q").Answer({"4", "1.5", "0"});
  IntroduceOptions(s);
  EXPECT_EQ(d.VariedCount, 0);
  // The last option screen, as "0" left it.
  EXPECT_EQ(Text(), Block(R"(









    Choose Option:

0> Make all parameters constant
1> Look at one parameter over 100 points
2> Vary two parameters over 10 points each
3> Look at three parameters over 10 points each

Choice: 0
)"));
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(OptionsTest, ChangeOptionsShowsItsOwnScreenAndRefusesNonOptions) {
  keys.Answer({"-1"});
  // The refused -1 leads to another prompt with no key left, and the exception stops the dialogue
  // there with the screen intact.
  EXPECT_THROW(ChangeOptions(s), ScriptExhausted);
  // The screen was shown again.
  EXPECT_EQ(Rows(10, 17), Block(R"(
Choose Option:

0> Make all parameters constant
1> Look at one parameter over 100 points
2> Vary two parameters over 10 points each
3> Look at three parameters over 10 points each

Choice:
)"));
}

TEST_F(OptionsTest, OptionZeroResetsEveryCountFromSlotOneUp) {
  d.CurvatureSampleCount(2) = 101;
  d.DistanceSampleCount(0) = 11;
  d.DistanceSampleCount(3) = 11;
  // A sample is planted to show that option 0 resets counts and leaves the stored samples alone.
  d.CurvatureSamples(2, 0) = 0.5;
  keys.Answer({"0"});
  ChangeOptions(s);
  EXPECT_EQ(d.CurvatureSampleCount(2), 1);
  EXPECT_EQ(d.DistanceSampleCount(3), 1);
  EXPECT_EQ(d.DistanceSampleCount(0), 11); // slot 0 is not reset
  EXPECT_EQ(d.CurvatureSamples(2, 0), 0.5);
}

TEST_F(OptionsTest, OptionOneVariesOneCurvatureOver101Samples) {
  // Option 1, kind 1; elements 3 and 0 are refused and 1 is taken; surface 3 is refused and 2 is
  // taken; then the range. Element 1, surface 2 is curvature slot 2.
  keys.Answer({"1", "1", "3", "0", "1", "3", "2", "0,0.1"});
  ChangeOptions(s);
  EXPECT_EQ(d.VariedCount, 1);
  EXPECT_EQ(d.CurvatureSampleCount(2), 101);
  // 101 samples make 100 intervals, so the step is 0.1/100 = 0.001, rounded to single precision.
  EXPECT_EQ(d.CurvatureStep(2), StoreSingle(0.1L / 100));
  EXPECT_EQ(d.CurvatureSamples(2, 0), 0.0);
  EXPECT_EQ(d.CurvatureSamples(2, 1), Double(d.CurvatureStep(2)));
  // The last sample is the typed end itself, not the sum of 100 rounded steps, so exact equality
  // holds.
  EXPECT_EQ(d.CurvatureSamples(2, 100), 0.1);
  // The parameter screens, as the last answers left them.
  EXPECT_EQ(Text(), Block(R"(









Which element: 3
Which element: 0
Which element: 1
Which surface (1 or 2):3
Which surface (1 or 2):2
Curvature range (low,high)0,0.1
)"));
}

TEST_F(OptionsTest, TheParameterKindScreen) {
  keys.Answer({"2"});
  EXPECT_THROW(ChangeOptions(s), ScriptExhausted);
  EXPECT_EQ(Text(), Block(R"(









Select Parameter To Vary:

     1> Curvature
     2> Element Thickness
     3> Element Spacing

Choice:
)"));
}

TEST_F(OptionsTest, OptionTwoGivesElevenSamplesToThicknessAndSpacing) {
  // Two passes: thickness of element 2 from 1 to 2 goes to distance slot 3, then the space before
  // element 2 from 5 to 4 goes to slot 2.
  keys.Answer({"2", "2", "2", "1,2", "3", "2", "5,4"});
  ChangeOptions(s);
  EXPECT_EQ(d.DistanceSampleCount(3), 11);
  EXPECT_EQ(d.DistanceSamples(3, 10), 2.0);
  EXPECT_EQ(d.DistanceSampleCount(2), 11);
  EXPECT_EQ(d.DistanceSamples(2, 0), 5.0);
  // A range may run downwards: (4-5)/10 gives a negative step.
  EXPECT_EQ(d.DistanceStep(2), -0.1f);
  EXPECT_EQ(Row(10), "Highest number element adjoining this space: 2");
  EXPECT_EQ(Row(11), "Distance Range (low,high): 5,4");
}

TEST_F(OptionsTest, SpacingOneIsDistanceSlotZeroAndKeepsItsCount) {
  keys.Answer({"1", "3", "1", "7,8"});
  ChangeOptions(s);
  EXPECT_EQ(d.DistanceSampleCount(0), 101);
  EXPECT_EQ(d.DistanceSamples(0, 100), 8.0);
  keys.Answer({"0"});
  ChangeOptions(s);
  // Option 0 resets from slot 1 up, so the space before element 1 keeps its 101 samples even after
  // everything was asked to be constant.
  EXPECT_EQ(d.DistanceSampleCount(0), 101);
}

TEST_F(OptionsTest, AnInvalidKindLeadsBackToChangeOptionsAndThePassesLeftAreDropped) {
  // Option 3, kind 4: the option screen again; option 1 and one full pass.
  keys.Answer({"3", "4", "1", "2", "1", "0.5,1.5"});
  ChangeOptions(s);
  // The answers ran option 1 once with thickness of element 1. Two more passes of option 3 would
  // have needed further keys, and the count is 1 rather than 3.
  EXPECT_EQ(d.VariedCount, 1);
  EXPECT_EQ(d.DistanceSampleCount(1), 101);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(OptionsTest, AtStartUpAnInvalidKindGoesOnWithChangeOptions) {
  // The space leaves the introduction, option 2 is chosen, and the kind 1.5 is invalid. The next
  // prompt is the one from ChangeOptions, where 0 finishes.
  keys.Type(" ").Answer({"2", "1.5", "0"});
  IntroduceOptions(s);
  EXPECT_EQ(d.VariedCount, 0);
  EXPECT_EQ(Row(10), "Choose Option:"); // the ChangeOptions screen, column 1
}

TEST_F(OptionsTest, TheSameParameterTwiceKeepsTheLaterRange) {
  // Both passes name the thickness of element 1, slot 1, so the second range overwrites the first
  // one's ends, step and samples.
  keys.Answer({"2", "2", "1", "1,2", "2", "1", "3,4"});
  ChangeOptions(s);
  EXPECT_EQ(d.DistanceSampleCount(1), 11);
  EXPECT_EQ(d.DistanceSamples(1, 0), 3.0);
  EXPECT_EQ(d.DistanceSamples(1, 10), 4.0);
}

// One range to fill: the number of samples and its two ends, which may be equal or descending.
struct FillCase {
  Integer count;
  Double low, high;
};

TEST(FillRange, StepInSinglePrecisionAndARunningSumUpToTheTypedEnd) {
  const FillCase cases[] = {{11, 0.1, 0.2}, {101, 1, 2}, {11, 5, 4}, {101, 3, 3}, {11, -1e-3, 7e5}};
  for (const auto& c : cases) {
    Design d;
    testing::SizeNewDesign(d, 1);
    // FillRange expects the count and both end samples to be in place already; it derives the step
    // and the inner samples from them.
    d.CurvatureSampleCount(1) = c.count;
    d.CurvatureSamples(1, 0) = c.low;
    d.CurvatureSamples(1, c.count - 1) = c.high;
    d.CurvatureSamples(2, 50) = 9; // another slot is untouched
    FillRange(d, SampleTables::Curvature, 1);
    // The division is done in extended precision and rounded once to single. For 11 samples from 5
    // to 4 this is -1/10.
    const Single step = static_cast<Single>((Extended(c.high) - c.low) / (c.count - 1));
    EXPECT_EQ(d.CurvatureStep(1), step) << c.low << ".." << c.high;
    Double expected = c.low;
    // Inner samples run from 1 to count-2. Each sum is rounded to double before the next step is
    // added, so rounding accumulates just as it must in the table; computing low + j*step would
    // not match exactly.
    for (int j = 1; j <= c.count - 2; ++j) {
      expected = static_cast<Double>(Extended(step) + expected);
      EXPECT_EQ(d.CurvatureSamples(1, j), expected) << j;
    }
    EXPECT_EQ(d.CurvatureSamples(1, c.count - 1), c.high);
    EXPECT_EQ(d.CurvatureSamples(2, 50), 9.0);
    // With equal ends the step is 0, so a sample in the middle still equals the low end. For 11
    // samples, index 50 lies beyond the range but this case uses 101.
    if (c.low == c.high) {
      EXPECT_EQ(d.CurvatureSamples(1, 50), c.low);
    }
  }
  // The running sum for 0.1..0.2 does not reach 0.2 the same way low + 10 step would.
  Design d;
  testing::SizeNewDesign(d, 1);
  d.DistanceSampleCount(1) = 11;
  d.DistanceSamples(1, 0) = 0.1;
  d.DistanceSamples(1, 10) = 0.2;
  FillRange(d, SampleTables::Distance, 1);
  EXPECT_EQ(d.DistanceStep(1), 0.01f);
  // The single 0.01 is slightly below 0.01, so the first sum falls short of .11 in the tenth
  // decimal, and by the ninth sample the shortfall is nine times as large.
  EXPECT_EQ(WriteForm(d.DistanceSamples(1, 1)), ".1099999997764826");
  EXPECT_EQ(WriteForm(d.DistanceSamples(1, 9)), ".1899999979883432");
}

class WavelengthsTest : public DialogueTest {};

TEST_F(WavelengthsTest, PresetsAreSinglePrecisionNanometresAndTypedValuesDoubles) {
  Single count = 0;
  // Counts 4 and 0 are refused and 3 is taken. Then come red, yellow, a refused 7, and blue.
  keys.Answer({"4", "0", "3", "1", "2", "7", "3"});
  ChooseWavelengths(s, count);
  EXPECT_EQ(count, 3);
  // 656.3 is held in single precision before scaling to metres, which leaves the digits
  // 6.562999877929688 instead of 6.563.
  EXPECT_EQ(WriteForm(d.Wavelength(1)), "6.562999877929688D-07");
  EXPECT_EQ(WriteForm(d.Wavelength(2)), "5.892999877929687D-07");
  EXPECT_EQ(WriteForm(d.Wavelength(3)), "4.861000061035156D-07");
  // The menu shown again after 7.
  EXPECT_EQ(Rows(10, 18), Block(R"(
Choose a color or enter your own wavelength:

1> RED
2> YELLOW
3> BLUE
4> Enter Wavelength

Choice: 3

)"));
}

TEST_F(WavelengthsTest, TheCountScreenAsksAgainAtRowElevenAndATypedWavelength) {
  Single count = 0;
  // The count 4 is refused but 2.5 is accepted and kept as it is. Two wavelengths are then read,
  // since a third would exceed 2.5, and slot 3 stays 0. The second value shows that a D exponent
  // is understood.
  keys.Answer({"4", "2.5", "4", "5.5E-07", "4", "1.33D-6"});
  ChooseWavelengths(s, count);
  EXPECT_EQ(count, 2.5f);
  EXPECT_EQ(d.Wavelength(1), 5.5e-07);
  EXPECT_EQ(d.Wavelength(2), 1.33e-06);
  EXPECT_EQ(d.Wavelength(3), 0.0);
  EXPECT_EQ(Row(17), "Choice: 4");
  EXPECT_EQ(Row(18), "Wavelength (meters): 1.33D-6");
}

TEST_F(WavelengthsTest, TheCountScreen) {
  Single count = 0;
  keys.Answer({"0", "9"});
  EXPECT_THROW(ChooseWavelengths(s, count), ScriptExhausted);
  // Each refusal prints the heading on the row after the answer and asks again
  // at row 11, column 5.
  EXPECT_EQ(Text(), Block(R"(









    You may choose up to 3 wavelengths of light.
    Number of wavelengths to use: 9
You may choose up to 3 wavelengths of light.
)"));
}

TEST_F(WavelengthsTest, ChangeWavelengthsNeedsCAndKeepsTheCount) {
  testing::SizeNewDesign(d, 1, 3);
  d.Wavelength(1) = 1e-6;
  d.Wavelength(2) = 2e-6;
  d.Wavelength(3) = 3e-6;
  d.RefractiveIndex(1, 1) = 1.5;
  for (Key cancel : {Key{keys::kEnter}, Key{keys::kEscape}, Key{'x'}, Key{keys::kFunction1}}) {
    keys.Press(cancel);
    ChangeWavelengths(s);
    EXPECT_EQ(d.Wavelength(1), 1e-6);
  }
  EXPECT_EQ(Text(), Block(R"(
If you change data here you must reenter all index of refraction
data. Enter c to continue with data change. Press another key to
abort data change.
)"));

  // The first answer is how many wavelengths to enter, here 1, and the second is blue. Wavelengths
  // 2 and 3 keep their values, and the design's own count stays 3.
  keys.Type("c").Answer({"1", "3"});
  ChangeWavelengths(s);
  EXPECT_EQ(WriteForm(d.Wavelength(1)), "4.861000061035156D-07");
  EXPECT_EQ(d.Wavelength(2), 2e-6);
  EXPECT_EQ(d.WavelengthCount, 3);
  // The warning asks for the indices to be entered again, but the dialogue does not erase the old
  // ones.
  EXPECT_EQ(d.RefractiveIndex(1, 1), 1.5);

  // A capital C continues as well. All three wavelengths are entered as red, so the third equals
  // the first.
  keys.Type("C").Answer({"3", "1", "1", "1"});
  ChangeWavelengths(s);
  EXPECT_EQ(d.Wavelength(3), d.Wavelength(1));
  EXPECT_EQ(d.WavelengthCount, 3);
}

TEST_F(WavelengthsTest, AltCAtTheWarningCancelsAndLeavesNothingTyped) {
  testing::SizeNewDesign(d, 1, 1);
  d.Wavelength(1) = 1e-6;
  // Alt with a letter arrives as an escape byte followed by the letter. The pair must count as one
  // key; if it were split, the c would be left over or taken as consent.
  for (std::string_view altC : {"\033c", "\033C"}) {
    keys.Send(altC);
    ChangeWavelengths(s);
    EXPECT_EQ(d.Wavelength(1), 1e-6);
    EXPECT_EQ(keys.KeysLeft(), 0u);
  }
}

} // namespace
} // namespace vitraro
