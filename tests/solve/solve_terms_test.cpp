// The parameters and goals of a solve as typed.
#include "solve/solve_terms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vitraro {
namespace {

TEST(SolveTerms, ParametersNameSurfaceAndDistanceSlots) {
  struct Case {
    const char* text;
    bool surface;
    long slot;
  };
  const Case cases[] = {
      {"surface:1", true, 1},    {"surface:12", true, 12}, {"SURFACE:3", true, 3},  {"thickness:1", false, 1},
      {"thickness:3", false, 5}, {"spacing:1", false, 2},  {"spacing:2", false, 4},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto p = ParseSolveParameter(c.text, why);
    ASSERT_TRUE(p) << c.text << ": " << why;
    EXPECT_EQ(p->surface, c.surface) << c.text;
    EXPECT_EQ(p->slot, c.slot) << c.text;
  }
  for (const char* refused : {"surface", "surface:", "surface:0", "surface:-1", "surface:1.5", "surface:2x",
                              "surface: 2", "radius:1", "thickness", ":3", "", "spacing:9999999999"}) {
    std::string why;
    EXPECT_FALSE(ParseSolveParameter(refused, why)) << refused;
    EXPECT_NE(why.find('"' + std::string(refused) + '"'), std::string::npos) << why;
  }
}

TEST(SolveTerms, GoalsReadTheirValueByTheInputRule) {
  struct Case {
    const char* text;
    GoalKind kind;
    long wavelength;
    Double target;
  };
  const Case cases[] = {
      {"efl=.1", GoalKind::Efl, 1, 0.1},
      {"bfd@3=.05", GoalKind::Bfd, 3, 0.05},
      {"ffd=-2.5D-2", GoalKind::Ffd, 1, -0.025},
      {"focal@2=1000", GoalKind::Focal, 2, 1000},
      {"BFD=5e-2", GoalKind::Bfd, 1, 0.05},
      {"efl=0", GoalKind::Efl, 1, 0},
      {"efl=100mm", GoalKind::Efl, 1, 0.1}, // a length, in metres unless a unit follows
      {"bfd@2=-25 mm", GoalKind::Bfd, 2, -0.025},
      {"achromat", GoalKind::Achromat, 1, 0},
  };
  // A number is read whole, as the design files are: blanks inside it, an
  // exponent without digits, a point alone are no number (the dialogue's
  // input rule would read 1000, 1, 5 and 0).
  for (const char* refused : {"focal@2=1 000", "efl=1e", "bfd=5D", "efl=.", "magnification=-0. 5", "fno=4e"}) {
    std::string why;
    EXPECT_FALSE(ParseSolveGoal(refused, why)) << refused;
    EXPECT_NE(why.find("is not a number"), std::string::npos) << refused << ": " << why;
  }
  for (const Case& c : cases) {
    std::string why;
    const auto g = ParseSolveGoal(c.text, why);
    ASSERT_TRUE(g) << c.text << ": " << why;
    EXPECT_EQ(g->kind, c.kind) << c.text;
    EXPECT_EQ(g->wavelengthNumber, c.wavelength) << c.text;
    EXPECT_EQ(g->target, c.target) << c.text;
    EXPECT_EQ(g->typed, c.text); // echoed as typed
  }
  // --wavelength sets the wavelength of the goals written without @W.
  std::string reason;
  std::vector<SolveGoal> goals = {*ParseSolveGoal("efl=.1", reason), *ParseSolveGoal("bfd@3=.05", reason),
                                  *ParseSolveGoal("achromat", reason)};
  SetReferenceWavelength(goals, 2);
  EXPECT_EQ(goals[0].wavelengthNumber, 2);
  EXPECT_EQ(goals[1].wavelengthNumber, 3);
  EXPECT_EQ(QuantityWords(goals[0]), "efl@2");
  EXPECT_EQ(ParseWavelengthNumber("2", reason), 2);
  for (const char* refused : {"0", "-1", "2.5", "", "two", " 2"}) {
    EXPECT_FALSE(ParseWavelengthNumber(refused, reason)) << refused;
    EXPECT_NE(reason.find("a wavelength number from 1 up is expected"), std::string::npos) << reason;
  }
  struct Refused {
    const char* text;
    const char* why;
  };
  const Refused refused[] = {
      {"bfd", "needs its value"},
      {"bfd=", "needs its value"},
      {"bfd= ", "needs its value"},
      {"bfd=abc", "not a number"},
      {"bfd=1,2", "not a number"},
      {"efl=1D999", "Overflow"},
      {"efl=12 parsecs", "\"efl=12 parsecs\": the value after = has an unknown unit \"parsecs\""},
      {"bfd@0=.1", "wavelength number"},
      {"bfd@=.1", "wavelength number"},
      {"power=3", "is expected"},
      {"focl=100mm", "\"focl=100mm\": no goal is named \"focl\"; did you mean \"focal\"?"},
      {"BDF@2=.1", "no goal is named \"bdf\"; did you mean \"bfd\"?"},
      {"fon=4", "did you mean \"fno\"?"},
      {"achromat=1", "takes no wavelength"},
      {"achromat@2", "takes no wavelength"},
      {"=1", "is expected"},
  };
  for (const Refused& r : refused) {
    std::string why;
    EXPECT_FALSE(ParseSolveGoal(r.text, why)) << r.text;
    EXPECT_NE(why.find(r.why), std::string::npos) << r.text << ": " << why;
  }
}

TEST(SolveTerms, ARangeFollowsTheParameterAfterAnEqualsSign) {
  struct Case {
    const char* text;
    bool surface;
    long slot;
    std::optional<SolveRange> range;
  };
  const std::optional<Double> open;
  const Case cases[] = {
      {"thickness:1", false, 1, std::nullopt},
      {"thickness:1=0.001..0.02", false, 1, SolveRange{0.001, 0.02}},
      {"spacing:2=-.01..", false, 4, SolveRange{-0.01, open}},
      {"thickness:1=..", false, 1, SolveRange{open, open}},
      {"thickness:1=.005...005", false, 1, SolveRange{0.005, 0.005}}, // the first two points part the ends
      {"surface:2=-0.5..-0.01", true, 2, SolveRange{-0.5, -0.01}},
      {"surface:2=..-1D-2", true, 2, SolveRange{open, -0.01}},
      {"surface:1=0..", true, 1, SolveRange{0.0, open}},
      {"surface:1=.", true, 1, std::nullopt},
      {"thickness:1=1mm..2cm", false, 1, SolveRange{0.001, 0.02}}, // the ends are lengths
      {"surface:2=..-10mm", true, 2, SolveRange{open, -0.01}},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto v = ParseSolveVary(c.text, why);
    const std::string_view text = c.text;
    if (text.find('=') != std::string_view::npos && !c.range) {
      EXPECT_FALSE(v) << c.text;
      continue;
    }
    ASSERT_TRUE(v) << c.text << ": " << why;
    EXPECT_EQ(v->parameter.surface, c.surface) << c.text;
    EXPECT_EQ(v->parameter.slot, c.slot) << c.text;
    EXPECT_EQ(v->range, c.range) << c.text;
    if (v->range) {
      // The range's own words read back to the same range.
      const auto back = ParseSolveVary(std::string(text.substr(0, text.find('=') + 1)) + RangeWords(*v->range), why);
      ASSERT_TRUE(back) << why;
      EXPECT_EQ(back->range, v->range) << c.text;
    }
  }
  struct Refused {
    const char* text;
    const char* why;
  };
  const Refused refused[] = {
      {"thickness:1=", "a range LO..HI"},
      {"thickness:1=.01", "a range LO..HI"},
      {"thickness:1=1..2..3", "\"2..3\" is not a number"},
      {"thickness:1=abc..1", "\"abc\" is not a number"},
      {"thickness:1=0..1D999", "Overflow"},
      {"thickness:1=1mm..2in", "\"2in\" has an unknown unit \"in\""},
      {"thickness:1=.02..0.001", "low end .02 is above its high end .001"},
      // Quoted in the unit typed, not in metres.
      {"thickness:1=20mm..1 mm", "low end 20mm is above its high end 1 mm"},
      {"surface:2=-0.5..0.5", "one side of 0"},
      {"surface:2=..0.5", "one side of 0"},
      {"surface:2=-1..", "one side of 0"},
      {"surface:2=0..0", "one side of 0"},
      {"radius:2=0..1", "surface:S, thickness:E or spacing:E is expected"},
  };
  for (const Refused& r : refused) {
    std::string why;
    EXPECT_FALSE(ParseSolveVary(r.text, why)) << r.text;
    EXPECT_NE(why.find(r.why), std::string::npos) << r.text << ": " << why;
  }
  // Inclusive ends; a distance is kept from 0 up when it is given no range.
  EXPECT_TRUE(InRange(SolveRange{0.001, 0.02}, 0.02));
  EXPECT_FALSE(InRange(SolveRange{0.001, 0.02}, 0.0200001));
  EXPECT_TRUE(InRange(DefaultRange({false, 1}), 0));
  EXPECT_FALSE(InRange(DefaultRange({false, 2}), -1e-9));
  EXPECT_TRUE(InRange(DefaultRange({true, 1}), -1e9));
}

// A bare length is in the unit of the report where one is given; a length
// with its unit, and a number that is no length, as typed.
TEST(SolveTerms, ABareLengthIsInTheUnitGiven) {
  const struct {
    const char* bare;
    const char* unit;
    const char* same; // the goal read in metres that it is
  } goals[] = {
      {"efl=100", "mm", "efl=100mm"}, {"bfd@2=-3.5", "cm", "bfd@2=-3.5cm"}, {"efl=1m", "mm", "efl=1"},
      {"efl=100", "", "efl=100"},     {"fno=4", "mm", "fno=4"},             {"magnification=-.5", "mm", "magnification=-.5"},
      {"sa=2", "um", "sa=2um"},
  };
  for (const auto& g : goals) {
    std::string why;
    const std::optional<SolveGoal> read = ParseSolveGoalIn(g.bare, g.unit, why), same = ParseSolveGoal(g.same, why);
    ASSERT_TRUE(read && same) << g.bare << ": " << why;
    EXPECT_EQ(read->target, same->target) << g.bare;
  }
  std::string why;
  const std::optional<SolveVary> bare = ParseSolveVaryIn("thickness:1=1..20", "mm", why),
                                 typed = ParseSolveVary("thickness:1=1mm..20mm", why);
  ASSERT_TRUE(bare && typed) << why;
  EXPECT_EQ(bare->range->low, typed->range->low);
  EXPECT_EQ(bare->range->high, typed->range->high);
  EXPECT_EQ(*bare->range->low, 0.001);
}

} // namespace
} // namespace vitraro
