/*
 * Runs ChooseGlassType on scripted answers and checks which refractive indices it writes and what
 * it leaves on the screen. A test sizes a design, sets its wavelengths, queues the answers and
 * calls the dialogue once, then reads the slots back. Because the dialogue clears the screen
 * between steps, the terminal also records a screen and cursor column per answer, which lets tests
 * check prompts that are gone by the end.
 */
#include "dialogue/glass.h"

#include <cmath>
#include <string>
#include <vector>

#include "glasses/glass_support.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::Block;
using testing::DialogueTest;
using testing::ScreenText;
using testing::SizeNewDesign;

using namespace testing::dialogue_glasses;

// A terminal that keeps the screen as it stood when each answer began.
class AnswerScreens : public ScriptedTerminal {
public:
  void Show(const Screen& screen, int row, int column) override {
    ScriptedTerminal::Show(screen, row, column);
    // Only the first Show of an answer is recorded; later ones are skipped until Enter has been
    // read, so screens and columns hold one entry per answer, in the order typed.
    if (!answering_) {
      screens.push_back(ScreenText(screen));
      columns.push_back(column);
      answering_ = true;
    }
  }
  Key WaitKey() override {
    const Key key = ScriptedTerminal::WaitKey();
    if (key == keys::kEnter) answering_ = false;
    return key;
  }
  std::vector<std::string> screens;
  std::vector<int> columns;

private:
  bool answering_ = false;
};

class GlassDialogueTest : public ::testing::Test {
protected:
  AnswerScreens keys;
  // Members are built in declaration order: the session takes the terminal and d refers into the
  // session, so keys, s and d must stay in this order.
  Session s{keys};
  Design& d = s.design;
  std::string Row(int r) const { return s.console.screen().TrimmedRow(r); }
  std::string Text() const { return ScreenText(s.console.screen()); }
};

TEST_F(GlassDialogueTest, CatalogueGlassSetsTheElementAtEveryWavelength) {
  SizeNewDesign(d, 2, 3);
  d.Wavelength(1) = kRed;
  d.Wavelength(2) = kYellow;
  d.Wavelength(3) = kBlue;
  d.RefractiveIndex(1, 2) = 1.25;
  // With two elements, 0 and 3 are refused and asked again. Element 2 then gives slot 2*2-1 = 3,
  // and choice 2 is SF 11.
  keys.Answer({"0", "3", "2", "2"});
  ChooseGlassType(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(Text(), Block(R"(









Which element: 0
Which element: 3
Which element: 2
Choose glass type:


1> BK 7
2> SF 11
3> LaSF 9
4> OTHER

Choice: 2
)"));
  // Literal figures check the glass formula itself; the exact comparison below only shows that the
  // dialogue stores what GlassIndex returns.
  EXPECT_NEAR(d.RefractiveIndex(3, 1), 1.775983, 5e-7);
  EXPECT_NEAR(d.RefractiveIndex(3, 2), 1.784456, 5e-7);
  EXPECT_NEAR(d.RefractiveIndex(3, 3), 1.806464, 5e-7);
  for (int w = 1; w <= 3; ++w) EXPECT_EQ(d.RefractiveIndex(3, w), GlassIndex(kSF11, d.Wavelength(w)));
  EXPECT_EQ(d.RefractiveIndex(3, 0), 0.0);
  EXPECT_EQ(d.RefractiveIndex(1, 2), 1.25); // the other element is left alone
  EXPECT_EQ(d.RefractiveIndex(2, 1), 0.0);
}

TEST_F(GlassDialogueTest, FractionalElementAndOneWavelength) {
  SizeNewDesign(d, 2, 1);
  d.Wavelength(1) = kYellow;
  keys.Answer({"1.5", "1"}); // 2*1.5-1 = 2: the space after element 1
  ChooseGlassType(s);
  EXPECT_EQ(d.RefractiveIndex(2, 1), GlassIndex(kBK7, kYellow));
  EXPECT_EQ(d.RefractiveIndex(1, 1), 0.0);
  EXPECT_EQ(d.RefractiveIndex(3, 1), 0.0);
}

TEST_F(GlassDialogueTest, AnyOtherChoiceStartsOverAtTheElementPrompt) {
  SizeNewDesign(d, 2, 1);
  d.Wavelength(1) = kRed;
  // Four passes of element and choice: 1 with 5, 2 with 0, 1 with 2.5, and 2 with 3. Only the last
  // is accepted; 2.5 is not rounded to a valid choice.
  keys.Answer({"1", "5", "2", "0", "1", "2.5", "2", "3"});
  ChooseGlassType(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  // Each start clears the screen: only the last pass is left on it.
  EXPECT_EQ(Row(10), "Which element: 2");
  EXPECT_EQ(Row(19), "Choice: 3");
  EXPECT_EQ(ScreenText(s.console.screen()).find("Choice: 2.5"), std::string::npos);
  ASSERT_EQ(keys.screens.size(), 8u);
  // Even entries are element prompts: "Which element: " takes 15 columns, so the answer starts in
  // column 16.
  for (int pass : {0, 2, 4, 6}) EXPECT_EQ(keys.columns[static_cast<std::size_t>(pass)], 16) << pass;
  EXPECT_EQ(d.RefractiveIndex(1, 1), 0.0);
  EXPECT_EQ(d.RefractiveIndex(3, 1), GlassIndex(kLaSF9, kRed));
}

TEST_F(GlassDialogueTest, OtherAsksEachWavelengthOnAClearedScreen) {
  SizeNewDesign(d, 1, 3);
  d.Wavelength(1) = kRed;
  d.Wavelength(2) = kYellow;
  d.Wavelength(3) = kBlue;
  keys.Answer({"1", "4", "1.33", "1.5", "-2"});
  ChooseGlassType(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  ASSERT_EQ(keys.screens.size(), 5u);
  const std::string blank(9, '\n');
  const std::string prompts[] = {
      "    Enter index of refraction at  6.562999877929688D-07  meters:",
      "    Enter index of refraction at  5.892999877929687D-07  meters:",
      "    Enter index of refraction at  4.861000061035156D-07  meters:",
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("wavelength " + std::to_string(i + 1));
    // Entries 0 and 1 are the element and the choice, so the index prompts start at 2.
    // Whole-screen equality proves that neither the menu nor the previous prompt remains.
    EXPECT_EQ(keys.screens[2 + i], blank + prompts[i]);
    // The answer starts right behind the colon.
    EXPECT_EQ(keys.columns[2 + i], static_cast<int>(prompts[i].size()) + 1);
  }
  EXPECT_EQ(Row(10), prompts[2] + "-2");
  EXPECT_EQ(Row(11), "");
  // Typed indices are DOUBLE.
  EXPECT_EQ(d.RefractiveIndex(1, 1), 1.33);
  EXPECT_EQ(d.RefractiveIndex(1, 2), 1.5);
  EXPECT_EQ(d.RefractiveIndex(1, 3), -2.0);
}

} // namespace
} // namespace vitraro
