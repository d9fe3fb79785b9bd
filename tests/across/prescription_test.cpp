/*
 * Converts designs to prescriptions and back, and checks that the same design file comes out, that
 * surfaces, distances and media land in the right order, that two ways of spreading samples agree,
 * and that unusable input raises a UserError of the Prescription kind. VariedLens fills a design;
 * PrescriptionOf turns it into a list of surfaces, each with its radius, the medium after it and,
 * except for the last, the distance to the next one; DesignOf goes the other way. Values are
 * compared exactly, without a tolerance, and the round trip is judged on the text of the written
 * files.
 */
#include "prescription/prescription.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/geometry.h"
#include "files/design_file.h"
#include "model/flat.h"
#include "optics/optics_support.h"
#include "support/dialogue.h"
#include "support/user_errors.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;

// A lens of so many elements at so many wavelengths (FillLens), varied as
// the dialogue varies it under the option: the first surfaces and
// distances over ranges spread by the dialogue's FillRange, one of them
// flat (the last surface, unless it is varied), one distance 0 (contact).
Design VariedLens(int elements, int wavelengths, int option) {
  Design d;
  testing::FillLens(d, static_cast<Single>(elements), static_cast<Single>(wavelengths));
  d.VariedCount = static_cast<Single>(option);
  if (elements > 1) d.DistanceSamples(2, 0) = 0;
  const Integer n = option == 1 ? 101 : 11;
  const int varied = option == 0 ? 0 : option == 1 ? 1 : option == 2 ? 2 : 3;
  for (int k = 0; k < varied; ++k) {
    const bool surface = k % 2 == 0;
    // k = 0, 1, 2 picks surface 1, distance 1, then surface 3. A single element has no surface 3,
    // so there the third parameter is surface 2.
    const long slot = k < 2 ? 1 : elements > 1 ? 3 : 2;
    (surface ? d.CurvatureSampleCount : d.DistanceSampleCount)(slot) = n;
    Table<Double, 2>& samples = surface ? d.CurvatureSamples : d.DistanceSamples;
    // The sample count and both end samples must be in place before FillRange runs, since it works
    // out the samples in between from them.
    samples(slot, 0) = surface ? 0.05 : 0.001;
    samples(slot, n - 1) = surface ? 0.2 : 0.0123;
    FillRange(d, surface ? SampleTables::Curvature : SampleTables::Distance, static_cast<Single>(slot));
  }
  // With one element and option 3 the last surface is surface 2, which already holds 11 samples,
  // so the count is not 1 and it stays curved.
  if (d.CurvatureSampleCount(2 * elements) == 1) d.CurvatureSamples(2 * elements, 0) = kFlatRadius;
  return d;
}

std::string DesignFileOf(const Design& d) {
  ScratchDirectory dir;
  WriteDesignFile(dir / "design.txt", d);
  return ReadFile(dir / "design.txt");
}

TEST(Prescription, OfADesignMakesTheSameDesignFileAgain) {
  for (int elements : {1, 2, 3, 7, 40})
    for (int wavelengths : {1, 3})
      for (int option : {0, 1, 2, 3}) {
        SCOPED_TRACE(std::to_string(elements) + " elements, " + std::to_string(wavelengths) + " wavelengths, option " +
                     std::to_string(option));
        const Design d = VariedLens(elements, wavelengths, option);
        const Prescription p = PrescriptionOf(d);
        // Fatal on purpose: back() below needs at least one surface.
        ASSERT_EQ(p.surfaces.size(), static_cast<std::size_t>(2 * elements));
        EXPECT_EQ(p.Elements(), elements);
        EXPECT_FALSE(p.surfaces.back().distance.has_value());
        EXPECT_EQ(IsFlat(p.surfaces.back().radius.values.at(0)), !p.surfaces.back().radius.Varied());
        EXPECT_EQ(DesignFileOf(DesignOf(p)), DesignFileOf(d));
      }
}

TEST(Prescription, TheSurfacesDistancesAndMediaInTheirOrder) {
  // Element 1: .1, -.1, thickness .01 of glass 1.5; spacing .02 in water;
  // element 2: flat, -.2, thickness .005 of 1.6; air in, vacuum out.
  Design d;
  SizeNewDesign(d, 2, 1);
  const Double radius[] = {0.1, -0.1, kFlatRadius, -0.2}, distance[] = {0.01, 0.02, 0.005};
  const Double index[] = {1.0003f, 1.5, 1.3333334f, 1.6, 1};
  // Surfaces and distances count from 1 in a design, media from 0, with medium 0 lying before
  // surface 1. The prescription's surfaces count from 0, so surfaces[s] is followed by index[s +
  // 1].
  for (long s = 1; s <= 4; ++s) d.CurvatureSamples(s, 0) = radius[s - 1];
  for (long x = 1; x <= 3; ++x) d.DistanceSamples(x, 0) = distance[x - 1];
  for (long m = 0; m <= 4; ++m) d.RefractiveIndex(m, 1) = index[m];
  d.Wavelength(1) = 5.5e-7;
  const Prescription p = PrescriptionOf(d);
  EXPECT_EQ(p.wavelengths, std::vector<Double>{5.5e-7});
  EXPECT_EQ(p.input.index, std::vector<Double>{index[0]});
  for (std::size_t s = 0; s < 4; ++s) {
    EXPECT_EQ(p.surfaces[s].radius.values, std::vector<Double>{radius[s]});
    EXPECT_EQ(p.surfaces[s].after.index, std::vector<Double>{index[s + 1]});
    // Four surfaces leave three gaps; the last surface holds no distance to dereference.
    if (s < 3) {
      EXPECT_EQ(p.surfaces[s].distance->values, std::vector<Double>{distance[s]});
    }
  }
  EXPECT_EQ(p.Output().index, std::vector<Double>{1});
}

