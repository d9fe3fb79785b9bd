// The sweep core with a receiver of its own finds the results file the
// dialogue writes: the same parameter lines and focal distances in the same
// order, up to the run-time error a run ends on.
#include "optics/sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/focal_run.h"
#include "files/channels.h"
#include "optics/optics_support.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;

// Collects what the run hands over as the text of a results file.
class RecordingReceiver : public SweepReceiver {
public:
  void ParameterGiven(const ParameterLine& line) override {
    AppendWrittenRecord(text, {line.wavelengthMetres, line.value});
    ++parameters;
  }
  void Evaluated(const Evaluation& e) override {
    AppendWrittenRecord(text, {e.focalDistance});
    ++evaluations;
  }
  void ZeroIndex(Single medium) override { zeroIndices.push_back(medium); }

  std::string text;
  int parameters = 0;
  int evaluations = 0;
  std::vector<Single> zeroIndices;
};

struct SweepCase {
  const char* name;
  Single option;
  Single wavelengths;
  // Varied slots: surfaces and distances with their sample counts.
  std::vector<std::pair<int, Integer>> surfaces, distances;
  // A surface value of 0 at this sample of surface 1 (-1: none).
  int zeroSurfaceAt = -1;
  int evaluations; // expected from the core, before any error
  const char* error;
  // Sample 0 of every distance 0: run as the single-precision 1e-6, which
  // the dialogue keeps in its design and the core leaves to it.
  bool zeroFirstDistances = false;
};

class SweepCoreTest : public ::testing::TestWithParam<SweepCase> {
protected:
  // The same design for both runs, made afresh.
  void Make(Design& design) {
    const SweepCase& c = GetParam();
    testing::FillLens(design, 3, c.wavelengths);
    design.VariedCount = c.option;
    for (auto [slot, count] : c.surfaces) {
      design.CurvatureSampleCount(slot) = count;
      for (int j = 0; j <= 100; ++j) design.CurvatureSamples(slot, j) = 0.15 + 0.001 * j + 0.0001 * slot;
    }
    for (auto [slot, count] : c.distances) {
      design.DistanceSampleCount(slot) = count;
      for (int j = 0; j <= 100; ++j) design.DistanceSamples(slot, j) = 0.005 + 0.0002 * j + 0.00001 * slot;
    }
    if (c.zeroSurfaceAt >= 0) design.CurvatureSamples(1, c.zeroSurfaceAt) = 0;
    if (c.zeroFirstDistances)
      for (int x = 1; x <= 5; ++x) design.DistanceSamples(x, 0) = 0;
  }
};

