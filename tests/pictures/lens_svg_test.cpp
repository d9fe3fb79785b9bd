#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "optics/optics_support.h"
#include "pictures/aperture_support.h"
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
  const LensPicture p = LayOutLens(d);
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
  d.RefractiveIndex(2, 1) = 1.333;
  const LensPicture p = LayOutLens(d, Ray{0, 0.006});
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

// The Sasian triplet with its stop on surface 3: the stop's two bars in
// ink at one plane, the marginal rays solid and the chief ray dashed in the
// wavelength's colour, the marks labelled as text, and the title saying
// what is drawn.
TEST(LensSvgTest, TheApertureDrawingShowsTheStopTheRaysAndTheLabelledMarks) {
  const Design d = testing::SasianTriplet();
  const LensPicture p = testing::ApertureLayout(d, testing::SasianSetup());
  const std::string svg = LensSvg(p, "triplet");
  ScratchDirectory dir;
  const Pixels pixels = testing::Render(svg, dir, "aperture");
  testing::ExpectSelfContained(svg, pixels);
  for (const char* text : {">EP</text>", ">XP</text>", ">F′</text>", ">1</text>", ">3</text>",
                           ">stop at surface 3, entrance pupil 12.5 mm, field 20°; chief ray dashed</text>"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;

  const std::regex bar("<polyline[^>]* stroke=\"#202020\" stroke-width=\"3.5\" points=\"([0-9.]+),([0-9.]+) "
                       "([0-9.]+),([0-9.]+)\"");
  std::vector<std::array<double, 4>> bars;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
    bars.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0][0], bars[1][0]); // one plane
  for (const auto& b : bars) {
    EXPECT_EQ(b[0], b[2]); // upright
    EXPECT_TRUE(pixels.Near(b[0], (b[1] + b[3]) / 2, kInk));
  }
  // The gap between the bars is the stop's diameter on the scale bar's
  // scale: the ray table's 12.5 mm pupil with the stop on surface 3 makes a
  // stop of 2 x 4.66559 mm there.
  std::smatch scaleBar;
  ASSERT_TRUE(std::regex_search(svg, scaleBar,
                                std::regex("stroke=\"#202020\" stroke-width=\"1.5\" points=\"30,([0-9.]+) "
                                           "([0-9.]+),")));
  const double pixelsPerMm = (std::stod(scaleBar[2]) - 30) / p.scaleBar;
  EXPECT_NEAR((bars[1][1] - bars[0][1]) / pixelsPerMm, 2 * 4.66559, 0.03);

  const Colour yellow = WavelengthColour(d.Wavelength(1));
  const std::regex dashed("<polyline[^>]* stroke=\"" + Hex(yellow) + "\"[^>]* stroke-dasharray=");
  EXPECT_EQ(std::distance(std::sregex_iterator(svg.begin(), svg.end(), dashed), std::sregex_iterator()), 1);
  int rays = 0;
  for (const auto& line : testing::LinesOfColour(svg, yellow))
    if (line.size() == 8) ++rays; // entry, six surfaces, the image
  EXPECT_EQ(rays, 3);
}

} // namespace
} // namespace vitraro
