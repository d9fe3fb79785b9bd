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

// Where the SVG puts its title and the parts of its footer, in pixels (y
// downwards): the title cut short in its middle where it would not fit the
// picture's width at the least size; the scale bar with its length, the Airy disc's label and
// the wavelengths' colours in rows under the panels, a part moving to the
// next row where it would run into another or out of the picture. The
// boxes hold the text as wide as it may be drawn (EstimatedTextWidth).
struct SpotSvgBox {
  double left = 0, right = 0, upper = 0, lower = 0;
};
struct SpotSvgLayout {
  double width = 0, height = 0;
  double panelsLeft = 0; // the first panel's left side
  std::string title;
  double titleSize = 0;
  SpotSvgBox titleBox;
  SpotSvgBox scaleBox;             // the bar and its length after it
  double bar = 0;                  // the bar's length, metres
  double perMetre = 0;             // pixels a metre on the image plane
  std::string airyText;            // "" without an Airy disc
  SpotSvgBox airyBox;
  std::vector<SpotSvgBox> waveBoxes; // one a wavelength, of the first panel
};
SpotSvgLayout LayOutSpotSvg(const SpotPicture& picture);

std::string SpotPictureSvg(const SpotPicture& picture);

} // namespace vitraro

namespace vitraro {

struct TerminalShape;

// The same in the terminal, in braille dots: the panels side by side as
// wide as the terminal allows, each square, the Airy circle dotted, the
// field and the figures under each panel, the scale under them all.
std::string SpotPictureText(const SpotPicture& picture, const TerminalShape& terminal);

} // namespace vitraro