TEST_P(SweepCoreTest, FindsExactlyTheResultsFileOfTheDialogue) {
  const SweepCase& c = GetParam();

  // The dialogue: entry 6 on a session, the results file on disk.
  ScratchDirectory dir;
  ScriptedTerminal keys;
  Session s(keys);
  Make(s.design);
  keys.Answer({dir / "results"});
  std::string dialogueError;
  try {
    CalculateFocalDistance(s);
  } catch (const RunTimeError& e) {
    dialogueError = e.Message();
    s.files.CloseAll();
  }
  const std::string written = ReadFile(dir / "results");

  // The core alone on a design of its own.
  Design d;
  Make(d);
  RecordingReceiver receiver;
  std::string coreError;
  try {
    Workspace work(d);
    RunSweep(d, work, InputRayOf(d), receiver);
  } catch (const RunTimeError& e) {
    coreError = e.Message();
  }

  EXPECT_EQ(coreError, c.error);
  EXPECT_EQ(dialogueError, c.error);
  EXPECT_EQ(receiver.evaluations, c.evaluations);
  EXPECT_EQ(receiver.text, written);
  EXPECT_TRUE(receiver.zeroIndices.empty());
  EXPECT_EQ(written.empty(), c.evaluations == 0);
  if (c.zeroFirstDistances) {
    EXPECT_NE(written.find(",9.999999974752427D-07\r\n"), std::string::npos);
    for (int x = 1; x <= 5; ++x) {
      EXPECT_EQ(s.design.DistanceSamples(x, 0), Double{kSmallestDistance}) << x;
      EXPECT_EQ(d.DistanceSamples(x, 0), 0) << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, SweepCoreTest,
    ::testing::Values(SweepCase{"FixedDesign", 0, 3, {}, {}, -1, 3, ""},
                      SweepCase{"OneParameter", 1, 2, {{2, 101}}, {{1, 101}}, -1, 202, ""},
                      SweepCase{"TwoParameters", 2, 1, {{3, 11}}, {{4, 11}}, -1, 121, ""},
                      SweepCase{"ThreeParameters", 3, 3, {{1, 11}, {6, 11}}, {{3, 11}}, -1, 3993, ""},
                      SweepCase{"NoVariedParameterUnderOption2", 2, 1, {}, {}, -1, 121, ""},
                      SweepCase{"AnOptionOfNoRun", 1.5f, 2, {{2, 11}}, {}, -1, 0, ""},
                      SweepCase{"EndingInADivisionByZero", 1, 2, {{1, 101}}, {}, 37, 37, "Division by zero"},
                      SweepCase{"FirstDistanceSamplesOfZero", 2, 2, {{3, 11}}, {{4, 11}}, -1, 242, "", true}),
    [](const ::testing::TestParamInfo<SweepCase>& test) { return std::string(test.param.name); });

// The output medium divides nothing, so its zero index at the first
// wavelength is met, and handed over, in every pass.
TEST(SweepCore, AZeroIndexAtTheFirstWavelengthGoesToTheReceiverInEveryPass) {
  Design d;
  testing::FillLens(d, 2, 2);
  d.RefractiveIndex(4, 1) = 0;
  RecordingReceiver receiver;
  Workspace work(d);
  RunSweep(d, work, InputRayOf(d), receiver);
  EXPECT_EQ(receiver.zeroIndices, (std::vector<Single>{4, 4}));
  EXPECT_EQ(receiver.evaluations, 2);
}

// The run stops at each medium of index 0 at the first wavelength before
// taking its index, and goes on with the design as its caller leaves it:
// the stopped medium and those after it as they then stand, those before it
// as the pass took them; in a later pass, all of them as they stand.
TEST(SweepRun, StopsAtAZeroIndexAndGoesOnWithTheDesignAsItsCallerLeavesIt) {
  Design d;
  testing::FillLens(d, 2, 2);
  d.VariedCount = 1;
  testing::VarySlot(d, 'S', 2, 101);
  for (int w = 1; w <= 2; ++w) d.RefractiveIndex(3, w) = 0, d.RefractiveIndex(4, w) = 0;

  // The indices in force as each pass starts: media 1, 3 and 4.
  class Indices : public SweepReceiver {
  public:
    explicit Indices(const Workspace& w) : work_(w) {}
    void WavelengthStarted(Single) override {
      passes.push_back({work_.CurrentIndex(1), work_.CurrentIndex(3), work_.CurrentIndex(4)});
    }
    void Evaluated(const Evaluation&) override { ++evaluations; }
    std::vector<std::vector<Double>> passes;
    int evaluations = 0;

  private:
    const Workspace& work_;
  };

  Workspace work(d);
  Indices receiver(work);
  SweepRun run(work, InputRayOf(d));
  std::vector<std::pair<Single, int>> stops; // the medium, and the evaluations before the stop
  while (const std::optional<Single> medium = run.Go(d, receiver)) {
    stops.push_back({*medium, receiver.evaluations});
    if (*medium != 3) continue; // the output medium left at 0 for the first wavelength
    d.RefractiveIndex(3, 1) = 1.7, d.RefractiveIndex(3, 2) = 1.72;
    d.RefractiveIndex(1, 1) = d.RefractiveIndex(1, 2) = 1.6; // already taken in this pass
    d.RefractiveIndex(4, 2) = 1.2;
  }
  EXPECT_EQ(stops, (std::vector<std::pair<Single, int>>{{3, 0}, {4, 0}, {4, 101}}));
  EXPECT_EQ(receiver.passes, (std::vector<std::vector<Double>>{{1.51, 1.7, 0}, {1.6, 1.72, 1.2}}));
  EXPECT_EQ(receiver.evaluations, 202);
  // Over: going on runs nothing more.
  EXPECT_FALSE(run.Go(d, receiver).has_value());
  EXPECT_EQ(receiver.evaluations, 202);
}

} // namespace
} // namespace vitraro
