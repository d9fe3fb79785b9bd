#include <gtest/gtest.h>

#include <string>

#include "pictures/spot_picture.h"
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
