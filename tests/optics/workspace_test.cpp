#include "optics/workspace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/run_time_error.h"

namespace vitraro {
namespace {

TEST(Workspace, FreshArraysHoldZerosWithinTheirBounds) {
  Design d;
  d.ElementCount = 2;
  DeriveCounts(d);
  AllocateTables(d);
  const Workspace w(d);
  EXPECT_EQ(w.ElementMatrix.Upper(0), 7);
  EXPECT_EQ(w.ProductMatrix.Upper(0), 7);
  EXPECT_EQ(w.CurrentIndex.Upper(0), 4);
  EXPECT_EQ(w.CurrentCurvature.Upper(0), 4);
  EXPECT_EQ(w.CurrentDistance.Upper(0), 3);
  EXPECT_EQ(w.ProductMatrix(7, 2, 2), 0.0);
  EXPECT_EQ(w.CurrentIndex(4), 0.0);
}

// Start-up sizes the design's sample tables and then the working arrays of
// its evaluations, each in a fixed order; the first that cannot be created
// ends it with "Subscript out of range", and none after it is created. From
// counts derived from the element count, only a sample table ever fails;
// counts set apart show the order of the working arrays.
TEST(Workspace, IsSizedAfterTheSampleTablesInAFixedOrder) {
  struct Case {
    const char* what;
    Single elements;
    std::optional<Single> matrices, media; // in place of the derived counts
    const char* first;                     // the first table not created; "" for none
  };
  const Case cases[] = {
      {"two elements: everything", 2, {}, {}, ""},
      {"41 elements: the curvature samples pass the size limit", 41, {}, {}, "CurvatureSamples"},
      {"no element: the distance samples get a negative bound", 0, {}, {}, "DistanceSamples"},
      {"a matrix count beyond the matrices' size limit", 1, 3000, {}, "ElementMatrix"},
      {"a medium count of 0: the indices get a negative bound", 1, {}, 0, "CurrentIndex"},
      {"both: the matrices come first", 1, 3000, 0, "ElementMatrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d;
    d.ElementCount = c.elements;
    DeriveCounts(d);
    if (c.matrices) d.MatrixCount = *c.matrices;
    if (c.media) d.MediumCount = *c.media;
    Workspace w;
    std::string message;
    try {
      AllocateTables(d);
      CreateWorkspace(w, d);
    } catch (const RunTimeError& error) {
      message = error.Message();
    }
    const std::vector<std::pair<const char*, bool>> made = {
        {"CurvatureSamples", d.CurvatureSamples.Exists()},
        {"DistanceSamples", d.DistanceSamples.Exists()},
        {"CurvatureStep", d.CurvatureStep.Exists()},
        {"DistanceStep", d.DistanceStep.Exists()},
        {"CurvatureSampleCount", d.CurvatureSampleCount.Exists()},
        {"DistanceSampleCount", d.DistanceSampleCount.Exists()},
        {"ElementMatrix", w.ElementMatrix.Exists()},
        {"ProductMatrix", w.ProductMatrix.Exists()},
        {"CurrentIndex", w.CurrentIndex.Exists()},
        {"CurrentCurvature", w.CurrentCurvature.Exists()},
        {"CurrentDistance", w.CurrentDistance.Exists()},
    };
    EXPECT_EQ(message, *c.first ? "Subscript out of range" : "");
    bool reached = false;
    for (const auto& [name, exists] : made) {
      reached = reached || name == std::string(c.first);
      EXPECT_EQ(exists, !reached) << name;
    }
  }
}

// The values a run starts from, read from the design and left in it as
// they stand: sample 0 of every surface and distance, a distance of 0 as the
// single-precision 1e-6.
TEST(Workspace, TakesTheFirstSamplesAndTheIndicesOfAWavelength) {
  Design d;
  SizeNewDesign(d, 2, 2);
  for (int s = 1; s <= 4; ++s) d.CurvatureSamples(s, 0) = 0.1 * s;
  d.DistanceSamples(1, 0) = 0.01;
  d.DistanceSamples(2, 0) = 0;
  d.DistanceSamples(3, 0) = -0.0;
  for (int m = 0; m <= 4; ++m) d.RefractiveIndex(m, 2) = 1.5 + m;
  Workspace w(d);
  TakeFirstSamples(d, w);
  TakeIndices(d, w, 2);
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(w.CurrentCurvature(s), d.CurvatureSamples(s, 0)) << s;
  EXPECT_EQ(w.CurrentDistance(1), 0.01);
  EXPECT_EQ(w.CurrentDistance(2), 9.999999974752427e-07);
  EXPECT_EQ(w.CurrentDistance(3), 9.999999974752427e-07);
  EXPECT_EQ(d.DistanceSamples(2, 0), 0);
  for (int m = 0; m <= 4; ++m) EXPECT_EQ(w.CurrentIndex(m), 1.5 + m) << m;
}

} // namespace
} // namespace vitraro
