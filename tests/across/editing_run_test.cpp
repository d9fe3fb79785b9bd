// A whole new one-element design typed in through main menu entries 1 to 4
// and 9, from the first question of the start-up to Quit.
#include <string>

#include "dialogue/glass.h"
#include "program/program.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::DialogueTest;

class EditingRunTest : public DialogueTest {};

TEST_F(EditingRunTest, MenuEntriesOneToFourAndNineEditTheDesign) {
  keys.Answer({"n", "1"}).Type("x").Answer({"0", "1", "1"}); // one element, RED
  keys.Answer({"1", "1", "1", "0.05"});                      // front surface
  keys.Answer({"1", "1", "2", "-0.05"});                     // back surface
  keys.Answer({"2", "1", "0.01"});                           // thickness
  keys.Answer({"3", "1"});                                   // spacing slot 0: nothing to ask
  keys.Answer({"4", "1", "1", "1"});                         // BK 7
  keys.Answer({"4", "4", "3"});                              // output medium: water
  keys.Answer({"9", "0.1", "0.01"});                         // input ray
  keys.Answer({"12"});
  std::string error;
  const int status = RunProgram(s, error);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(error, "");
  EXPECT_EQ(keys.KeysLeft(), 0u);

  EXPECT_EQ(d.CurvatureSamples(1, 0), 0.05);
  EXPECT_EQ(d.CurvatureSamples(2, 0), -0.05);
  EXPECT_EQ(d.DistanceSamples(1, 0), 0.01);
  EXPECT_EQ(d.DistanceSamples(0, 0), 0.0);
  EXPECT_NEAR(d.RefractiveIndex(1, 1), 1.514322, 5e-7);
  EXPECT_EQ(d.RefractiveIndex(1, 1), GlassIndex(CatalogueGlass(1), d.Wavelength(1)));
  EXPECT_EQ(d.RefractiveIndex(0, 1), 1.0003000497817993);
  EXPECT_EQ(d.RefractiveIndex(2, 1), 1.3333333730697632);
  EXPECT_EQ(d.InputRayAngle, 0.10003000646874316);
  EXPECT_EQ(d.InputRayHeight, 0.009999999776482582);
  // Quit leaves the menu on the screen.
  EXPECT_EQ(Row(19), "         Selection: 12");
}

} // namespace
} // namespace vitraro
