#include "dialogue/geometry.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::Block;
using testing::DialogueTest;
using testing::SizeNewDesign;

class GeometryTest : public DialogueTest {};

TEST_F(GeometryTest, CurvatureRefusesItemsOutOfBoundsSilentlyOnTheNextRow) {
  SizeNewDesign(d, 2);
  keys.Answer({"0", "-1", "3", "", "2", "0", "3", "1", "0.5"});
  SetCurvature(s);
  EXPECT_EQ(Text(), Block(R"(









Which element: 0
Which element: -1
Which element: 3
Which element:
Which element: 2
Which surface: 0
Which surface: 3
Which surface: 1
Curvature: 0.5
)"));
  EXPECT_EQ(keys.KeysLeft(), 0u);
  // Element 2, surface 1: the front surface of the second element.
  for (int slot = 0; slot <= 4; ++slot) EXPECT_EQ(d.CurvatureSamples(slot, 0), slot == 3 ? 0.5 : 0.0) << slot;
}

TEST_F(GeometryTest, FractionalAnswersGiveSlotsByTheIndexRule) {
  struct Case {
    const char* element;
    const char* surface; // nullptr: the dialogue has no surface prompt
    std::function<void(Session&)> dialogue;
    bool curvature;
    int slot;
  };
  const std::vector<Case> cases = {
      {"1.5", "1", SetCurvature, true, 2},  // 2*1.5-2+1 = 2, back surface of element 1
      {"1.25", "1", SetCurvature, true, 2}, // 1.5, a tie, goes to the even 2
      {"1.2", "1", SetCurvature, true, 1},  // 1.4 goes to 1
      {"2", "2", SetCurvature, true, 4},
      {"1.25", "1.5", SetCurvature, true, 2},           // 2.0
      {"1.25", nullptr, SetElementThickness, false, 2}, // 2*1.25-1 = 1.5 -> 2
      {"1.75", nullptr, SetElementThickness, false, 2}, // 2.5 -> 2
      {"2", nullptr, SetElementThickness, false, 3},
      {"2", nullptr, SetElementSpacing, false, 2},    // between elements 1 and 2
      {"1.75", nullptr, SetElementSpacing, false, 2}, // 1.5 -> 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("element ") + c.element + (c.surface ? std::string(" surface ") + c.surface : ""));
    ScriptedTerminal script;
    Session fresh(script);
    Design& design = fresh.design;
    SizeNewDesign(design, 2);
    script.Answer({c.element});
    if (c.surface) script.Answer({c.surface});
    script.Answer({"7"});
    c.dialogue(fresh);
    EXPECT_EQ(script.KeysLeft(), 0u);
    const int last = c.curvature ? 4 : 3;
    for (int slot = 0; slot <= last; ++slot) {
      const Double got = c.curvature ? design.CurvatureSamples(slot, 0) : design.DistanceSamples(slot, 0);
      EXPECT_EQ(got, slot == c.slot ? 7.0 : 0.0) << "slot " << slot;
    }
  }
}

TEST_F(GeometryTest, ThicknessAndSpacingPromptsAndBounds) {
  SizeNewDesign(d, 3);
  keys.Answer({"0", "4", "3", "-2.5"});
  SetElementThickness(s);
  EXPECT_EQ(Text(), Block(R"(









Which element: 0
Which element: 4
Which element: 3
Thickness: -2.5
)"));
  EXPECT_EQ(d.DistanceSamples(5, 0), -2.5);

  keys.Answer({"0.5", "3.5", "3", "0.25"});
  SetElementSpacing(s);
  EXPECT_EQ(Text(), Block(R"(









Greatest element number adjoining space: 0.5
Greatest element number adjoining space: 3.5
Greatest element number adjoining space: 3
Distance: 0.25
)"));
  // The spacing between elements 2 and 3.
  EXPECT_EQ(d.DistanceSamples(4, 0), 0.25);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(GeometryTest, ConstantItemKeepsItsStepAndLaterSamples) {
  SizeNewDesign(d, 1);
  d.CurvatureStep(2) = 0.25f;
  d.CurvatureSamples(2, 1) = 3;
  d.CurvatureSamples(2, 100) = 9;
  keys.Answer({"1", "2", ""});
  d.CurvatureSamples(2, 0) = 5;
  SetCurvature(s);
  EXPECT_EQ(Row(12), "Curvature:");
  EXPECT_EQ(d.CurvatureSamples(2, 0), 0.0); // an empty answer is 0
  EXPECT_EQ(d.CurvatureStep(2), 0.25f);
  EXPECT_EQ(d.CurvatureSamples(2, 1), 3.0);
  EXPECT_EQ(d.CurvatureSamples(2, 100), 9.0);
}

// Slot 0 of the distances is where spacing answer 1 lands. After start-up its
// sample count is 0, so neither value prompt is asked; once the variation
// options gave it a count, its range is asked and filled.
TEST_F(GeometryTest, SpacingBeforeTheFirstElementIsDistanceSlotZero) {
  SizeNewDesign(d, 1);
  keys.Answer({"2", "1"});
  SetElementSpacing(s);
  EXPECT_EQ(Text(), Block(R"(









Greatest element number adjoining space: 2
Greatest element number adjoining space: 1
)"));
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(d.DistanceSamples(0, 0), 0.0);

  d.DistanceSampleCount(0) = 11;
  keys.Answer({"1", "3,4"});
  SetElementSpacing(s);
  EXPECT_EQ(Row(11), "Distance range (low,high): 3,4");
  EXPECT_EQ(d.DistanceSamples(0, 0), 3.0);
  EXPECT_EQ(d.DistanceSamples(0, 10), 4.0);
  EXPECT_EQ(d.DistanceStep(0), 0.1f);
  EXPECT_EQ(d.DistanceSamples(1, 0), 0.0);
}

// A varied item gets only the range prompt; the high end is stored as typed,
// the step is single precision and the samples between are its running sums.
TEST_F(GeometryTest, VariedItemTakesARangeFilledBetweenItsEnds) {
  SizeNewDesign(d, 2);
  d.CurvatureSampleCount(2) = 11;
  d.CurvatureSamples(2, 11) = 42; // beyond the range: untouched
  keys.Answer({"1", "2", "0.1,0.2"});
  SetCurvature(s);
  EXPECT_EQ(Row(12), "Curvature range (low,high): 0.1,0.2");
  EXPECT_EQ(Row(13), "");
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(d.CurvatureStep(2), 0.01f);
  EXPECT_EQ(d.CurvatureSamples(2, 0), 0.1);
  EXPECT_EQ(d.CurvatureSamples(2, 10), 0.2);
  EXPECT_EQ(d.CurvatureSamples(2, 11), 42.0);
  for (int j = 1; j <= 9; ++j) EXPECT_NEAR(d.CurvatureSamples(2, j), 0.1 + j * double(0.01f), 1e-16) << j;

  // The thickness of element 2 over 101 samples, entered twice: the second
  // range replaces all of the first.
  d.DistanceSampleCount(3) = 101;
  keys.Answer({"2", "5,9"});
  SetElementThickness(s);
  keys.Answer({"2", "1,2"});
  SetElementThickness(s);
  EXPECT_EQ(Row(11), "Thickness range (low,high): 1,2");
  EXPECT_EQ(d.DistanceStep(3), 0.01f);
  EXPECT_EQ(d.DistanceSamples(3, 0), 1.0);
  EXPECT_EQ(d.DistanceSamples(3, 100), 2.0);
  // The running sum of the single-precision step ends short of 1.99.
  EXPECT_NEAR(d.DistanceSamples(3, 99), 1 + 99 * double(0.01f), 1e-14);
  EXPECT_GT(std::abs(d.DistanceSamples(3, 99) - 1.99), 1e-8);

  // A descending range gives a negative step.
  keys.Answer({"1", "2", "2,1"});
  SetCurvature(s);
  EXPECT_EQ(d.CurvatureStep(2), -0.1f);
  EXPECT_NEAR(d.CurvatureSamples(2, 5), 1.5, 1e-7);
  EXPECT_EQ(d.CurvatureSamples(2, 10), 1.0);
}

} // namespace
} // namespace vitraro
