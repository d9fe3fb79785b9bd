// The colour of light of a wavelength, as a screen shows it: red light red,
// yellow light yellow, blue light blue; outside the visible range a grey.
#pragma once

#include <string>

namespace vitraro {

struct Colour {
  unsigned char r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour kInk{0x20, 0x20, 0x20};
inline constexpr Colour kGrey{0x80, 0x80, 0x80};

// The wavelength in metres; visible light from 380 to 780 nm.
Colour WavelengthColour(double metres);

// "#rrggbb".
std::string Hex(Colour c);

// "656.3 nm": a wavelength in nanometres with at most one decimal.
std::string NanometreLabel(double metres);

} // namespace vitraro
