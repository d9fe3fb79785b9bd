// The picture of a spot diagram: a square panel per field, the rays of each
// wavelength as dots of its colour, every panel at one scale with a scale
// bar in micrometres, the Airy disc's circle, and the RMS and GEO radii
// written in each panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/geometry.h"

namespace vitraro {

struct SpotPictureWavelength {
  double wavelengthMetres = 0;
  std::vector<Point> points; // metres on the image plane, from the panel's centre
};

struct SpotPicturePanel {
  std::string label; // the field in words ("14 deg")
  std::vector<SpotPictureWavelength> wavelengths;
  std::optional<double> rms, geo; // metres
};

struct SpotPicture {
  std::string title;
  std::vector<SpotPicturePanel> panels;
  std::optional<double> airyRadius; // metres
};

// The scale bar's length in metres: 1, 2 or 5 times a power of ten, the
// longest of them no longer than `most` (a positive length).
double ScaleBarLength(double most);

std::string SpotPictureSvg(const SpotPicture& picture);

} // namespace vitraro

namespace vitraro {

struct TerminalShape;

// The same in the terminal, in braille dots: the panels side by side as
// wide as the terminal allows, each square, the Airy circle dotted, the
// field and the figures under each panel, the scale under them all.
std::string SpotPictureText(const SpotPicture& picture, const TerminalShape& terminal);

} // namespace vitraro
