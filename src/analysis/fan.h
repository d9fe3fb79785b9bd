// The transverse ray aberration fans of a lens and its longitudinal
// aberration on the axis, from real rays aimed at the paraxial entrance
// pupil (optics/real_rays.h).
//
// At each field and wavelength two fans of N pupil points from -1 to 1
// (0 and the edges among them): the tangential fan, rays of pupil point
// (0, py), whose ey is the height on the image plane less the chief ray's;
// the sagittal fan, rays of pupil point (px, 0), whose ex is the sagittal
// offset from the chief ray. The chief ray is the same wavelength's, so a
// fan shows the blur of one colour about its own chief ray. A ray that
// misses a surface or is totally reflected is counted as failed, one
// outside a semi-diameter as vignetted; either is left out of the fan
// (absent), never failing the figure. Without the chief ray every point of
// that wavelength's fans is absent.
//
// The longitudinal aberration of a wavelength: where the ray of pupil point
// (0, py), py > 0, crosses the axis, less the primary wavelength's paraxial
// image, both from the last vertex, so that the wavelengths' curves show
// the chromatic focal shift beside the spherical aberration.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "analysis/real_setup.h"

namespace vitraro {

struct FanPoint {
  double pupil = 0;                 // py or px
  std::optional<double> aberration; // ey or ex (metres); absent: the ray did not reach the image
};

struct WavelengthFans {
  Single wavelengthNumber = 1;
  double wavelengthMetres = 0;
  std::vector<FanPoint> tangential, sagittal;
  long failed = 0, vignetted = 0; // of the fans' rays, the chief ray among them
};

struct FieldFans {
  double fraction = 0; // of the full field
  Field field;         // the angle (degrees) or the height (metres)
  std::vector<WavelengthFans> wavelengths;
};

struct LongitudinalFan {
  Single wavelengthNumber = 1;
  double wavelengthMetres = 0;
  std::vector<FanPoint> points; // py from above 0 to 1; the crossing less the paraxial image
  long failed = 0, vignetted = 0;
};

struct Fans {
  double imagePlane = 0; // from the last vertex
  std::vector<FieldFans> fields;
  // Absent with the primary's paraxial image at infinity.
  std::optional<std::vector<LongitudinalFan>> longitudinal;
};

// The pupil coordinates of a fan of `points` (at least 2): -1 to 1 in equal
// steps, 0 among them when the count is odd.
std::vector<double> FanPupils(int points);

// The fans at each fraction of the setup's full field (a fraction other than
// 0 needs a field) on the plane `imagePlane` behind the last vertex, and the
// longitudinal aberration at the positive pupils of the same count, traced
// by `threads` threads (the figures the same for any number).
Fans FansOf(const RealRaySetup& setup, std::span<const double> fractions, int points, double imagePlane,
            unsigned threads = 1);

// The real counterparts of the third-order transverse aberrations at the
// primary wavelength on its paraxial image plane, at the pupil's edge and
// the field's edge: the spherical aberration, the marginal ray's ey at
// py = 1 on the axis; the tangential coma, the mean height of the upper and
// the lower rim rays (py = ±1) at the full field less the chief ray's; the
// distortion, the real chief ray's height at the full field less the
// paraxial image height. Each absent where a ray it needs does not reach the
// image; coma and distortion absent without a field. Needs the paraxial
// image (not at infinity).
struct EdgeAberrations {
  std::optional<double> spherical, tangentialComa, distortion;
};
EdgeAberrations EdgeAberrationsOf(const RealRaySetup& setup);

} // namespace vitraro
