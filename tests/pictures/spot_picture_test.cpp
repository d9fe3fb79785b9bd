#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/spot_picture.h"
#include "pictures/svg.h"
#include "pictures/text_canvas.h"

namespace vitraro {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SpotPictureTest, ScaleBarIsOneTwoOrFiveOfADecade) {
  const struct {
    double most, bar;
  } cases[] = {{1e-6, 1e-6}, {9.9e-6, 5e-6}, {4.9e-5, 2e-5}, {1.99e-4, 1e-4}, {0.5, 0.5}, {3e-3, 2e-3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ScaleBarLength(c.most), c.bar) << c.most;
}

// A dot per ray in its wavelength's colour, one Airy circle per panel, the
// figures written under each panel in micrometres.
TEST(SpotPictureTest, DotsCirclesAndFigures) {
  SpotPicture p;
  p.title = "lens";
  p.airyRadius = 2e-6;
  SpotPicturePanel a{"0 deg", {{587.6e-9, {{0, 0}, {1e-5, 0}}}, {486.1e-9, {{0, -1e-5}}}}, 7.5e-6, 1e-5};
  SpotPicturePanel b{"10 deg", {{587.6e-9, {}}, {486.1e-9, {}}}, std::nullopt, std::nullopt};
  p.panels = {a, b};
  const std::string svg = SpotPictureSvg(p);
  EXPECT_EQ(Count(svg, "<circle"), 3u + 2u);
  EXPECT_EQ(Count(svg, "stroke-dasharray=\"4 3\""), 2u);
  EXPECT_NE(svg.find("RMS 7.5 \u00b5m"), std::string::npos);
  EXPECT_NE(svg.find("GEO 10 \u00b5m"), std::string::npos);
  EXPECT_NE(svg.find("no ray reaches the image"), std::string::npos);
}

// The terminal's picture: the panels side by side within its columns, a
// The footer's parts (the scale bar with its length, the Airy disc's label,
// each wavelength) apart from one another and inside the picture, and the
// title inside its margins, for one panel and for three, a short name and
// a long one, three wavelengths and seven.
TEST(SpotPictureTest, TitleAndFooterFitWithoutOverlap) {
  const auto overlap = [](const SpotSvgBox& a, const SpotSvgBox& b) {
    return a.left < b.right && b.left < a.right && a.upper < b.lower && b.upper < a.lower;
  };
  const struct {
    std::size_t panels, waves;
    std::string name;
    bool whole; // the title as given
  } cases[] = {{1, 3, "double_gauss_f2.json", true},
               {3, 3, "dg3.json", true},
               {1, 3, "a_prescription_with_a_much_longer_name_than_fits.json", false},
               {1, 7, "lens.json", true},
               {2, 7, "lens.json", true}};
  for (const auto& c : cases) {
    SpotPicture p;
    p.title = c.name;
    p.airyRadius = 1.478e-6;
    for (std::size_t k = 0; k < c.panels; ++k) {
      SpotPicturePanel panel{"14 deg", {}, 7.8e-5, 1.78e-4};
      for (std::size_t w = 0; w < c.waves; ++w)
        panel.wavelengths.push_back({(450 + 30 * static_cast<double>(w)) * 1e-9, {{1.7e-4, 0}, {0, -1.1e-4}}});
      p.panels.push_back(panel);
    }
    const SpotSvgLayout l = LayOutSpotSvg(p);
    const std::string where = c.name + " in " + std::to_string(c.panels);
    EXPECT_GE(l.titleBox.left, 20) << where;
    EXPECT_LE(l.titleBox.right, l.width - 20) << where;
    EXPECT_EQ(l.title.find(c.name) != std::string::npos, c.whole) << where << ": " << l.title;
    EXPECT_NE(l.title.find(": spot diagram"), std::string::npos) << where;
    std::vector<SpotSvgBox> parts{l.scaleBox, l.airyBox};
    parts.insert(parts.end(), l.waveBoxes.begin(), l.waveBoxes.end());
    ASSERT_EQ(parts.size(), 2 + c.waves) << where;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_GE(parts[i].left, 0) << where << " part " << i;
      EXPECT_LE(parts[i].right, l.width) << where << " part " << i;
      EXPECT_LE(parts[i].lower, l.height) << where << " part " << i;
      EXPECT_GT(parts[i].right - parts[i].left, 0) << where << " part " << i;
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(parts[i], parts[j])) << where << ": " << j << ", " << i;
    }
    // The drawing writes the title it laid out.
    EXPECT_NE(SpotPictureSvg(p).find(">" + l.title + "<"), std::string::npos) << where;
  }
}

// A text too wide cut in its middle at a character, its ends kept.
TEST(SpotPictureTest, ElidedTextKeepsBothEnds) {
  EXPECT_EQ(ElidedText("short.json", 200, 16, true), "short.json");
  const std::string cut = ElidedText("\u00b5\u00b5\u00b5_double_gauss_f2.json", 100, 10, false);
  EXPECT_LE(EstimatedTextWidth(cut, 10), 100);
  EXPECT_EQ(cut.substr(0, 2), "\u00b5");
  EXPECT_EQ(cut.substr(cut.size() - 4), "json");
  EXPECT_NE(cut.find("\u2026"), std::string::npos);
}

// braille dot for the rays, the figures under each panel.
TEST(SpotPictureTest, TerminalPanelsFitTheColumns) {
  SpotPicture p;
  p.title = "lens";
  p.airyRadius = 2e-6;
  for (const char* label : {"0 deg", "7 deg", "10 deg"})
    p.panels.push_back({label, {{587.6e-9, {{0, 0}, {2e-5, 1e-5}, {-2e-5, -3e-5}}}}, 1.5e-5, 3.6e-5});
  for (int columns : {20, 40, 80, 132}) {
    const std::string text = SpotPictureText(p, TerminalShape{columns, 40});
    std::size_t start = 0, braille = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end - start);
      EXPECT_LE(DisplayWidth(line), columns) << line;
      for (const std::string& c : Characters(line))
        if (c.size() == 3 && static_cast<unsigned char>(c[0]) == 0xe2 && (static_cast<unsigned char>(c[1]) & 0xfc) == 0xa0)
          ++braille;
      start = end + 1;
    }
    EXPECT_GE(braille, 3u) << columns; // the rays of at least one panel
    EXPECT_NE(text.find("RMS 15 um"), std::string::npos) << columns;
    EXPECT_NE(text.find("10 deg"), std::string::npos) << columns;
  }
}

} // namespace
} // namespace vitraro