TEST(Prescription, EvenSpreadIsTheDialoguesRange) {
  // The ranges rise, cross zero, fall, and in the last case have no width, so all 11 samples are
  // equal.
  const struct {
    Double low, high;
    Integer n;
  } ranges[] = {{0.05, 0.2, 101}, {-0.3, 0.1, 11}, {1e-3, 1.23e-2, 11}, {0.2, 0.05, 101}, {1, 1, 11}};
  for (const auto& r : ranges) {
    Design d;
    SizeNewDesign(d, 1, 1);
    d.CurvatureSampleCount(1) = r.n;
    d.CurvatureSamples(1, 0) = r.low;
    d.CurvatureSamples(1, r.n - 1) = r.high;
    FillRange(d, SampleTables::Curvature, 1);
    const Samples spread = EvenSpread(r.low, r.high, r.n);
    ASSERT_EQ(spread.values.size(), static_cast<std::size_t>(r.n));
    for (int k = 0; k < r.n; ++k) EXPECT_EQ(spread.values[k], d.CurvatureSamples(1, k)) << r.low << " " << k;
    EXPECT_TRUE(spread.EvenRange());
    Samples moved = spread;
    // From 0.05 to 0.2 in 101 samples the step is 0.0015; a shift of 1e-9 in one sample must
    // already stop the range counting as even.
    moved.values[1] += 1e-9;
    EXPECT_FALSE(moved.EvenRange());
  }
}

TEST(Prescription, WhatMakesNoDesignIsRefusedNamingIt) {
  const Prescription good = PrescriptionOf(VariedLens(2, 2, 0));
  const struct {
    const char* what;
    void (*change)(Prescription&);
    const char* message;
  } cases[] = {
      {"odd surfaces", [](Prescription& p) { p.surfaces.pop_back(); },
       "3 surfaces: a lens element has two, so the surfaces come in pairs"},
      {"no distance", [](Prescription& p) { p.surfaces[1].distance.reset(); },
       "surface 2 has no distance to the next surface"},
      {"distance after the last", [](Prescription& p) { p.surfaces[3].distance = Samples{{0.1}}; },
       "the last surface has a distance after it, to no surface"},
      {"four wavelengths", [](Prescription& p) { p.wavelengths.assign(4, 5e-7); },
       "4 wavelengths: a design has 1 to 3"},
      {"an index short", [](Prescription& p) { p.surfaces[1].after.index.pop_back(); },
       "the space after element 1 has 1 index for 2 wavelengths"},
      {"samples without an option", [](Prescription& p) { p.surfaces[0].radius = EvenSpread(0.1, 0.2, 11); },
       "the radius of surface 1 (element 1) has 11 samples; option 0 varies nothing (1 sample)"},
      {"samples of another option",
       [](Prescription& p) {
         p.option = 1;
         p.surfaces[1].distance = EvenSpread(0.1, 0.2, 11);
       },
       "the spacing after element 1 has 11 samples; option 1 varies a parameter over 101 samples"},
      {"option 4", [](Prescription& p) { p.option = 4; }, "option 4 is outside 0 to 3"},
  };
  // Each case changes a fresh copy. The order of the checks matters too: four wavelengths also
  // leave every medium with two indices, yet the wavelength count is what must be reported.
  for (const auto& c : cases) {
    Prescription p = good;
    c.change(p);
    try {
      DesignOf(p);
      // Reached only if DesignOf returns normally.
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const UserError& refusal) {
      EXPECT_EQ(refusal.Kind(), UserErrorKind::Prescription);
      EXPECT_EQ(std::string(refusal.what()), c.message) << c.what;
    }
  }
  Design half;
  // The element count is a Single, so it can hold 1.5, which PrescriptionOf must refuse.
  SizeNewDesign(half, 1.5f, 1);
  EXPECT_EQ(testing::KindRaised([&] { PrescriptionOf(half); }), UserErrorKind::Prescription);
}

} // namespace
} // namespace vitraro
