// The picture of a lens's ray fans: a row per field, the tangential fan
// ey(py) on the left and the sagittal fan ex(px) on the right, on one scale
// in micrometres per row, a curve per wavelength in its colour.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vitraro {

// One wavelength's fan: (pupil, aberration in µm), the aberration absent
// where the ray did not reach the image (the curve breaks there).
struct FanCurve {
  double wavelengthMetres = 0;
  std::vector<std::pair<double, std::optional<double>>> points;
};

struct FanRow {
  std::string label; // the field in words
  std::vector<FanCurve> tangential, sagittal;
};

std::string FanChartSvg(const std::vector<FanRow>& rows, const std::string& title);

} // namespace vitraro
