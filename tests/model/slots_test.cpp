#include "model/slots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/run_time_error.h"

namespace vitraro {
namespace {

// What the light meets on its way through N elements, numbered as it meets
// them: surfaces from 1, distances from 1, media from 0 (the input), matrix
// positions from 1. Every slot function must agree with this walk.
struct Met {
  enum Kind { Surface, Distance } kind;
  long element;
  bool first; // the front surface, or the thickness (else the back surface or the spacing after)
  long slot;
  long position;
  long mediumAfter; // for a surface: the medium the light enters there
};

std::vector<Met> Walk(long elements) {
  std::vector<Met> met;
  long surface = 0, distance = 0, medium = 0, position = 0;
  for (long e = 1; e <= elements; ++e) {
    met.push_back({Met::Surface, e, true, ++surface, ++position, ++medium});
    met.push_back({Met::Distance, e, true, ++distance, ++position, 0});
    met.push_back({Met::Surface, e, false, ++surface, ++position, ++medium});
    if (e < elements) met.push_back({Met::Distance, e, false, ++distance, ++position, 0});
  }
  return met;
}

TEST(Slots, EverySlotOfOneAndOfFortyElementsBothWays) {
  for (long n : {1L, 40L}) {
    const std::vector<Met> walk = Walk(n);
    long lastPosition = 0, lastMedium = 0;
    for (const Met& m : walk) {
      const std::string at = std::to_string(n) + " elements, element " + std::to_string(m.element) + ", slot " +
                             std::to_string(m.slot);
      if (m.kind == Met::Surface) {
        EXPECT_EQ(m.first ? FrontSurface(m.element) : BackSurface(m.element), m.slot) << at;
        EXPECT_EQ(SurfaceOf(m.element, m.first ? 1 : 2), m.slot) << at;
        EXPECT_EQ(ElementOfSurface(m.slot), m.element) << at;
        EXPECT_EQ(IsFrontSurface(m.slot), m.first) << at;
        EXPECT_EQ(RefractionAt(m.slot), m.position) << at;
        EXPECT_TRUE(IsRefraction(m.position)) << at;
        EXPECT_EQ(SurfaceOfPosition(m.position), m.slot) << at;
        // The medium behind a surface: the glass after a front surface, the
        // space (or at the last surface the output) after a back one.
        EXPECT_EQ(m.first ? GlassMedium(m.element) : SpaceMediumAfter(m.element), m.mediumAfter) << at;
        EXPECT_EQ(ElementOfMedium(m.mediumAfter), m.element) << at;
        EXPECT_EQ(IsGlassMedium(m.mediumAfter), m.first) << at;
        EXPECT_EQ(m.mediumAfter, m.slot) << at; // surface s lies between media s-1 and s
        lastMedium = m.mediumAfter;
      } else {
        EXPECT_EQ(m.first ? ThicknessOf(m.element) : SpacingAfter(m.element), m.slot) << at;
        EXPECT_EQ(ElementOfDistance(m.slot), m.element) << at;
        EXPECT_EQ(IsThickness(m.slot), m.first) << at;
        EXPECT_EQ(IsSpacing(m.slot), !m.first) << at;
        EXPECT_EQ(TranslationAcross(m.slot), m.position) << at;
        EXPECT_FALSE(IsRefraction(m.position)) << at;
        EXPECT_EQ(DistanceOfPosition(m.position), m.slot) << at;
        if (!m.first) {
          EXPECT_EQ(SpacingBefore(m.element + 1), m.slot) << at;
          EXPECT_EQ(SpaceMediumBefore(m.element + 1), SpaceMediumAfter(m.element)) << at;
        }
      }
      lastPosition = m.position;
    }
    EXPECT_EQ(lastPosition, 4 * n - 1) << n;
    EXPECT_EQ(OutputMedium(n), lastMedium) << n;
    // Ahead of the first element: distance slot 0 and the input medium.
    EXPECT_EQ(SpacingBefore(1), 0);
    EXPECT_EQ(SpaceMediumBefore(1), 0);
    EXPECT_EQ(ElementOfDistance(0), 0);
    EXPECT_EQ(ElementOfMedium(0), 0);
  }
}

// The edge slots written out: the first and last of every numbering.
TEST(Slots, FirstAndLastSlotsOfOneAndOfFortyElements) {
  const struct {
    long elements;
    long lastFront, lastBack, lastThickness, lastSpacing, lastGlass, lastSpace, output;
    long lastRefraction, lastTranslation;
  } cases[] = {
      {1, 1, 2, 1, 0, 1, 0, 2, 3, 2},
      {40, 79, 80, 79, 78, 79, 78, 80, 159, 158},
  };
  for (const auto& c : cases) {
    const long n = c.elements;
    EXPECT_EQ(FrontSurface(1), 1);
    EXPECT_EQ(FrontSurface(n), c.lastFront) << n;
    EXPECT_EQ(BackSurface(n), c.lastBack) << n;
    EXPECT_EQ(ThicknessOf(n), c.lastThickness) << n;
    EXPECT_EQ(SpacingBefore(n), c.lastSpacing) << n;
    EXPECT_EQ(GlassMedium(n), c.lastGlass) << n;
    EXPECT_EQ(SpaceMediumBefore(n), c.lastSpace) << n;
    EXPECT_EQ(OutputMedium(n), c.output) << n;
    EXPECT_EQ(RefractionAt(BackSurface(n)), c.lastRefraction) << n;
    EXPECT_EQ(TranslationAcross(ThicknessOf(n)), c.lastTranslation) << n;
    EXPECT_EQ(SurfaceOfPosition(c.lastRefraction), c.lastBack) << n;
    EXPECT_EQ(DistanceOfPosition(c.lastRefraction - 1), c.lastThickness) << n;
    EXPECT_EQ(ElementOfSurface(c.lastBack), n);
    EXPECT_EQ(ElementOfMedium(c.output), n);
  }
}

// The dialogue's element numbers are SINGLEs as typed: the slot is formed in
// extended precision and only then stored, so a non-whole number gives a
// non-whole slot (rounded later by the index rule) and one too large for a
// SINGLE slot is "Overflow" where it is stored.
TEST(Slots, TypedElementNumbersFormedInExtendedPrecision) {
  auto stored = [](Extended slot) {
    try {
      return std::to_string(StoreSingle(slot));
    } catch (const RunTimeError& e) {
      return e.Message();
    }
  };
  const struct {
    Single element, side;
    const char *surface, *thickness, *spacingBefore;
  } cases[] = {
      {1, 1, "1.000000", "1.000000", "0.000000"},
      {40, 2, "80.000000", "79.000000", "78.000000"},
      {1.5f, 2, "3.000000", "2.000000", "1.000000"},
      {2.25f, 1, "3.500000", "3.500000", "2.500000"},
      // 2e-1 needs a 25th bit; it is rounded once, to the even neighbour.
      {16777215, 1, "33554428.000000", "33554428.000000", "33554428.000000"},
      {0x1p126f, 2, "170141183460469231731687303715884105728.000000", "170141183460469231731687303715884105728.000000",
       "170141183460469231731687303715884105728.000000"},
      {2e38f, 1, "Overflow", "Overflow", "Overflow"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stored(SurfaceOf(c.element, c.side)), c.surface) << c.element;
    EXPECT_EQ(stored(ThicknessOf(c.element)), c.thickness) << c.element;
    EXPECT_EQ(stored(GlassMedium(c.element)), c.thickness) << c.element;
    EXPECT_EQ(stored(SpacingBefore(c.element)), c.spacingBefore) << c.element;
    EXPECT_EQ(stored(SpaceMediumBefore(c.element)), c.spacingBefore) << c.element;
    EXPECT_EQ(stored(c.side == 1 ? FrontSurface(c.element) : BackSurface(c.element)), c.surface) << c.element;
  }
  // And back, as the report names the elements of the slots it lists.
  for (long e = 1; e <= 40; ++e) {
    EXPECT_EQ(ElementOfThickness(Extended(ThicknessOf(e))), e);
    EXPECT_EQ(ElementAfterSpacing(Extended(SpacingAfter(e))), e + 1);
    EXPECT_EQ(ElementAfterSpaceMedium(Extended(SpaceMediumAfter(e - 1))), e);
  }
}

} // namespace
} // namespace vitraro
