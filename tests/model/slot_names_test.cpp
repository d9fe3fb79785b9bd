#include "model/slot_names.h"

#include <gtest/gtest.h>

namespace vitraro {
namespace {

TEST(SlotNames, SurfacesDistancesAndMediaInTheUsersWords) {
  struct Parameter {
    bool surface;
    long slot;
    const char* name;
  };
  const Parameter parameters[] = {
      {true, 1, "surface 1 (element 1)"},   {true, 2, "surface 2 (element 1)"},
      {true, 3, "surface 3 (element 2)"},   {false, 0, "distance slot 0 (unused)"},
      {false, 1, "thickness of element 1"}, {false, 2, "spacing after element 1"},
      {false, 5, "thickness of element 3"}, {false, 6, "spacing after element 3"},
  };
  for (const Parameter& p : parameters) EXPECT_EQ(ParameterName({p.surface, p.slot}), p.name);

  // Three elements: media 0 to 6, the last the output medium.
  Design d;
  SizeNewDesign(d, 3);
  const char* media[] = {"the input medium",       "the glass of element 1",    "the space after element 1",
                         "the glass of element 2", "the space after element 2", "the glass of element 3",
                         "the output medium"};
  for (long m = 0; m < 7; ++m) EXPECT_EQ(MediumName(d, m), media[m]) << m;
}

} // namespace
} // namespace vitraro
