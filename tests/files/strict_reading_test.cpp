#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "files/design_file.h"
#include "files/strict_reading.h"
#include "support/scratch.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;

TEST(StrictReading, LinesEndWithCarriageReturnAndLineFeedOrLineFeedAlone) {
  struct Line {
    std::string text;
    bool ended;
    bool tooLong = false;
  };
  const std::string longest(LineReader::kLongestLine, '7');
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Line> lines;
  } cases[] = {
      {"CrLf", "1\r\n.5\r\n", {{"1", true}, {".5", true}}},
      {"LfAlone", "1\n.5\n", {{"1", true}, {".5", true}}},
      {"Mixed", "1\r\n\n.5\n", {{"1", true}, {"", true}, {".5", true}}},
      {"NoLastLineEnd", "1\r\n.5", {{"1", true}, {".5", false}}},
      {"CutInsideTheLineEnd", "1\r", {{"1\r", false}}},
      {"CarriageReturnAloneIsNoLineEnd", "1\r.5\r\n", {{"1\r.5", true}}},
      {"TwoCarriageReturns", "1\r\r\n", {{"1\r", true}}},
      {"Nothing", "", {}},
      {"OneLineEnd", "\r\n", {{"", true}}},
      {"TheLongestLine", longest + "\r\n1\r\n", {{longest, true}, {"1", true}}},
      {"ALineTooLong", longest + "77\r\n1\n", {{longest, true, true}, {"1", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextSource bytes(c.bytes);
    LineReader reader(bytes);
    ASSERT_EQ(reader.Peek(c.lines.size()), nullptr);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      TextLine line;
      ASSERT_TRUE(reader.Take(line));
      EXPECT_EQ(line.number, static_cast<int>(i + 1));
      EXPECT_EQ(line.text, c.lines[i].text);
      EXPECT_EQ(line.ended, c.lines[i].ended);
      EXPECT_EQ(line.tooLong, c.lines[i].tooLong);
    }
    TextLine after;
    EXPECT_FALSE(reader.Take(after));
  }
}

TEST(StrictReading, ALineIsPartedIntoValuesAtCommasAndBlanks) {
  const struct {
    const char* line;
    std::vector<std::string_view> values;
  } cases[] = {
      {"1,3,2,1,3,1,0", {"1", "3", "2", "1", "3", "1", "0"}},
      {" 1 ,\t3 ", {"1", "3"}},
      {"1,,2", {"1", "", "2"}},
      {"1,", {"1", ""}},
      {"550 nm", {"550", "nm"}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(ValuesOf(c.line), c.values) << c.line;
}

// Two designs hold the same counts and the same bits in every value a design
// file holds (a negative zero is not a zero).
void ExpectSameDesign(const Design& a, const Design& b) {
  auto same = [](Double x, Double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); };
  ASSERT_EQ(a.ElementCount, b.ElementCount);
  ASSERT_EQ(a.MatrixCount, b.MatrixCount);
  ASSERT_EQ(a.SurfaceCount, b.SurfaceCount);
  ASSERT_EQ(a.DistanceCount, b.DistanceCount);
  ASSERT_EQ(a.MediumCount, b.MediumCount);
  ASSERT_EQ(a.WavelengthCount, b.WavelengthCount);
  ASSERT_EQ(a.VariedCount, b.VariedCount);
  for (Single s : CountSingle(1, a.SurfaceCount)) {
    ASSERT_EQ(a.CurvatureSampleCount(s), b.CurvatureSampleCount(s)) << s;
    for (int k = 0; k < a.CurvatureSampleCount(s); ++k)
      EXPECT_TRUE(same(a.CurvatureSamples(s, k), b.CurvatureSamples(s, k))) << s << "," << k;
  }
  for (Single x : CountSingle(1, a.DistanceCount)) {
    ASSERT_EQ(a.DistanceSampleCount(x), b.DistanceSampleCount(x)) << x;
    for (int k = 0; k < a.DistanceSampleCount(x); ++k)
      EXPECT_TRUE(same(a.DistanceSamples(x, k), b.DistanceSamples(x, k))) << x << "," << k;
  }
  for (Single m : CountSingle(0, StoreSingle(Extended(a.MediumCount) - 1)))
    for (Single w : CountSingle(1, a.WavelengthCount))
      EXPECT_TRUE(same(a.RefractiveIndex(m, w), b.RefractiveIndex(m, w))) << m << "," << w;
  for (Single w : CountSingle(1, a.WavelengthCount)) EXPECT_TRUE(same(a.Wavelength(w), b.Wavelength(w))) << w;
}

// Designs as the dialogue can make them: any element count the tables take,
// one to three wavelengths, each option with the sample counts it gives the
// parameters chosen, and values of every shape the write form takes.
class DesignMaker {
public:
  explicit DesignMaker(unsigned seed) : random_(seed) {}

  void Make(Design& d) {
    const Single elements[] = {0.25f, 1, 1.5f, 2, 3, 7, 40, 40.25f, Pick(0.25, 40.25)};
    SizeNewDesign(d, elements[Below(std::size(elements))], static_cast<Single>(1 + Below(3)));
    d.VariedCount = static_cast<Single>(Below(4));
    // Each pass of the selection chooses a surface or a distance (the same
    // one twice now and then, or distance slot 0, which the file does not
    // hold).
    std::vector<Single> surfaces, distances{0};
    for (Single s : CountSingle(1, d.SurfaceCount)) surfaces.push_back(s);
    for (Single x : CountSingle(1, d.DistanceCount)) distances.push_back(x);
    for ([[maybe_unused]] Single pass : CountSingle(1, d.VariedCount)) {
      const Integer count = d.VariedCount == 1 ? 101 : 11;
      if (Below(2) == 0 && !surfaces.empty())
        d.CurvatureSampleCount(surfaces[Below(surfaces.size())]) = count;
      else
        d.DistanceSampleCount(distances[Below(distances.size())]) = count;
    }
    for (Single s : CountSingle(1, d.SurfaceCount))
      for (int k = 0; k < d.CurvatureSampleCount(s); ++k) d.CurvatureSamples(s, k) = Value();
    for (Single x : CountSingle(1, d.DistanceCount))
      for (int k = 0; k < d.DistanceSampleCount(x); ++k) d.DistanceSamples(x, k) = Value();
    for (Single m : CountSingle(0, StoreSingle(Extended(d.MediumCount) - 1)))
      for (Single w : CountSingle(1, d.WavelengthCount)) d.RefractiveIndex(m, w) = Value();
    for (Single w : CountSingle(1, d.WavelengthCount)) d.Wavelength(w) = Value();
  }

private:
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  Single Pick(double low, double high) {
    return static_cast<Single>(std::uniform_real_distribution<double>(low, high)(random_));
  }
  // An odd value, a typed one, a preset one, or any finite DOUBLE at all.
  Double Value() {
    const Double odd[] = {0.05,
                          -0.05,
                          0,
                          -0.0,
                          1E+30,
                          1E-300,
                          -1.0 / 3,
                          std::nextafter(0.1, 1.0),
                          12345678901234567.0,
                          1E+16,
                          1E-07,
                          Double{1.0003f},
                          StoreDouble(Extended(656.3f) * 1E-9L),
                          std::numeric_limits<Double>::denorm_min(),
                          std::numeric_limits<Double>::max(),
                          -std::numeric_limits<Double>::max(),
                          std::numeric_limits<Double>::min()};
    if (Below(3) > 0) return odd[Below(std::size(odd))];
    for (;;) {
      const auto bits = std::uniform_int_distribution<std::uint64_t>()(random_);
      const Double x = std::bit_cast<Double>(bits);
      if (std::isfinite(x)) return x;
    }
  }
  std::mt19937_64 random_;
};

std::string WithLineFeedsAlone(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// Every design the dialogue saves loads strictly to the design the dialogue's
// own load gives, with lines ending in CR LF or in LF alone; written again it
// gives the same bytes.
TEST(StrictReading, EveryDesignTheDialogueSavesLoadsAsTheDialogueLoadsIt) {
  ScratchDirectory dir;
  DesignMaker maker(20261225);
  for (int i = 0; i < 400; ++i) {
    Design made;
    maker.Make(made);
    WriteDesignFile(dir / "saved.txt", made);
    const std::string saved = ReadFile(dir / "saved.txt");
    SCOPED_TRACE(saved.substr(0, saved.find('\r')));

    Design dialogue, strict, lineFeeds;
    LoadDesignFile(dir / "saved.txt", dialogue);
    ASSERT_NO_THROW(LoadDesignFileStrictly(dir / "saved.txt", strict)) << i;
    ExpectSameDesign(strict, dialogue);
    WriteDesignFile(dir / "again.txt", strict);
    EXPECT_EQ(ReadFile(dir / "again.txt"), saved);

    WriteFile(dir / "lf.txt", WithLineFeedsAlone(saved));
    ASSERT_NO_THROW(LoadDesignFileStrictly(dir / "lf.txt", lineFeeds)) << i;
    ExpectSameDesign(lineFeeds, dialogue);
    if (::testing::Test::HasFailure()) break;
  }
}

} // namespace
} // namespace vitraro
