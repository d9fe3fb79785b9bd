// The place of a run-time error: the group of the layer whose code raises it
// and the source line, in hex.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>

#include "commands/numbers_out.h"
#include "dialogue/geometry.h"
#include "files/channels.h"
#include "glasses/dialogue_glasses.h"
#include "model/design.h"
#include "model/run_time_error.h"
#include "optics/optics_support.h"
#include "optics/system.h"
#include "pictures/lens_layout.h"
#include "solve/solve_goals.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

TEST(RunTimeErrorPlace, NamesTheSubsystemAndTheLineInHex) {
  const int line = __LINE__ + 1;
  const RunTimeError e(ErrorKind::Overflow);
  const std::string place = e.Place();
  ASSERT_EQ(place.size(), 9u);
  EXPECT_EQ(place[4], ':');
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(std::isxdigit(place[i]) && !std::islower(place[i])) << place;
  EXPECT_EQ(std::stoi(place.substr(5), nullptr, 16), line);
}

// Each layer raises in the group named after it, wherever its code is called
// from: the arithmetic's checks (a store, a division) in the group of the code
// that asks for them, the bounds of the model's tables in the model's.
TEST(RunTimeErrorPlace, TheGroupIsThatOfTheLayerWhoseCodeRaises) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    const char* message;
    const char* group;
  };
  const Case cases[] = {
      {"a surface beyond the tables",
       [] {
         Design d;
         SizeNewDesign(d, 1);
         d.CurvatureSamples(9, 0) = 1;
       },
       "Subscript out of range", "1000"},
      {"the write form of no number", [] { WriteForm(std::numeric_limits<Double>::infinity()); }, "Overflow", "8000"},
      {"a channel out of range", [] { Channels().CloseChannel(0); }, "Bad file number", "6000"},
      {"a zero surface value, evaluated for a drawing",
       [] {
         Design d;
         testing::FillLens(d, 1, 1);
         d.CurvatureSamples(2, 0) = 0;
         LayOutLens(d, Ray{0, 0.001});
       },
       "Division by zero", "5000"},
      {"a range of one sample",
       [] {
         Design d;
         SizeNewDesign(d, 1);
         d.CurvatureSampleCount(1) = 1;
         FillRange(d, SampleTables::Curvature, 1);
       },
       "Overflow", "4000"},
      {"a drawing of a design without a wavelength",
       [] {
         Design d;
         testing::FillLens(d, 1, 1);
         d.WavelengthCount = 0;
         LayOutLens(d, Ray{0, 0.001});
       },
       "Subscript out of range", "9000"},
      {"nanometres of the largest DOUBLE", [] { Nanometres(std::numeric_limits<Double>::max()); }, "Overflow", "7000"},
      {"the curvature of a surface value too small for its reciprocal",
       [] {
         Design d;
         testing::FillLens(d, 1, 1);
         const GoalEvaluator evaluator(d, {{true, 1}}, {{GoalKind::Bfd, 1, 0.1}}, std::nullopt);
         evaluator.Unknowns({std::numeric_limits<Double>::denorm_min()});
       },
       "Overflow", "A000"},
      {"a glass index at a wavelength of 0", [] { GlassIndex(CatalogueGlass(1), 0); }, "Division by zero", "B000"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
      EXPECT_EQ(e.Place().substr(0, 4), c.group) << c.what;
    }
  }
}

} // namespace
} // namespace vitraro
