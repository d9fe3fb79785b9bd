/*
 * Checks the dialogues that set refractive indices by feeding scripted answers to a session and
 * comparing the screen and the index table afterwards. Most tests take a snapshot of the table
 * with Indices(), run one dialogue, and compare the result with WithMedium(), so an unwanted write
 * to another slot shows up too. Media lie in slots along the light path: 0 is the input, odd slots
 * are elements, even slots between them are spaces, and twice the element count is the output.
 * Tests that loop over cases build a new terminal and session per case, so nothing carries over.
 */
#include "dialogue/media.h"

#include <string>
#include <vector>

#include "dialogue/glass.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::Block;
using testing::DialogueTest;
using testing::SizeNewDesign;

// The single-precision value nearest 1.0003, widened to double. Exact comparison works only with
// these digits; the double 1.0003 would differ.
constexpr Double kAir = 1.0003000497817993;
constexpr Double kWater = 1.3333333730697632;

class MediaTest : public DialogueTest {
protected:
  // Every index of the design, slot by slot, wavelength by wavelength.
  std::vector<Double> Indices() const {
    // The table is flattened row by row, including column 0, which belongs to no wavelength in
    // use, so a stray write there is noticed.
    std::vector<Double> all;
    for (long m = 0; m <= d.RefractiveIndex.Upper(0); ++m)
      for (long w = 0; w <= d.RefractiveIndex.Upper(1); ++w) all.push_back(d.RefractiveIndex(m, w));
    return all;
  }
  // The indices expected after one medium slot was set to value at every
  // wavelength in use.
  std::vector<Double> WithMedium(std::vector<Double> before, long slot, Double value) const {
    // Upper(1) is the last column index, so a row holds one more entry than that. With four
    // columns, slot 2 at wavelength 1 lands at 2*4+1 = 9.
    const long columns = d.RefractiveIndex.Upper(1) + 1;
    for (long w = 1; w <= static_cast<long>(d.WavelengthCount); ++w)
      before[static_cast<std::size_t>(slot * columns + w)] = value;
    return before;
  }
};

