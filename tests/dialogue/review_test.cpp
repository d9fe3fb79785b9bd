/*
 * Checks the review of a design, page by page, as the user sees it at each wait for a key.
 * PageTerminal remembers the screen last shown and copies its text whenever a key is awaited, so
 * pages that are later overwritten can still be compared. ReviewTest queues the expected number of
 * keys beforehand, and a design of n elements needs 2n-1 of them, since space pages stand between
 * element pages. The expected text is written row by row and joined by Rows().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/review.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::ScreenText;
using testing::SizeNewDesign;

// A scripted terminal that keeps the screen as it stood at every key wait.
class PageTerminal : public ScriptedTerminal {
public:
  void Show(const Screen& screen, int row, int column) override {
    // Only the address is kept, so the text taken later in WaitKey() is that of the screen at that
    // moment. The screen must outlive the waits that follow.
    shown = &screen;
    ScriptedTerminal::Show(screen, row, column);
  }
  Key WaitKey() override {
    // Nothing has been shown before the first Show(), so there is no page to keep yet. The copy is
    // made before the key is handed over, because the key lets the review go on and change the
    // screen.
    if (shown) pages.push_back(ScreenText(*shown));
    return ScriptedTerminal::WaitKey();
  }
  const Screen* shown = nullptr;
  std::vector<std::string> pages;
};

// Rows from row 1, joined as the screen text joins them.
std::string Rows(std::initializer_list<std::string> rows) {
  std::string text;
  for (const auto& row : rows) {
    // The address tells the first row apart, not its text: pages that start with several empty
    // rows must still get a line break between them.
    if (&row != rows.begin()) text += "\n";
    text += row;
  }
  return text;
}

// The same number as 4/3 in single precision, widened to double, so it prints with digits beyond
// the seventh.
constexpr Double kWater = 1.3333334f;

class ReviewTest : public ::testing::Test {
protected:
  // The order of these three matters: the session is built on the terminal, and d refers into the
  // session.
  PageTerminal keys;
  Session s{keys};
  Design& d = s.design;

  // Runs the review with one key per page and returns the pages shown.
  std::vector<std::string> Review(int pages) {
    // The keys are queued before the review starts. Too few would exhaust the script, and a key
    // left over means fewer pages than expected.
    for (int i = 0; i < pages; ++i) keys.Press('x');
    ReviewDesign(s);
    EXPECT_EQ(keys.KeysLeft(), 0u);
    // The pages pile up over the whole test, so a second review adds to those of the first. The
    // result is a copy and does not grow later.
    return keys.pages;
  }
};

TEST_F(ReviewTest, OneElementIsOnePageUnderTheHeaderLines) {
  SizeNewDesign(d, 1, 1);
  d.CurvatureSamples(1, 0) = 0.05;
  d.CurvatureSamples(2, 0) = -0.05;
  // A constant parameter shows its first sample as both ends, but its stored step is printed as it
  // stands, hence the increment of .01 beside -.05 to -.05.
  d.CurvatureStep(2) = 0.01f; // left by a range entered earlier
  d.DistanceSamples(1, 0) = 0.003;
  d.RefractiveIndex(1, 1) = 1.5;
  d.Wavelength(1) = 5.5E-07;
  const auto pages = Review(1);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0],
            Rows({"The index or refraction of the medium before element 1 is  1.000300049781799",
                  "The index of refraction of the medium after element  1  is  1.000300049781799",
                  "The number of variable parameters is set at  0", "", "Element # 1",
                  "Curvature range surface 1= .05  to  .05", "Increment= 0", "Curvature range surface 2=-.05  to -.05",
                  "Increment= .01", "", "Thickness range= .003  to  .003", "Increment= 0", "N( .00000055 )= 1.5", "",
                  "Press a key for next parameter..."}));
  // The last page is cleared away before the menu comes back.
  EXPECT_EQ(s.console.screen().RowText(1), std::string(80, ' '));
}

TEST_F(ReviewTest, ThreeElementsAlternateElementAndSpacePages) {
  SizeNewDesign(d, 3, 3);
  d.VariedCount = 2;
  // The first value is built the way the red preset is, from a single-precision 656.3, and
  // therefore prints in exponent form with 16 digits. The other two print in plain decimal form.
  const Double wavelengths[] = {StoreDouble(Extended(656.3f) * 1E-9L), 5.5E-07, 4E-07};
  for (int w = 1; w <= 3; ++w) {
    d.Wavelength(w) = wavelengths[w - 1];
    d.RefractiveIndex(1, w) = 1.5 + w * 0.01;
    d.RefractiveIndex(3, w) = 1.6 + w * 0.01;
    d.RefractiveIndex(5, w) = 1.7 + w * 0.01;
    // A space page shows one index, that of wavelength 1. The 9 at the other wavelengths would
    // appear in the text if another column were read.
    d.RefractiveIndex(2, w) = w == 1 ? kWater : 9;
    d.RefractiveIndex(4, w) = w == 1 ? 1 : 9;
  }
  // Slot 6 is the medium after element 3. The single 1.33 shows its widened digits,
  // 1.330000042915344, in the header.
  d.RefractiveIndex(6, 1) = 1.33f;
  // Surface 3 (element 2, surface 1) varied over 11 samples, -.1 to .1.
  d.CurvatureSampleCount(3) = 11;
  d.CurvatureSamples(3, 0) = -0.1;
  d.CurvatureSamples(3, 5) = 0.5; // between the ends: not shown
  d.CurvatureSamples(3, 10) = 0.1;
  d.CurvatureStep(3) = 0.02f;
  // The space between elements 1 and 2 varied, with 16-digit ends: its line
  // is broken at the screen's width.
  d.DistanceSampleCount(2) = 11;
  d.DistanceSamples(2, 0) = 0.1234567890123456;
  d.DistanceSamples(2, 10) = 0.2234567890123456;
  d.DistanceStep(2) = 0.01f;
  // A space constant now, still with its old increment.
  d.DistanceSamples(4, 0) = 0.5;
  // The count of this slot is still 1, so the upper end is read from sample 0 and .75 must not
  // appear on the page.
  d.DistanceSamples(4, 1) = 0.75;
  d.DistanceStep(4) = 0.25f;
  // Slot 3 is left out because its first sample is already the low end of the varied range.
  for (int slot = 1; slot <= 6; ++slot)
    if (slot != 3) d.CurvatureSamples(slot, 0) = slot * 0.01;
  d.DistanceSamples(1, 0) = 0.003;
  d.DistanceSamples(3, 0) = 0.004;
  d.DistanceSamples(5, 0) = 0.005;

  // Three elements and the two spaces between them make five pages.
  const auto pages = Review(5);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[0], Rows({"The index or refraction of the medium before element 1 is  1.000300049781799",
                            "The index of refraction of the medium after element  3  is  1.330000042915344",
                            "The number of variable parameters is set at  2", "", "Element # 1",
                            "Curvature range surface 1= .01  to  .01", "Increment= 0",
                            "Curvature range surface 2= .02  to  .02", "Increment= 0", "",
                            "Thickness range= .003  to  .003", "Increment= 0", "N( 6.562999877929688D-07 )= 1.51",
                            "N( .00000055 )= 1.52", "N( .0000004 )= 1.53", "", "Press a key for next parameter..."}));
  // Pages after the first leave the four header rows empty and start at row 5. The upper end with
  // its leading blank no longer fits in 80 columns and moves to the next row as a whole.
  EXPECT_EQ(pages[1], Rows({"", "", "", "", "Space range between elements  1  and  2 = .1234567890123456  to",
                            " .2234567890123456", "Increment= .01", "N= 1.333333373069763", "", "Press a key..."}));
  EXPECT_EQ(pages[2], Rows({"", "", "", "", "Element # 2", "Curvature range surface 1=-.1  to  .1", "Increment= .02",
                            "Curvature range surface 2= .04  to  .04", "Increment= 0", "",
                            "Thickness range= .004  to  .004", "Increment= 0", "N( 6.562999877929688D-07 )= 1.61",
                            "N( .00000055 )= 1.62", "N( .0000004 )= 1.63", "", "Press a key for next parameter..."}));
  EXPECT_EQ(pages[3], Rows({"", "", "", "", "Space range between elements  2  and  3 = .5  to  .5", "Increment= .25",
                            "N= 1", "", "Press a key..."}));
  EXPECT_EQ(pages[4], Rows({"", "", "", "", "Element # 3", "Curvature range surface 1= .05  to  .05", "Increment= 0",
                            "Curvature range surface 2= .06  to  .06", "Increment= 0", "",
                            "Thickness range= .005  to  .005", "Increment= 0", "N( 6.562999877929688D-07 )= 1.71",
                            "N( .00000055 )= 1.72", "N( .0000004 )= 1.73", "", "Press a key for next parameter..."}));
}

TEST_F(ReviewTest, AnAltKeyOrAControlSequenceTurnsOnePage) {
  SizeNewDesign(d, 2, 1);
  const auto plain = Review(3);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_NE(plain[1].find("Space range between elements  1  and  2 ="), std::string::npos) << plain[1];

  // Alt+x, Alt+Enter and a cursor key with a modifier each arrive as several bytes. Three
  // sequences must turn three pages, with no byte left to turn another.
  keys.Send("\033x").Send("\033\r").Send("\033[1;3A");
  ReviewDesign(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  // The first three entries belong to the plain run, so they are skipped before the two runs are
  // compared.
  const std::vector<std::string> again(keys.pages.begin() + 3, keys.pages.end());
  EXPECT_EQ(again, plain);
}

} // namespace
} // namespace vitraro
