#include <gtest/gtest.h>

#include "optics/optics_support.h"
#include "pictures/lens_layout.h"
#include "pictures/lens_writers.h"
#include "pictures/render_support.h"

namespace vitraro {
namespace {

using testing::FillLens;
using testing::Pixels;
using testing::ScratchDirectory;

// The three preset wavelengths on a two-element lens: each ray is drawn in
// its colour where its polyline runs, and the element numbers, the scale
// bar's length and the wavelengths are text.
TEST(LensSvgTest, RaysAppearInTheirColoursWhereTheyRun) {
  Design d;
  FillLens(d, 2, 3);
  d.Wavelength(1) = 6.562999878e-07, d.Wavelength(2) = 5.892999878e-07, d.Wavelength(3) = 4.861000061e-07;
  const LensPicture p = LayOutLens(d, true);
  const std::string svg = LensSvg(p, "two <elements> & air");
  ScratchDirectory dir;
  const Pixels pixels = testing::Render(svg, dir, "lens");
  testing::ExpectSelfContained(svg, pixels);
  EXPECT_NE(svg.find(">two &lt;elements&gt; &amp; air</text>"), std::string::npos);
  for (const char* text : {">1</text>", ">2</text>", ">656.3 nm</text>", ">589.3 nm</text>", ">486.1 nm</text>"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  char bar[32];
  std::snprintf(bar, sizeof bar, ">%g mm</text>", p.scaleBar);
  EXPECT_NE(svg.find(bar), std::string::npos) << bar;

  const Colour red = WavelengthColour(d.Wavelength(1)), yellow = WavelengthColour(d.Wavelength(2)),
               blue = WavelengthColour(d.Wavelength(3));
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  EXPECT_GT(yellow.r, 150);
  EXPECT_GT(yellow.g, 130);
  EXPECT_LT(yellow.b, 60);
  EXPECT_GT(blue.b, 200);
  EXPECT_LT(blue.r, 60);
  for (Colour c : {red, yellow, blue}) {
    const auto lines = testing::LinesOfColour(svg, c);
    ASSERT_FALSE(lines.empty()) << Hex(c);
    const auto& ray = lines.front();
    ASSERT_EQ(ray.size(), 6u); // entry, four surfaces, the axis crossing
    // The colour on screen where the ray runs apart from the others.
    const auto [places, shown] = testing::VisibleColour(svg, pixels, c);
    EXPECT_GT(places, 3) << Hex(c);
    EXPECT_GE(shown, places * 9 / 10) << Hex(c) << ": " << shown << " of " << places;
  }
}

TEST(LensSvgTest, ClippedSurfaceIsMarkedAndNotedInTheDrawing) {
  Design d;
  FillLens(d, 1, 1);
  d.CurvatureSamples(1, 0) = 0.004;
  d.DistanceSamples(1, 0) = 0.003;
  d.InputRayHeight = 0.006;
  d.RefractiveIndex(2, 1) = 1.333;
  const LensPicture p = LayOutLens(d, false);
  const std::string svg = LensSvg(p, "clipped");
  ScratchDirectory dir;
  const Pixels pixels = testing::Render(svg, dir, "clipped");
  testing::ExpectSelfContained(svg, pixels);
  EXPECT_NE(svg.find(">clipped</text>"), std::string::npos);
  EXPECT_NE(svg.find(">" + p.notes.at(0) + "</text>"), std::string::npos);
  // The output medium shaded behind the lens: below the axis where the ray
  // crosses it the drawing is tinted.
  const auto ray = testing::LinesOfColour(svg, WavelengthColour(d.Wavelength(1))).at(0);
  const auto [x, axis] = ray.back();
  int tinted = 0;
  for (int y = static_cast<int>(axis) + 10; y < static_cast<int>(axis) + 60; ++y) {
    const Colour c = pixels.At(static_cast<int>(x) - 5, y);
    tinted += c.b > c.r + 20 && c.r > 150;
  }
  EXPECT_GT(tinted, 20);
}

} // namespace
} // namespace vitraro
