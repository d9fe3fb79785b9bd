#include "glasses/glass.h"

#include <gtest/gtest.h>

#include "glasses/dialogue_glasses.h"
#include "glasses/preset_wavelengths.h"
#include "support/user_errors.h"

namespace vitraro {
namespace {

TEST(DialogueGlasses, TheirIndicesAreTheDialogues) {
  ASSERT_EQ(DialogueGlasses().size(), 3u);
  for (int choice = 1; choice <= 3; ++choice) {
    const Glass& g = DialogueGlasses()[static_cast<std::size_t>(choice - 1)];
    EXPECT_EQ(g.name, DialogueGlassName(choice));
    for (int colour = 1; colour <= 3; ++colour)
      EXPECT_EQ(IndexAt(g, PresetWavelength(colour)), GlassIndex(CatalogueGlass(choice), PresetWavelength(colour)));
  }
  // nd and vd of the old BK 7 melt the Schott coefficients describe: 1.5168, 64.17.
  EXPECT_NEAR(DialogueGlasses()[0].nd, 1.5168, 5e-5);
  EXPECT_NEAR(DialogueGlasses()[0].vd, 64.17, 0.05);
}

TEST(DialogueGlasses, FoundByName) {
  EXPECT_EQ(FindGlass("BK 7").dialogueChoice, 1);
  EXPECT_EQ(FindGlass("sf11").dialogueChoice, 2);
  EXPECT_EQ(FindGlass("LaSF 9").dialogueChoice, 3);
  EXPECT_EQ(testing::KindRaised([&] { FindGlass("BK 8"); }), UserErrorKind::Glass);
}

} // namespace
} // namespace vitraro

