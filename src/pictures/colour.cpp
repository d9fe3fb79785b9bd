#include "pictures/colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vitraro {

Colour WavelengthColour(double metres) {
  const double nm = metres * 1e9;
  if (!(nm >= 380 && nm <= 780)) return kGrey;
  // The spectrum in six linear pieces between the pure hues.
  double r = 0, g = 0, b = 0;
  if (nm < 440)
    r = (440 - nm) / 60, b = 1;
  else if (nm < 500)
    g = std::pow((nm - 440) / 60, 2), b = 1; // blue light stays blue well into the 480s
  else if (nm < 510)
    g = 1, b = (510 - nm) / 10;
  else if (nm < 580)
    r = (nm - 510) / 70, g = 1;
  else if (nm < 645)
    r = 1, g = (645 - nm) / 65;
  else
    r = 1;
  // The eye's weaker response at both ends of the range.
  double fade = 1;
  if (nm < 420) fade = 0.3 + 0.7 * (nm - 380) / 40;
  if (nm > 700) fade = 0.3 + 0.7 * (780 - nm) / 80;
  // Drawn on white: the bright hues darkened a little so that a thin line
  // of yellow light stays visible.
  const double light = 0.299 * r + 0.587 * g + 0.114 * b;
  const double dim = light > 0.6 ? 0.6 / light : 1;
  auto channel = [&](double c) {
    return static_cast<unsigned char>(std::clamp(std::lround(255 * std::pow(c * fade * dim, 0.8)), 0L, 255L));
  };
  return {channel(r), channel(g), channel(b)};
}

std::string Hex(Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string NanometreLabel(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", metres * 1e9);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.erase(s.size() - 2);
  return s + " nm";
}

} // namespace vitraro