TEST_F(MediaTest, IndexMenuOutOfRangeShowsItAgainAndThreeGoesToTheInputMedium) {
  SizeNewDesign(d, 2, 3);
  const auto before = Indices();
  // 0 and 5 are outside the menu and bring it back. The first 3 picks the input medium, the second
  // 3 picks water in the dialogue that follows.
  keys.Answer({"0", "5", "3", "3"});
  ChooseIndexToSet(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(Text(), Block(R"(









Choose medium at input:

1> Air
2> Vacuum
3> Water
4> Other

Choice: 3
)"));
  EXPECT_EQ(Indices(), WithMedium(before, 0, kWater));
}

TEST_F(MediaTest, IndexMenuFractionalChoiceReturnsWithNothingChanged) {
  SizeNewDesign(d, 2, 2);
  const auto before = Indices();
  // 2.5 lies between 1 and 4, so it is not asked again as 0 or 5 would be, yet it matches no entry
  // and the dialogue simply ends.
  keys.Answer({"2.5"});
  ChooseIndexToSet(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(Text(), Block(R"(









Choose index to set:

1> Lens element
2> Lens spacing
3> Input
4> Output

Choice: 2.5
)"));
  EXPECT_EQ(Indices(), before);
}

TEST_F(MediaTest, IndexMenuChoicesReachTheirDialogues) {
  SizeNewDesign(d, 2, 1);
  d.Wavelength(1) = 5.892999877929688e-07;
  keys.Answer({"1", "2", "2"}); // lens element 2, SF 11
  ChooseIndexToSet(s);
  // Element 2 is slot 2*2-1 = 3. The glass index depends on the wavelength, which is why one is
  // set before the dialogue runs.
  EXPECT_EQ(d.RefractiveIndex(3, 1), GlassIndex(CatalogueGlass(2), d.Wavelength(1)));

  keys.Answer({"2", "2", "3"}); // the space between elements 1 and 2: water
  ChooseIndexToSet(s);
  EXPECT_EQ(d.RefractiveIndex(2, 1), kWater);

  keys.Answer({"4", "2"}); // output: vacuum
  ChooseIndexToSet(s);
  EXPECT_EQ(Text(), Block(R"(









Choose medium at output:

1> Air
2> Vacuum
3> Water
4> Other

Choice: 2
)"));
  // With two elements the output is slot 4. The input in slot 0 still holds air, so the two ends
  // are set separately.
  EXPECT_EQ(d.RefractiveIndex(4, 1), 1.0);
  EXPECT_EQ(d.RefractiveIndex(0, 1), kAir);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(MediaTest, PresetsAreSingleConstantsAtEveryWavelength) {
  struct Case {
    const char* choice;
    Double stored;
  };
  const Case cases[] = {{"1", kAir}, {"2", 1.0}, {"3", kWater}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("choice ") + c.choice);
    ScriptedTerminal script;
    Session fresh(script);
    SizeNewDesign(fresh.design, 1, 3);
    fresh.design.RefractiveIndex(2, 1) = 7; // overwritten like any other value
    script.Answer({c.choice});
    ChooseOutputMedium(fresh);
    for (int w = 1; w <= 3; ++w) EXPECT_EQ(fresh.design.RefractiveIndex(2, w), c.stored) << w;
    // Column 0 keeps its zero: the dialogue fills wavelengths 1 to 3 and nothing before them.
    EXPECT_EQ(fresh.design.RefractiveIndex(2, 0), 0.0);
    EXPECT_EQ(fresh.design.RefractiveIndex(0, 1), kAir);
  }
}

TEST_F(MediaTest, EndMediumAsksAgainUntilAValidChoiceAndReadsOtherAsSingle) {
  SizeNewDesign(d, 1, 2);
  const auto before = Indices();
  // 0, 4.5 and -1 are refused one after another; 4 then asks for a number. The typed 1.33 passes
  // through single precision, so the table holds 1.3300000429153442.
  keys.Answer({"0", "4.5", "-1", "4", "1.33"});
  ChooseInputMedium(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(Text(), Block(R"(









Choose medium at input:

1> Air
2> Vacuum
3> Water
4> Other

Choice: 4
Index of refraction: 1.33
)"));
  EXPECT_EQ(Indices(), WithMedium(before, 0, 1.3300000429153442));
}

TEST_F(MediaTest, SpaceMediumAsksTheElementThenShowsItsMenuOnTheTopLine) {
  SizeNewDesign(d, 3, 2);
  const auto before = Indices();
  // With three elements, 0 and 4 are refused and 3 is accepted, giving slot 2*3-2 = 4. The -2 is
  // stored as typed, with no check on its sign.
  keys.Answer({"0", "4", "3", "4", "-2"});
  ChooseSpaceMedium(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(Text(), Block(R"(
Choose medium:

1> Air
2> Vacuum
3> Water
4> Other

Choice: 4
Index of refraction: -2
)"));
  EXPECT_EQ(Indices(), WithMedium(before, 4, -2.0)); // between elements 2 and 3
}

TEST_F(MediaTest, SpaceMediumElementPromptsAndSlots) {
  struct Case {
    Single elements;
    std::vector<std::string> answers; // element answers, the last one accepted
    long slot;
  };
  const std::vector<Case> cases = {
      {3, {"0", "3.5", "2.5"}, 3}, // 2*2.5-2 = 3: the glass of element 2
      {3, {"1"}, 0},               // the space before element 1 is the input medium
      {1, {"2", "0.9", "1"}, 0},   // one element: only 1 is accepted
      {3, {"3"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("last answer " + c.answers.back());
    ScriptedTerminal script;
    Session fresh(script);
    SizeNewDesign(fresh.design, c.elements, 1);
    for (const std::string& a : c.answers) script.Answer({a});
    script.Answer({"3"});
    ChooseSpaceMedium(fresh);
    EXPECT_EQ(script.KeysLeft(), 0u);
    const Screen& screen = fresh.console.screen();
    EXPECT_EQ(screen.TrimmedRow(8), "Choice: 3");
    for (long m = 0; m <= static_cast<long>(fresh.design.MediumCount) - 1; ++m) {
      const bool end = m == 0 || m == static_cast<long>(fresh.design.MediumCount) - 1;
      // The chosen slot is tested first because it may itself be an end: for slot 0 water must win
      // over air. Inner slots that were not chosen are still 0.
      EXPECT_EQ(fresh.design.RefractiveIndex(m, 1), m == c.slot ? kWater : end ? kAir : 0.0) << "slot " << m;
    }
  }
}

TEST_F(MediaTest, SpaceMediumEndsAtOnceOnAnInvalidChoice) {
  for (const char* choice : {"0", "5", "1.5"}) {
    SCOPED_TRACE(std::string("choice ") + choice);
    ScriptedTerminal script;
    Session fresh(script);
    SizeNewDesign(fresh.design, 2, 2);
    Design& design = fresh.design;
    design.RefractiveIndex(2, 1) = 1.5;
    // The 2 names the element, giving slot 2. Unlike the end media, this menu does not ask again,
    // so a second prompt would run out of keys.
    script.Answer({"2", choice}); // the key script holds no second menu answer
    ChooseSpaceMedium(fresh);
    EXPECT_EQ(script.KeysLeft(), 0u);
    EXPECT_EQ(fresh.console.screen().TrimmedRow(8), std::string("Choice: ") + choice);
    EXPECT_EQ(design.RefractiveIndex(2, 1), 1.5);
    EXPECT_EQ(design.RefractiveIndex(2, 2), 0.0);
  }
}

TEST_F(MediaTest, LensSpacingOneChangesTheInputMedium) {
  SizeNewDesign(d, 2, 3);
  const auto before = Indices();
  // Lens spacing for element 1 means the space in front of it, 2*1-2 = 0, which is the input slot.
  keys.Answer({"2", "1", "2"});
  ChooseIndexToSet(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(Indices(), WithMedium(before, 0, 1.0));
}

} // namespace
} // namespace vitraro
