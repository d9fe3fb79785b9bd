// An SVG document checked the way a reader would see it: well-formed for
// xmllint, rendered to PNG by rsvg-convert, and its pixels read back.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "pictures/colour.h"
#include "support/scratch.h"

namespace vitraro::testing {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Colour At(int x, int y) const {
    const std::size_t i = 4 * (static_cast<std::size_t>(y) * width + x);
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  // A pixel within `radius` of (x, y) that shows the colour over white, at
  // least half covered (a thin line's pixels are its colour mixed with the
  // background).
  bool Shows(double x, double y, Colour c, int radius = 1) const {
    const int depth = std::max({255 - c.r, 255 - c.g, 255 - c.b});
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const Colour p = At(px, py);
        const int channel = depth == 255 - c.r ? 0 : depth == 255 - c.g ? 1 : 2;
        const int seen = 255 - (channel == 0 ? p.r : channel == 1 ? p.g : p.b);
        const double alpha = depth > 0 ? static_cast<double>(seen) / depth : 1;
        if (alpha < 0.5 || alpha > 1.1) continue;
        auto mixed = [&](unsigned char v) { return 255 - alpha * (255 - v); };
        if (std::fabs(p.r - mixed(c.r)) + std::fabs(p.g - mixed(c.g)) + std::fabs(p.b - mixed(c.b)) <= 45) return true;
      }
    return false;
  }
  // A pixel within `radius` of (x, y) close to the colour.
  bool Near(double x, double y, Colour c, int radius = 2, int tolerance = 60) const {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const Colour p = At(px, py);
        if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) <= tolerance) return true;
      }
    return false;
  }
};

// The lines of a terminal picture's text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The text without its colour escapes.
inline std::string Plain(const std::string& text) {
  return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

inline int Run(const std::string& command) { return std::system((command + " 2>&1").c_str()); }

// Writes the document, checks it with xmllint and renders it; the test
// fails when either tool refuses it.
inline Pixels Render(const std::string& svg, const ScratchDirectory& dir, const std::string& name) {
  const std::string svgPath = dir / (name + ".svg"), pngPath = dir / (name + ".png");
  WriteFile(svgPath, svg);
  EXPECT_EQ(Run("xmllint --noout '" + svgPath + "'"), 0) << "not well-formed: " << svgPath;
  EXPECT_EQ(Run("rsvg-convert -o '" + pngPath + "' '" + svgPath + "'"), 0) << "not rendered: " << svgPath;
  Pixels pixels;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, pngPath.c_str())) {
    ADD_FAILURE() << "no PNG: " << pngPath;
    return pixels;
  }
  image.format = PNG_FORMAT_RGBA;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) ADD_FAILURE() << "unreadable PNG";
  return pixels;
}

inline double Attribute(const std::string& svg, const std::string& name) {
  const std::regex pattern(" " + name + "=\"([-0-9.]+)\"");
  std::smatch m;
  return std::regex_search(svg, m, pattern) ? std::stod(m[1]) : -1;
}

// Every coordinate the document draws at: polyline and polygon points,
// circle centres, text positions.
inline std::vector<std::pair<double, double>> Coordinates(const std::string& svg) {
  std::vector<std::pair<double, double>> out;
  const std::regex points(" points=\"([^\"]*)\"");
  const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), points); it != std::sregex_iterator(); ++it) {
    const std::string list = (*it)[1];
    for (auto p = std::sregex_iterator(list.begin(), list.end(), pair); p != std::sregex_iterator(); ++p)
      out.push_back({std::stod((*p)[1]), std::stod((*p)[2])});
  }
  const std::regex at("<(?:text|circle) (?:x|cx)=\"(-?[0-9.]+)\" (?:y|cy)=\"(-?[0-9.]+)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), at); it != std::sregex_iterator(); ++it)
    out.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return out;
}

