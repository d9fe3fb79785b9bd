#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/design.h"
#include "model/run_time_error.h"
#include "model/tables.h"
#include "support/run_time_errors.h"

namespace vitraro {
namespace {

struct CountCase {
  Single elements;
  Single surfaces, distances, media, matrices;
};

TEST(DesignModel, CountsDerivedFromTheElementCount) {
  const CountCase cases[] = {
      {1, 2, 1, 3, 3},
      {2, 4, 3, 5, 7},
      {40, 80, 79, 81, 159},
      {1.5f, 3, 2, 4, 5}, // a non-whole count is used as typed
  };
  for (const auto& c : cases) {
    Design d;
    d.ElementCount = c.elements;
    DeriveCounts(d);
    EXPECT_EQ(d.SurfaceCount, c.surfaces) << c.elements;
    EXPECT_EQ(d.DistanceCount, c.distances) << c.elements;
    EXPECT_EQ(d.MediumCount, c.media) << c.elements;
    EXPECT_EQ(d.MatrixCount, c.matrices) << c.elements;
  }
}

// Allocation either succeeds, sizing the tables, or stops with
// "Subscript out of range".
TEST(DesignModel, TablesCanBeSizedForZeroPointTwoFiveToFortyPointTwoFiveElements) {
  const struct {
    Single elements;
    bool fits;
  } cases[] = {{0, false},     {0.2f, false},  {0.25f, true}, {1, true},  {40, true},
               {40.25f, true}, {40.3f, false}, {41, false},   {-3, false}};
  for (const auto& c : cases) {
    Design d;
    d.ElementCount = c.elements;
    DeriveCounts(d);
    if (c.fits) {
      EXPECT_NO_THROW(AllocateTables(d)) << c.elements;
    } else {
      try {
        AllocateTables(d);
        ADD_FAILURE() << c.elements << " elements were accepted";
      } catch (const RunTimeError& e) {
        EXPECT_EQ(e.Message(), "Subscript out of range") << c.elements;
      }
    }
  }
}

TEST(DesignModel, FreshTablesHoldZerosWithinTheirBounds) {
  Design d;
  d.ElementCount = 2;
  DeriveCounts(d);
  AllocateTables(d);
  d.WavelengthCount = 3;
  AllocateIndexTable(d);
  EXPECT_EQ(d.CurvatureSamples.Upper(0), 4);
  EXPECT_EQ(d.CurvatureSamples.Upper(1), 100);
  EXPECT_EQ(d.DistanceSamples.Upper(0), 3);
  EXPECT_EQ(d.RefractiveIndex.Upper(0), 5);
  EXPECT_EQ(d.RefractiveIndex.Upper(1), 3);
  EXPECT_EQ(d.CurvatureSamples(4, 100), 0.0);
  EXPECT_EQ(d.DistanceSampleCount(3), 0);
  EXPECT_EQ(d.Wavelength(3), 0.0);
}

// The sizing sequence in its two steps, around the dialogue that asks a new
// design's wavelengths: a new design's sample counts all 1 (slot 0 left at
// 0), a file's left for the file to fill; then the index table for the
// wavelengths with the input and output media of air and every other index 0.
TEST(DesignModel, TheSizingSequenceOfANewDesignAndOfAFilesCounts) {
  for (Single elements : {1.0f, 40.0f})
    for (DesignSource source : {DesignSource::New, DesignSource::File}) {
      const bool fresh = source == DesignSource::New;
      const std::string at = std::to_string(elements) + (fresh ? " new" : " from a file");
      Design d;
      d.ElementCount = elements;
      DeriveCounts(d);
      SizeSampleTables(d, source);
      const long n = static_cast<long>(elements);
      for (long x = 0; x <= 2 * n; ++x) EXPECT_EQ(d.CurvatureSampleCount(x), fresh && x > 0 ? 1 : 0) << at << " " << x;
      for (long x = 0; x <= 2 * n - 1; ++x)
        EXPECT_EQ(d.DistanceSampleCount(x), fresh && x > 0 ? 1 : 0) << at << " " << x;
      EXPECT_FALSE(d.RefractiveIndex.Exists()) << at;

      d.WavelengthCount = 2;
      SizeIndexTable(d);
      EXPECT_EQ(d.RefractiveIndex.Upper(0), 2 * n + 1) << at;
      EXPECT_EQ(d.RefractiveIndex.Upper(1), 2) << at;
      for (long m = 0; m <= 2 * n; ++m)
        for (long w = 0; w <= 2; ++w) {
          const bool air = w >= 1 && (m == 0 || m == 2 * n);
          EXPECT_EQ(d.RefractiveIndex(m, w), air ? Double{kAirIndex} : 0.0) << at << " " << m << " " << w;
        }
    }
}

TEST(DesignModel, IndicesFollowTheIndexRuleAndStayInBounds) {
  Design d;
  d.ElementCount = 2;
  DeriveCounts(d);
  AllocateTables(d);
  d.CurvatureStep(Single{2.5f}) = 25; // 2.5 addresses slot 2
  d.CurvatureStep(Single{3.5f}) = 35; // 3.5 addresses slot 4
  d.CurvatureStep(Single{1.4f}) = 14;
  EXPECT_EQ(d.CurvatureStep(2), 25);
  EXPECT_EQ(d.CurvatureStep(4), 35);
  EXPECT_EQ(d.CurvatureStep(1), 14);
  for (Single outside : {-1.0f, 5.0f, 4.6f, -0.6f, 1e30f}) {
    try {
      d.CurvatureStep(outside) = 1;
      ADD_FAILURE() << outside << " was accepted";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Message(), "Subscript out of range");
    }
  }
  // -0.5 rounds to slot 0 (ties to even).
  EXPECT_NO_THROW(d.CurvatureStep(Single{-0.5f}));
}

TEST(DesignModel, TablesThatDoNotExistYetHaveNoEntries) {
  Design d;
  EXPECT_THROW(d.CurvatureSamples(0, 0), RunTimeError);
  EXPECT_THROW(d.RefractiveIndex(0, 0), RunTimeError);
  EXPECT_NO_THROW(d.Wavelength(3)); // the wavelengths exist from the start
}

// The subscript rule and StoreInteger round as nearbyint does (a half to the
// even neighbour), over halves, random values of every size, and the edges
// of the index range and of INTEGER.
TEST(Arithmetic, WholeNumbersAreTheNearestWithHalvesToEven) {
  std::vector<Extended> values = {0.0L,           -0.0L,         0.5L,           -0.5L,
                                  1.5L,           -1.5L,         2.5L,           0.49999999999999999997L,
                                  1e-4000L,       2147483647.5L, 2147483646.5L,  -2147483648.5L,
                                  -2147483647.5L, 2147483647.4L, 32767.5L,       32766.5L,
                                  -32768.5L,      -32767.5L,     0x1p62L + 0.5L, 0x1p63L,
                                  -0x1p63L,       0x1p64L + 2,   1e30L,          -1e30L};
  for (int k = -300; k <= 300; ++k) values.push_back(k + 0.5L);
  std::mt19937_64 random(3);
  for (int k = 0; k < 3000; ++k) {
    const Extended magnitude = std::ldexp(static_cast<Extended>(random()) / 0x1p64L,
                                          static_cast<int>(random() % 70) - 4);
    values.push_back(random() % 2 ? magnitude : -magnitude);
  }
  auto outcome = [](auto f) {
    try {
      return std::to_string(f());
    } catch (const RunTimeError& e) {
      return e.Message();
    }
  };
  for (Extended x : values) {
    const Extended r = std::nearbyint(x);
    const std::string index = r < -2147483648.0L || r > 2147483647.0L ? "Subscript out of range"
                                                                      : std::to_string(static_cast<long>(r));
    const std::string integer = r < -32768.0L || r > 32767.0L ? "Overflow" : std::to_string(static_cast<int>(r));
    EXPECT_EQ(outcome([&] { return SubscriptOf(x); }), index) << static_cast<double>(x);
    EXPECT_EQ(outcome([&] { return static_cast<int>(StoreInteger(x)); }), integer) << static_cast<double>(x);
  }
}

// Rounding to DOUBLE next to its largest value: up to just below the halfway
// point to 2^1024 a value rounds to the largest DOUBLE, from it on it is an
// overflow; and a quotient rounded at once is StoreDouble(Divide(a, b)),
// value or error.
TEST(Arithmetic, DoublesNextToTheLargestAndQuotientsRoundedAtOnce) {
  // The value to the last bit, or the error.
  auto outcome = [](auto f) {
    try {
      char text[40];
      std::snprintf(text, sizeof text, "%a", f());
      return std::string(text);
    } catch (const RunTimeError& e) {
      return e.Message();
    }
  };
  const Extended largest = std::numeric_limits<Double>::max();
  const Extended halfway = 0x1.fffffffffffff8p+1023L;
  const struct {
    Extended x;
    const char* rounded;
  } cases[] = {{largest, "max"},       {std::nextafter(halfway, 0.0L), "max"},
               {halfway, "Overflow"},  {-std::nextafter(halfway, 0.0L), "-max"},
               {-halfway, "Overflow"}, {1e309L, "Overflow"}};
  for (const auto& c : cases) {
    const std::string want = std::string(c.rounded) == "max"    ? "0x1.fffffffffffffp+1023"
                             : std::string(c.rounded) == "-max" ? "-0x1.fffffffffffffp+1023"
                                                                : c.rounded;
    EXPECT_EQ(outcome([&] { return StoreDouble(c.x); }), want) << static_cast<double>(c.x);
  }
  const Extended pairs[][2] = {{1, 3},
                               {-2, 7},
                               {0, 5},
                               {5, 0},
                               {0, 0},
                               {-1, 0},
                               {1e300L, 1e-10L},
                               {halfway, 1},
                               {largest, 1},
                               {largest, -1},
                               {1e-300L, 1e300L},
                               {0.51L, 2.01L},
                               {-0.02L, 1.0003L},
                               {1, 1e-4000L},
                               {1e-4000L, 1e-4000L}};
  for (const auto& p : pairs) {
    EXPECT_EQ(outcome([&] { return StoreDoubleQuotient(p[0], p[1]); }),
              outcome([&] { return StoreDouble(Divide(p[0], p[1])); }))
        << static_cast<double>(p[0]) << " / " << static_cast<double>(p[1]);
  }
}

TEST(Arithmetic, NarrowingAndDivisionRaiseTheRunTimeErrors) {
  auto message = [](auto f) {
    try {
      f();
    } catch (const RunTimeError& e) {
      return e.Message();
    }
    return std::string("none");
  };
  EXPECT_EQ(message([] { StoreSingle(1e39L); }), "Overflow");
  EXPECT_EQ(message([] { StoreDouble(1e309L); }), "Overflow");
  EXPECT_EQ(message([] { StoreInteger(32768.0L); }), "Overflow");
  EXPECT_EQ(message([] { Divide(1, 0); }), "Division by zero");
  EXPECT_EQ(message([] { Divide(0, 0); }), "Overflow");
  EXPECT_EQ(message([] { Divide(1e4000L, 1e-4000L); }), "Overflow");
  EXPECT_EQ(StoreInteger(2.5L), 2);
  EXPECT_EQ(StoreInteger(-32768.0L), -32768);
  // Extended keeps the 64-bit significand: 1 + 2^-60 survives there.
  const Extended tiny = 1.0L / (1ULL << 60);
  EXPECT_NE(Extended(1) + tiny, Extended(1));
  EXPECT_EQ(StoreDouble(Extended(1) + tiny), 1.0);
}

// The arithmetic's and the tables' errors carry their kind beside their
// message, the kind telling an overflow apart without reading the text.
TEST(Arithmetic, EachRunTimeErrorCarriesItsKindBesideItsMessage) {
  Table<Double, 2> table;
  table.Create(2, 3);
  Table<Single, 1> none;
  const testing::RaisingCase cases[] = {
      {"a SINGLE too large", [] { StoreSingle(1e39L); }, ErrorKind::Overflow, "Overflow"},
      {"a DOUBLE of no number", [] { StoreDouble(std::numeric_limits<Extended>::quiet_NaN()); }, ErrorKind::Overflow,
       "Overflow"},
      {"an INTEGER too large", [] { StoreInteger(-32769.0L); }, ErrorKind::Overflow, "Overflow"},
      {"1 / 0", [] { Divide(1, 0); }, ErrorKind::DivisionByZero, "Division by zero"},
      {"0 / 0", [] { Divide(0, 0); }, ErrorKind::Overflow, "Overflow"},
      {"1 / 0 stored", [] { StoreDoubleQuotient(1, 0); }, ErrorKind::DivisionByZero, "Division by zero"},
      {"a quotient beyond DOUBLE", [] { StoreDoubleQuotient(1e300L, 1e-300L); }, ErrorKind::Overflow, "Overflow"},
      {"an index of no number", [] { SubscriptOf(std::numeric_limits<Extended>::infinity()); },
       ErrorKind::SubscriptOutOfRange, "Subscript out of range"},
      {"an index past the table", [&] { table(3, 0); }, ErrorKind::SubscriptOutOfRange, "Subscript out of range"},
      {"an index rounded past the table", [&] { table(Single{2}, Single{3.5f}); }, ErrorKind::SubscriptOutOfRange,
       "Subscript out of range"},
      {"an index below 0", [&] { table(0, -1); }, ErrorKind::SubscriptOutOfRange, "Subscript out of range"},
      {"a table not created", [&] { none(0); }, ErrorKind::SubscriptOutOfRange, "Subscript out of range"},
      {"a bound below 0", [&] { none.Create(-1); }, ErrorKind::SubscriptOutOfRange, "Subscript out of range"},
      {"a table over the byte limit", [&] { none.Create(16384); }, ErrorKind::SubscriptOutOfRange,
       "Subscript out of range"},
  };
  testing::ExpectEachRaises(cases);
  // Just inside the limits, nothing is raised.
  none.Create(16383);
  EXPECT_EQ(none(16383), 0);
  EXPECT_EQ(table(Single{2}, Single{3.4f}), 0);
}

} // namespace
} // namespace vitraro
