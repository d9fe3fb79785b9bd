// The parameters and goals of a solve as typed.
#include "solve/solve_terms.h"

#include <gtest/gtest.h>

#include <string>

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
      {"focal@2=1 000", GoalKind::Focal, 2, 1000}, // blanks inside a number are ignored
      {"BFD=5e-2", GoalKind::Bfd, 1, 0.05},
      {"efl=0", GoalKind::Efl, 1, 0},
      {"achromat", GoalKind::Achromat, 1, 0},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto g = ParseSolveGoal(c.text, why);
    ASSERT_TRUE(g) << c.text << ": " << why;
    EXPECT_EQ(g->kind, c.kind) << c.text;
    EXPECT_EQ(g->wavelength, c.wavelength) << c.text;
    EXPECT_EQ(g->target, c.target) << c.text;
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
      {"bfd@0=.1", "wavelength number"},
      {"bfd@=.1", "wavelength number"},
      {"power=3", "is expected"},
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

} // namespace
} // namespace vitraro
