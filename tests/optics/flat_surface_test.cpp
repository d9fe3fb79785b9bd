// A flat surface in the evaluations: no refraction at all in the commands'
// evaluations, its value's quotient in the run's. The first-order data are
// checked against the closed forms of a plate, a plano-convex lens and a
// lens with a plate behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/flat.h"
#include "model/run_time_error.h"
#include "optics/evaluation.h"
#include "support/scratch.h"

namespace vitraro {
namespace {

struct Element {
  Double front, back, thickness, index, spacingAfter = 0;
};

// Elements in a row, spaces of index 1, one wavelength.
Design Lens(const std::vector<Element>& elements, Double input, Double output) {
  Design d;
  SizeNewDesign(d, static_cast<Single>(elements.size()), 1);
  for (long e = 1; e <= static_cast<long>(elements.size()); ++e) {
    const Element& x = elements[e - 1];
    d.CurvatureSamples(2 * e - 1, 0) = x.front;
    d.CurvatureSamples(2 * e, 0) = x.back;
    d.DistanceSamples(2 * e - 1, 0) = x.thickness;
    if (e < static_cast<long>(elements.size())) d.DistanceSamples(2 * e, 0) = x.spacingAfter;
    d.RefractiveIndex(2 * e - 1, 1) = x.index;
    d.RefractiveIndex(2 * e, 1) = 1;
  }
  d.RefractiveIndex(0, 1) = input;
  d.RefractiveIndex(static_cast<long>(2 * elements.size()), 1) = output;
  d.Wavelength(1) = 5.5e-7;
  return d;
}

AtWavelength Evaluated(const Design& d, FlatSurfaces flats) {
  Workspace w(d);
  TakeFirstSamples(d, w);
  return EvaluateAtWavelength(d, w, 1, {0, 0.001}, {.flats = flats});
}

TEST(FlatSurface, APlateBetweenTwoMediaHasNoPowerAtAllAndItsReducedThickness) {
  // Air in front, vacuum behind: the run's quotients of the two faces do
  // not cancel, the commands' flat faces have no power to cancel.
  const Double air = 1.0003f;
  const Design plate = Lens({{kFlatRadius, -kFlatRadius, 0.01, 1.5}}, air, 1);
  const AtWavelength exact = Evaluated(plate, FlatSurfaces::Exact);
  EXPECT_EQ(exact.system.a11, 1);
  EXPECT_EQ(exact.system.a12, 0);
  EXPECT_FALSE(std::signbit(exact.system.a12));
  EXPECT_EQ(exact.system.a21, StoreDouble(-0.01L / 1.5L));
  EXPECT_EQ(exact.system.a22, 1);
  EXPECT_EQ(exact.firstOrder.power, 0);
  EXPECT_TRUE(exact.firstOrder.Afocal());

  // The run keeps the dialogue's arithmetic: the front face's quotient plus
  // the back face's, far below the smallest normal DOUBLE but not 0, whose
  // reciprocal, the focal length, lies beyond a DOUBLE.
  Workspace w(plate);
  TakeFirstSamples(plate, w);
  TakeIndices(plate, w, 1);
  const Matrix2 run = FormSystemMatrix(plate, w, FlatSurfaces::AsValues);
  const Double front = StoreDouble((Extended(1.5) - air) / kFlatRadius);
  const Double back = StoreDouble((Extended(1) - 1.5) / -kFlatRadius);
  EXPECT_EQ(run.a12, StoreDouble(Extended(front) + back));
  EXPECT_NE(run.a12, 0);
  EXPECT_THROW(FirstOrderOf(run, air, 1), RunTimeError);
}

TEST(FlatSurface, PlanoConvexLensesHaveTheClosedFormsOfTheirCurvedFace) {
  // f = R / (n - 1) = .1; curved face first, BFD = f - t / n; flat face
  // first, the curved face is the last vertex and BFD = f.
  const Design curvedFirst = Lens({{0.05, kFlatRadius, 0.005, 1.5}}, 1, 1);
  const Design flatFirst = Lens({{-kFlatRadius, -0.05, 0.005, 1.5}}, 1, 1);
  for (FlatSurfaces flats : {FlatSurfaces::Exact, FlatSurfaces::AsValues}) {
    const FirstOrder a = Evaluated(curvedFirst, flats).firstOrder;
    EXPECT_EQ(a.power, 10);
    EXPECT_DOUBLE_EQ(*a.efl, 0.1);
    EXPECT_DOUBLE_EQ(*a.bfd, 0.1 - 0.005 / 1.5);
    EXPECT_DOUBLE_EQ(*a.ffd, -0.1);
    const FirstOrder b = Evaluated(flatFirst, flats).firstOrder;
    EXPECT_EQ(b.power, 10);
    EXPECT_DOUBLE_EQ(*b.bfd, 0.1);
    EXPECT_DOUBLE_EQ(*b.ffd, -(0.1 - 0.005 / 1.5));
  }
}

TEST(FlatSurface, APlateBehindALensMovesTheFocusByItsReducedThickness) {
  // Behind the plano-convex lens of f = .1 a spacing s and a plate of
  // thickness t2 and index n2: the focal length stays, the back focal
  // distance is the lens's less s and t2 / n2.
  const Double s = 0.01, t2 = 0.02, n2 = 1.6;
  const Design d = Lens({{0.05, kFlatRadius, 0.005, 1.5, s}, {kFlatRadius, kFlatRadius, t2, n2}}, 1, 1);
  const AtWavelength at = Evaluated(d, FlatSurfaces::Exact);
  EXPECT_EQ(at.firstOrder.power, 10);
  EXPECT_DOUBLE_EQ(*at.firstOrder.efl, 0.1);
  EXPECT_DOUBLE_EQ(*at.firstOrder.bfd, 0.1 - 0.005 / 1.5 - s - t2 / n2);
}

} // namespace
} // namespace vitraro
