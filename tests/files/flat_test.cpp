#include "model/flat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "files/design_file.h"
#include "model/run_time_error.h"
#include "support/scratch.h"
#include "support/lenses.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

using testing::ScratchDirectory;

// The value a surface comes back as from a one-element design file holding
// it as its front surface, as start-up loads the file and as the commands
// load it; absent when the file is refused.
struct ReadBack {
  std::optional<Double> dialogue, commands;
};
ReadBack SavedAndLoaded(Double radius) {
  ScratchDirectory dir;
  const Design d = testing::Singlet(1.5, radius, -0.1, 0.01);
  WriteDesignFile(dir / "flat.txt", d);
  ReadBack back;
  try {
    Design loaded;
    LoadDesignFile(dir / "flat.txt", loaded);
    back.dialogue = loaded.CurvatureSamples(1, 0);
  } catch (const RunTimeError&) {
  }
  try {
    Design loaded;
    LoadDesignFileStrictly(dir / "flat.txt", loaded);
    back.commands = loaded.CurvatureSamples(1, 0);
  } catch (const std::exception&) {
  }
  return back;
}

bool SameBits(std::optional<Double> a, Double b) {
  return a && std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(b);
}

TEST(FlatRadius, IsTheLargestRadiusWhoseWrittenTextReadsBackAsItself) {
  // No DOUBLE lies above it.
  EXPECT_FALSE(std::isfinite(std::nextafter(kFlatRadius, HUGE_VAL)));
  EXPECT_EQ(WriteForm(kFlatRadius), "1.797693134862316D+308");
  for (Double sign : {1.0, -1.0}) {
    const ReadBack flat = SavedAndLoaded(sign * kFlatRadius);
    EXPECT_TRUE(SameBits(flat.dialogue, sign * kFlatRadius)) << sign;
    EXPECT_TRUE(SameBits(flat.commands, sign * kFlatRadius)) << sign;
    // The DOUBLE just below it is written with the same digits and comes
    // back as the flat radius, not as itself.
    const Double below = std::nextafter(kFlatRadius, 0.0);
    EXPECT_EQ(WriteForm(below), WriteForm(kFlatRadius));
    const ReadBack back = SavedAndLoaded(sign * below);
    EXPECT_TRUE(SameBits(back.dialogue, sign * kFlatRadius)) << sign;
    EXPECT_TRUE(SameBits(back.commands, sign * kFlatRadius)) << sign;
  }
}

TEST(FlatRadius, IsFlatFromTheFlatRadiusUpInSizeOfEitherSign) {
  const Double largest = std::numeric_limits<Double>::max();
  for (Double r : {largest, -largest, HUGE_VAL, -HUGE_VAL}) EXPECT_TRUE(IsFlat(r)) << r;
  for (Double r : {std::nextafter(largest, 0.0), -std::nextafter(largest, 0.0), 1e30, 0.0, -0.1})
    EXPECT_FALSE(IsFlat(r)) << r;
}

TEST(FlatRadius, ADesignHasAFlatSurfaceWhenOneIsFlatAtItsFirstSample) {
  Design d;
  SizeNewDesign(d, 2, 1);
  for (Single s : CountSingle(1, d.SurfaceCount)) d.CurvatureSamples(s, 0) = 0.1;
  EXPECT_FALSE(HasFlatSurface(d));
  d.CurvatureSamples(4, 1) = kFlatRadius; // a later sample: not where a run starts
  EXPECT_FALSE(HasFlatSurface(d));
  d.CurvatureSamples(4, 0) = -kFlatRadius;
  EXPECT_TRUE(HasFlatSurface(d));
}

} // namespace
} // namespace vitraro
