// A design loaded as the commands load it, drawn and swept with the input
// ray as an argument: the design stays as it was loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_support.h"
#include "commands/design_input.h"
#include "optics/optics_support.h"
#include "optics/sweep.h"
#include "pictures/lens_layout.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;

class FocalDistances : public SweepReceiver {
public:
  void Evaluated(const Evaluation& e) override { values.push_back(e.focalDistance); }
  std::vector<Single> values;
};

// What the design file would hold of the design, and its input ray, which
// the file does not hold.
struct Snapshot {
  std::string file;
  Double angle = 0, height = 0;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Design& d, const std::string& path) {
  WriteDesignFile(path, d);
  return {ReadFile(path), d.InputRayAngle, d.InputRayHeight};
}

TEST(LoadedDesign, IsLeftAsItWasByTheLayoutAndTheSweepOfAGivenOrChosenRay) {
  ScratchDirectory dir;
  Design saved;
  testing::FillLens(saved, 2, 2);
  saved.VariedCount = 1;
  testing::VarySlot(saved, 'S', 2, 101);
  saved.DistanceSamples(2, 0) = 0; // run as the smallest distance, drawn as contact
  WriteDesignFile(dir / "lens", saved);

  const Design d = LoadDesignForCommand(dir / "lens");
  const Snapshot before = Take(d, dir / "before");
  // The file holds no ray: the loaded design has none, and a run of its own
  // ray would end in 0 / 0.
  ASSERT_EQ(before.angle, 0);
  ASSERT_EQ(before.height, 0);

  const Ray given = EnteredRay(d, 0.01f, 0.002f);
  const LensPicture traced = LayOutLens(d, given);
  const LensPicture chosen = LayOutLens(d);
  FocalDistances run;
  Workspace work(d);
  RunSweep(d, work, given, run);

  EXPECT_EQ(Take(d, dir / "after"), before);

  // What was traced is the ray given, or the one chosen, held in the picture.
  EXPECT_EQ(traced.ray.angle, given.angle);
  EXPECT_EQ(traced.ray.height, given.height);
  for (const TracedRay& r : traced.rays) EXPECT_EQ(r.heights.front(), given.height);
  EXPECT_EQ(chosen.ray.angle, 0);
  EXPECT_GT(chosen.ray.height, 0);
  for (const TracedRay& r : chosen.rays) EXPECT_EQ(r.heights.front(), chosen.ray.height);

  // The sweep ran the ray given: its first evaluation is the system at
  // sample 0 with that ray.
  ASSERT_EQ(run.values.size(), 202u);
  Workspace first(d);
  TakeFirstSamples(d, first);
  TakeIndices(d, first, 1);
  EXPECT_EQ(run.values.front(), EvaluateSystem(d, first, given).focalDistance);
}

} // namespace
} // namespace vitraro
