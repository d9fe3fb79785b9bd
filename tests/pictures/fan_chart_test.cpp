// The fans' picture: well-formed and rendered, each wavelength's fan a line
// in its colour broken where a ray is absent, the tangential and sagittal
// fans of a field on one scale, and the rows a field each.
#include <gtest/gtest.h>

#include "pictures/fan_chart.h"
#include "render_support.h"

namespace vitraro {
namespace {

TEST(FanChart, DrawsEachFanInItsColourOnTheRowsScale) {
  // Field 1: ey = 100 py µm at 550 nm, the same as ex; at 650 nm ey with
  // its point at py = 0.5 absent. Field 2: a fan a tenth as large.
  const auto fan = [](double size, double missing) {
    FanCurve c{5.5e-7, {}};
    for (int k = -4; k <= 4; ++k) {
      const double p = k / 4.0;
      c.points.push_back({p, p == missing ? std::nullopt : std::optional<double>(size * p)});
    }
    return c;
  };
  FanCurve red = fan(100, 0.5);
  red.wavelengthMetres = 6.5e-7;
  const std::vector<FanRow> rows = {{"Field 1", {fan(100, 9), red}, {fan(100, 9)}},
                                    {"Field 2", {fan(10, 9)}, {fan(10, 9)}}};
  const std::string svg = FanChartSvg(rows, "lens.json");
  testing::ScratchDirectory dir;
  const testing::Pixels pixels = testing::Render(svg, dir, "fans");
  ASSERT_GT(pixels.width, 0);
  const auto green = testing::LinesOfColour(svg, WavelengthColour(5.5e-7));
  const auto reds = testing::LinesOfColour(svg, WavelengthColour(6.5e-7));
  // 550 nm: both fans of both fields, one line each, and its legend line.
  ASSERT_EQ(green.size(), 5u);
  // 650 nm: broken at the absent ray into py -1..0.25 and 0.75..1, and its legend.
  ASSERT_EQ(reds.size(), 3u);
  EXPECT_EQ(reds[0].size(), 6u);
  EXPECT_EQ(reds[1].size(), 2u);
  for (std::size_t l = 0; l < 4; ++l) {
    SCOPED_TRACE(l);
    const auto& line = green[l];
    ASSERT_EQ(line.size(), 9u);
    // A straight line, rising to the right (ey > 0 at py > 0 drawn upwards).
    for (std::size_t k = 1; k < 9; ++k) {
      EXPECT_NEAR(line[k].second - line[k - 1].second, line[1].second - line[0].second, 0.02);
      EXPECT_LT(line[k].second, line[k - 1].second);
    }
    EXPECT_TRUE(pixels.Shows(line[2].first, line[2].second, WavelengthColour(5.5e-7), 2));
  }
  // One scale per field: the tangential and sagittal lines span the same
  // pixels, whatever the field's own size (each row fits its largest).
  EXPECT_NEAR(green[0].front().second - green[0].back().second,
              green[1].front().second - green[1].back().second, 0.02);
  EXPECT_NEAR(green[2].front().second - green[2].back().second,
              green[3].front().second - green[3].back().second, 0.02);
  EXPECT_GT(green[2].front().second, green[0].back().second); // the second row lies below the first
  EXPECT_NE(svg.find("Field 2"), std::string::npos);
  EXPECT_NE(svg.find("\u00b5m"), std::string::npos);
}

} // namespace
} // namespace vitraro