// The polylines of one stroke colour, as their points.
inline std::vector<std::vector<std::pair<double, double>>> LinesOfColour(const std::string& svg, Colour c) {
  std::vector<std::vector<std::pair<double, double>>> lines;
  const std::regex line("<polyline[^>]* stroke=\"" + Hex(c) + "\"[^>]* points=\"([^\"]*)\"");
  const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
    const std::string list = (*it)[1];
    std::vector<std::pair<double, double>> points;
    for (auto p = std::sregex_iterator(list.begin(), list.end(), pair); p != std::sregex_iterator(); ++p)
      points.push_back({std::stod((*p)[1]), std::stod((*p)[2])});
    lines.push_back(points);
  }
  return lines;
}

struct DrawnLine {
  std::string stroke; // "#rrggbb"
  std::vector<std::pair<double, double>> points;
};

// Every polyline of the document in the order it is drawn.
inline std::vector<DrawnLine> LinesInOrder(const std::string& svg) {
  std::vector<DrawnLine> lines;
  const std::regex line("<polyline[^>]* stroke=\"(#[0-9a-f]{6})\"[^>]* points=\"([^\"]*)\"");
  const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
    DrawnLine l{(*it)[1], {}};
    const std::string list = (*it)[2];
    for (auto p = std::sregex_iterator(list.begin(), list.end(), pair); p != std::sregex_iterator(); ++p)
      l.points.push_back({std::stod((*p)[1]), std::stod((*p)[2])});
    lines.push_back(std::move(l));
  }
  return lines;
}

inline double DistanceToLine(std::pair<double, double> q, const std::vector<std::pair<double, double>>& line) {
  double best = 1e300;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const auto [ax, ay] = line[i - 1];
    const auto [bx, by] = line[i];
    const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(((q.first - ax) * dx + (q.second - ay) * dy) / len, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(q.first - ax - t * dx, q.second - ay - t * dy));
  }
  return best;
}

// Along every line of the colour, at the middle of each segment where the
// line runs alone (no other line within a few pixels, above or below it):
// how many such places there are, and how many of them show the colour.
inline std::pair<int, int> VisibleColour(const std::string& svg, const Pixels& pixels, Colour c) {
  const std::vector<DrawnLine> lines = LinesInOrder(svg);
  int places = 0, shown = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].stroke != Hex(c)) continue;
    const auto& pts = lines[i].points;
    for (std::size_t k = 1; k < pts.size(); ++k) {
      // Every few pixels along the segment.
      const double length = std::hypot(pts[k].first - pts[k - 1].first, pts[k].second - pts[k - 1].second);
      const int steps = std::max(1, static_cast<int>(length / 3));
      for (int step = 0; step < steps; ++step) {
        const double t = (step + 0.5) / steps;
        const std::pair<double, double> at{pts[k - 1].first + t * (pts[k].first - pts[k - 1].first),
                                           pts[k - 1].second + t * (pts[k].second - pts[k - 1].second)};
        bool crowded = false;
        for (std::size_t j = 0; j < lines.size() && !crowded; ++j)
          crowded = j != i && DistanceToLine(at, lines[j].points) < 4;
        if (crowded) continue;
        ++places;
        shown += pixels.Shows(at.first, at.second, c);
      }
    }
  }
  return {places, shown};
}

// Checks shared by every picture: the canvas of the size declared, nothing
// placed outside it, no external reference, text kept as text.
inline void ExpectSelfContained(const std::string& svg, const Pixels& pixels) {
  const double width = Attribute(svg, "width"), height = Attribute(svg, "height");
  EXPECT_EQ(pixels.width, width);
  EXPECT_EQ(pixels.height, height);
  for (auto [x, y] : Coordinates(svg)) {
    EXPECT_GE(x, 0);
    EXPECT_LE(x, width);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, height);
  }
  EXPECT_EQ(svg.find("href"), std::string::npos);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("@font-face"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  EXPECT_NE(svg.find("<text"), std::string::npos);
}

} // namespace vitraro::testing
