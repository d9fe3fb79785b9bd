// An SVG document checked the way a reader would see it: well-formed for
// xmllint, rendered to PNG by rsvg-convert, and its pixels read back.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "pictures/colour.h"
#include "support/dialogue.h"

namespace vitraro::testing {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Colour At(int x, int y) const {
    const std::size_t i = 4 * (static_cast<std::size_t>(y) * width + x);
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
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
