/*
 * Checks that SetInputRay stores the typed height unchanged by the medium, and the typed angle
 * multiplied by the refractive index of slot 0 at the first wavelength.
 */
#include "dialogue/input_ray.h"

#include <string>

#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::Block;
using testing::DialogueTest;
using testing::SizeNewDesign;

class InputRayTest : public DialogueTest {};

TEST_F(InputRayTest, AngleIsReducedWithTheAirOfTheInputMedium) {
  SizeNewDesign(d, 1, 2);
  d.RefractiveIndex(0, 2) = 1.5; // only the first wavelength counts
  keys.Answer({"0.1", "0.01"});
  SetInputRay(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(Text(), Block(R"(









Angle ray to subtend with optical axis (radians): 0.1
Height above axis (meters): 0.01
)"));
  // Both answers pass through single precision: 0.1 becomes 0.10000000149011612, which times
  // 1.0003000497817993 gives this angle, and 0.01 becomes the height below.
  EXPECT_EQ(d.InputRayAngle, 0.10003000646874316);
  EXPECT_EQ(d.InputRayHeight, 0.009999999776482582);
}

TEST_F(InputRayTest, ValuesAreStoredAsTypedWhateverTheirSign) {
  struct Case {
    const char* angle;
    const char* height;
    Double inputIndex;
    Double storedAngle;
    Double storedHeight;
  };
  // Apart from 0.3, which is multiplied by 0, these answers are exact in single precision, so the
  // products can be compared for equality.
  const Case cases[] = {
      {"-0.5", "-2", 1.0003000497817993, -0.5 * 1.0003000497817993, -2.0},
      {"0.25", "0", 1.3333333730697632, 0.25 * 1.3333333730697632, 0.0},
      {"0.3", "1", 0.0, 0.0, 1.0}, // an input index of 0 leaves no angle
      {"0", "0", 1.0003000497817993, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.angle) + "," + c.height);
    // No case expects 9, so a value the dialogue failed to store cannot pass as a result.
    d.InputRayAngle = 9;
    d.InputRayHeight = 9;
    SizeNewDesign(d, 1, 1);
    d.RefractiveIndex(0, 1) = c.inputIndex;
    keys.Answer({c.angle, c.height});
    SetInputRay(s);
    EXPECT_EQ(d.InputRayAngle, c.storedAngle);
    EXPECT_EQ(d.InputRayHeight, c.storedHeight);
  }
}

} // namespace
} // namespace vitraro
