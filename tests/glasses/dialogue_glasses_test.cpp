#include "glasses/dialogue_glasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "glasses/glass_support.h"
#include "glasses/preset_wavelengths.h"
#include "model/run_time_error.h"

namespace vitraro {
namespace {

using namespace testing::dialogue_glasses;

// The Schott formula evaluated another way: in powers of x = 1/L^2, by
// Horner's rule, with L the wavelength in micrometres held in single precision.
long double SchottIndex(const GlassCoefficients& g, Double metres) {
  const long double L = static_cast<float>(metres * 1e6L);
  const long double x = 1.0L / (L * L);
  const long double squared = g.A0 + g.A1 / x + x * (g.A2 + x * (g.A3 + x * (g.A4 + x * g.A5)));
  return std::sqrt(squared);
}

std::vector<Single> AsList(const GlassCoefficients& g) { return {g.A0, g.A1, g.A2, g.A3, g.A4, g.A5}; }

TEST(GlassCatalogue, CoefficientsAreRoundedOnceToSingle) {
  // A mantissa rounded to SINGLE before its power of ten is applied would
  // move A1 and A4 of BK 7 and A2 of SF 11 by one unit.
  EXPECT_EQ(AsList(CatalogueGlass(1)), AsList(kBK7));
  EXPECT_EQ(AsList(CatalogueGlass(2)), AsList(kSF11));
  EXPECT_EQ(AsList(CatalogueGlass(3)), AsList(kLaSF9));
}

TEST(GlassCatalogue, IndicesAtTheColourPresets) {
  struct Case {
    const char* name;
    int choice;
    Double red, yellow, blue; // the catalogue's rounded values
  };
  const Case cases[] = {
      {"BK 7", 1, 1.514322, 1.516727, 1.522379},
      {"SF 11", 2, 1.775983, 1.784456, 1.806464},
      {"LaSF 9", 3, 1.842584, 1.850026, 1.868973},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GlassCoefficients glass = CatalogueGlass(c.choice);
    const Double wavelengths[] = {kRed, kYellow, kBlue};
    const Double listed[] = {c.red, c.yellow, c.blue};
    for (int i = 0; i < 3; ++i) {
      const Double index = GlassIndex(glass, wavelengths[i]);
      EXPECT_NEAR(index, listed[i], 5e-7) << "wavelength " << i + 1;
      EXPECT_NEAR(index, SchottIndex(glass, wavelengths[i]), 1e-15) << "wavelength " << i + 1;
    }
    // Normal dispersion: the index rises towards the blue.
    EXPECT_LT(GlassIndex(glass, kRed), GlassIndex(glass, kYellow));
    EXPECT_LT(GlassIndex(glass, kYellow), GlassIndex(glass, kBlue));
  }
}

TEST(GlassCatalogue, WavelengthsWithoutAnIndexAreRunTimeErrors) {
  auto message = [](Double wavelength) {
    try {
      GlassIndex(kBK7, wavelength);
    } catch (const RunTimeError& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(0), "Division by zero");
  // Far in the infrared the A1 term outweighs A0 and n^2 turns negative.
  EXPECT_EQ(message(20e-6), "Illegal function call");
  EXPECT_NO_THROW(GlassIndex(kBK7, 10e-6));
}

TEST(PresetWavelengths, AsTheColourMenuStoresThem) {
  EXPECT_EQ(PresetWavelength(1), kRed);
  EXPECT_EQ(PresetWavelength(2), kYellow);
  EXPECT_EQ(PresetWavelength(3), kBlue);
  EXPECT_EQ(PresetColourName(2), "YELLOW");
  EXPECT_THROW(PresetWavelength(4), RunTimeError);
}

TEST(GlassCatalogue, NamesAsTheMenuShowsThemAndAsTheMakersSpellThem) {
  struct Case {
    const char* name;
    int choice;
  };
  const Case cases[] = {
      {"BK 7", 1},   {"BK7", 1},   {"bk7", 1},    {"Bk-7", 1}, {"SF 11", 2}, {"SF11", 2},
      {"LaSF 9", 3}, {"LASF9", 3}, {"lasf 9", 3}, {"BK 8", 0}, {"", 0},      {"SF1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogueGlassChoice(c.name), c.choice) << c.name;
  for (int choice = 1; choice <= 3; ++choice) EXPECT_EQ(DialogueGlassChoice(DialogueGlassName(choice)), choice);
}

} // namespace
} // namespace vitraro
