// The five screen lines of an evaluation are held and shown only when they
// can be seen. Every run here is made twice: on a terminal that never has a
// frame due (the lines are held to the end) and on one that always has (the
// lines of every evaluation go on the screen at once, as printing each
// evaluation in turn did). Both must leave the same screens at every key
// wait, the same screen at the end and the same results file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogue/focal_run.h"
#include "optics/optics_support.h"
#include "program/program.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;

class EveryFrameDue : public ScriptedTerminal {
public:
  bool FrameDue() const override { return true; }
};

struct Outcome {
  std::vector<std::string> screens; // at every key wait
  std::string screen;               // at the end
  int row = 0, column = 0;
  std::string results;
  std::string error;
};

struct Scenario {
  const char* what;
  std::function<void(Design&)> design;
  std::function<void(ScriptedTerminal&, const std::string&)> keys;
  bool throughTheMenu = false;
};

Outcome RunScenario(ScriptedTerminal& keys, const Scenario& scenario, const std::string& file) {
  Session s(keys);
  scenario.design(s.design);
  scenario.keys(keys, file);
  Outcome out;
  try {
    if (scenario.throughTheMenu)
      MainMenu(s);
    else
      CalculateFocalDistance(s);
  } catch (const RunTimeError& error) {
    s.files.CloseAll();
    out.error = error.Message();
  } catch (const ProgramEnd&) {
    out.error = "program end";
  }
  EXPECT_EQ(keys.KeysLeft(), 0u);
  out.screens = keys.screens;
  out.screen = s.console.screen().Text();
  out.row = s.console.screen().Row();
  out.column = s.console.screen().Column();
  out.results = ReadFile(file);
  return out;
}

void Vary(Design& d, int surface, Integer count) {
  for (int j = 0; j <= 100; ++j) d.CurvatureSamples(surface, j) = 0.2 + j * 0.001;
  d.CurvatureSampleCount(surface) = count;
}

TEST(HeldLinesTest, ScreensAndFilesAsIfEveryEvaluationWereShown) {
  const auto fileOnly = [](ScriptedTerminal& keys, const std::string& file) { keys.Answer({file}); };
  const Scenario scenarios[] = {
      {"a sweep of two wavelengths",
       [](Design& d) {
         testing::FillLens(d, 2, 2);
         d.VariedCount = 2;
         Vary(d, 3, 11);
       },
       fileOnly},
      {"a zero index at the first wavelength, reported in every pass",
       [](Design& d) {
         testing::FillLens(d, 2, 3);
         d.VariedCount = 1;
         Vary(d, 2, 101);
         for (int w = 1; w <= 3; ++w) d.RefractiveIndex(4, w) = 0;
       },
       [](ScriptedTerminal& keys, const std::string& file) {
         keys.Answer({file});
         for (int w = 1; w <= 3; ++w) keys.Press('x').Answer({"2.5"});
       }},
      {"a zero index at a later wavelength, a division by zero",
       [](Design& d) {
         testing::FillLens(d, 2, 2);
         d.RefractiveIndex(1, 2) = 0;
         d.VariedCount = 1;
         Vary(d, 3, 101);
       },
       fileOnly},
      {"an input ray of all zero, 0 / 0 once the determinant is shown",
       [](Design& d) {
         testing::FillLens(d, 1, 1);
         d.InputRayHeight = 0;
       },
       [](ScriptedTerminal& keys, const std::string& file) {
         keys.Answer({"0", "0", file});
       }},
      {"a focal distance beyond SINGLE in the middle of a sweep",
       [](Design& d) {
         testing::FillLens(d, 1, 1);
         d.VariedCount = 1;
         Vary(d, 1, 101);
         d.CurvatureSamples(1, 5) = 1e300;
         d.CurvatureSamples(2, 0) = -1e300;
       },
       fileOnly},
      {"a surface value of 0 in the middle of a sweep, through the menu",
       [](Design& d) {
         testing::FillLens(d, 1, 1);
         d.VariedCount = 1;
         Vary(d, 1, 101);
         d.CurvatureSamples(1, 3) = 0;
       },
       [](ScriptedTerminal& keys, const std::string& file) {
         keys.Answer({"6", file}).Press('x').Answer({"12"});
       },
       true},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.what);
    ScratchDirectory dir;
    ScriptedTerminal held;
    EveryFrameDue shown;
    const Outcome a = RunScenario(held, scenario, dir / "results");
    const Outcome b = RunScenario(shown, scenario, dir / "results");
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.screens, b.screens);
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.column, b.column);
    EXPECT_EQ(a.results, b.results);
    // The lines were on a screen that was compared.
    std::string seen = a.screen;
    for (const std::string& screen : a.screens) seen += screen;
    EXPECT_NE(seen.find("Determinant of system matrix="), std::string::npos);
  }
}

} // namespace
} // namespace vitraro