namespace vitraro {
namespace {

// nd and vd as the refractiveindex.info database lists them from the makers'
// catalogues (SCHOTT 2017-01-20, OHARA 2017-11-30, HOYA 2017-04-01, CDGM
// 2022-06): the formula of each shipped glass must give them back at the
// d, F and C lines.
TEST(ShippedGlasses, IndicesAtTheFraunhoferLinesAsTheMakersListThem) {
  struct Case {
    const char* name;
    const char* maker;
    double nd, vd;
  };
  const Case cases[] = {
      {"N-BK7", "SCHOTT", 1.5168, 64.17},      {"N-SF11", "SCHOTT", 1.78472, 25.68},
      {"N-SK16", "SCHOTT", 1.62041, 60.32},    {"F2", "SCHOTT", 1.62004, 36.37},
      {"N-SF5", "SCHOTT", 1.67271, 32.25},     {"N-LAK9", "SCHOTT", 1.691, 54.71},
      {"N-BAF10", "SCHOTT", 1.67003, 47.11},   {"SF5", "SCHOTT", 1.6727, 32.21},
      {"N-SF6", "SCHOTT", 1.80518, 25.36},     {"N-F2", "SCHOTT", 1.62005, 36.43},
      {"N-BAK4", "SCHOTT", 1.56883, 55.98},    {"N-SSK8", "SCHOTT", 1.61773, 49.83},
      {"N-LASF9", "SCHOTT", 1.85025, 32.17},   {"N-K5", "SCHOTT", 1.52249, 59.48},
      {"S-BSL7", "OHARA", 1.51633, 64.142022}, {"S-TIH6", "OHARA", 1.805181, 25.425363},
      {"BAC4", "HOYA", 1.56883, 56.04},        {"E-FD2", "HOYA", 1.64769, 33.84},
      {"H-K9L", "CDGM", 1.5168, 64.198732},    {"BAF2", "CDGM", 1.569703, 49.435926},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Glass g = FindGlass(c.name);
    EXPECT_EQ(g.name, c.name);
    EXPECT_EQ(g.maker, c.maker);
    const Double nd = IndexAt(g, kLineD), nF = IndexAt(g, kLineF), nC = IndexAt(g, kLineC);
    EXPECT_NEAR(nd, c.nd, 1e-5);
    EXPECT_NEAR((nd - 1) / (nF - nC), c.vd, 0.02);
    EXPECT_TRUE(Covers(g, kLineF) && Covers(g, kLineC));
  }
}

TEST(ShippedGlasses, SeveralHundredOfFourMakersEveryOneWithItsFormula) {
  const std::vector<Glass>& glasses = ShippedGlasses();
  EXPECT_GT(glasses.size(), 1000u);
  for (const Glass& g : glasses) {
    SCOPED_TRACE(g.name);
    ASSERT_EQ(g.coefficients.size(), 6u);
    ASSERT_TRUE(g.shortest > 0 && g.shortest < kLineF && g.longest > kLineC);
    EXPECT_NEAR(IndexAt(g, kLineD), g.nd, 2e-4);
  }
}

TEST(GlassNames, ToleratesCaseBlanksAndTheMakersPrefix) {
  struct Case {
    const char* typed;
    const char* found;
  };
  const Case cases[] = {
      {"n-bk7", "N-BK7"},   {"N BK7", "N-BK7"}, {"NBK7", "N-BK7"},  {"BAK4", "N-BAK4"},
      {"S-BAK4", "N-BAK4"}, {"sf5", "SF5"},     {"bk7", "BK 7"},    {"N-LASF9", "N-LASF9"},
      {"s-bsl7", "S-BSL7"}, {"BSL7", "BSL7"},   {"h-k9l", "H-K9L"}, {"lasf9", "LaSF 9"},
  };
  for (const Case& c : cases) EXPECT_EQ(FindGlass(c.typed).name, c.found) << c.typed;
}

TEST(GlassNames, AnUnknownNameIsRefusedWithTheNearestNames) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"N-BK8", "unknown glass \"N-BK8\"; the nearest are BK 7, N-BK7, P-BK7"},
      {"NSF-111", "unknown glass \"NSF-111\"; the nearest are N-SF11, SF 11, N-SF1"},
      {"LASF 99", "unknown glass \"LASF 99\"; the nearest are LaSF 9, LASFN9, N-LASF9"},
      // Two numbers are a model glass's nd and vd: one out of its range is
      // named, not searched for among the names.
      {"1.5/0", "the model glass \"1.5/0\" has vd 0: a model glass is ND/VD with nd above 1 and below 3, vd above 5 "
                "and below 150"},
      {"0.5/30", "the model glass \"0.5/30\" has nd 0.5: a model glass is ND/VD with nd above 1 and below 3, vd above "
                 "5 and below 150"},
  };
  for (const Case& c : cases) {
    try {
      FindGlass(c.typed);
      ADD_FAILURE() << c.typed << " found";
    } catch (const UserError& e) {
      EXPECT_EQ(e.Kind(), UserErrorKind::Glass);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A model glass made from nd and vd gives them back at the d, F and C lines.
TEST(ModelGlasses, GiveBackTheirNdAndVd) {
  for (const auto& [nd, vd] : {std::pair{1.5168, 64.17}, {1.62004, 36.37}, {1.92286, 18.9}, {1.43875, 94.95}}) {
    const Glass g = ModelGlass(nd, vd);
    EXPECT_TRUE(g.approximate);
    const Double d = IndexAt(g, kLineD), F = IndexAt(g, kLineF), C = IndexAt(g, kLineC);
    EXPECT_NEAR(d, nd, 1e-12);
    EXPECT_NEAR((d - 1) / (F - C), vd, 1e-9);
    EXPECT_LT(C, d);
    EXPECT_LT(d, F);
  }
  const Glass typed = FindGlass("1.62/36.4");
  EXPECT_EQ(typed.name, "1.62/36.4");
  EXPECT_TRUE(typed.approximate);
  EXPECT_NEAR(IndexAt(typed, kLineD), 1.62, 1e-12);
  // Against the glass whose nd and vd it is made from, the rule is within a
  // few units of the fourth decimal from F to C (partial dispersions are the
  // formula's own), and strays further towards the violet.
  const Glass f2 = FindGlass("F2"), model = ModelGlass(f2.nd, f2.vd);
  for (Double w : {486.1e-9, 550e-9, 656.3e-9, 700e-9}) EXPECT_NEAR(IndexAt(model, w), IndexAt(f2, w), 3e-4) << w;
  EXPECT_NEAR(IndexAt(model, 400e-9), IndexAt(f2, 400e-9), 3e-3);
}

} // namespace
} // namespace vitraro
