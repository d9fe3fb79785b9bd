// Lenses that the tests and the benchmarks share: W. J. Smith's Cooke
// triplet with its stop and field and a singlet (the cemented doublet of two
// catalogue glasses is in support/doublet.h).
#pragma once

#include <cmath>
#include <numbers>

#include "model/design.h"
#include "model/spectral_lines.h"
#include "optics/paraxial_rays.h"

namespace vitraro::testing {

// W. J. Smith's Cooke triplet (Modern Optical Engineering, 4th edition,
// p. 119): SK4 (nd 1.61272, nF - nC 0.010451) and SF2 (nd 1.64769, nF - nC
// 0.019135) in air, radii 37.40, -341.48, -42.65, 36.40, 204.52, -37.05 mm,
// thicknesses 5.90, 2.50, 5.90 mm, air spaces 12.93 and 11.85 mm; the stop
// 2 mm behind the fourth surface (a plane in air, no surface of the
// design), an entrance pupil of 29.2 mm and a field of slope 0.21.
//
// The lens as a design in metres at three wavelengths: d, then F and C
// with the indices nd + δn/2 and nd - δn/2 (or at d alone); the surface
// values (radii) scaled by the factors given, surface by surface.
inline Design CookeTriplet(const Double (&factors)[6], Single wavelengths = 3) {
  struct Element {
    double r1, r2, t, nd, dn, spacing;
  };
  const Element elements[] = {{0.03740, -0.34148, 0.00590, 1.61272, 0.010451, 0.01293},
                              {-0.04265, 0.03640, 0.00250, 1.64769, 0.019135, 0.01185},
                              {0.20452, -0.03705, 0.00590, 1.61272, 0.010451, 0}};
  Design d;
  SizeNewDesign(d, 3, wavelengths);
  const Double lines[] = {kLineD, kLineF, kLineC}, shift[] = {0, 0.5, -0.5};
  for (long w = 1; w <= wavelengths; ++w) d.Wavelength(w) = lines[w - 1];
  for (long e = 1; e <= 3; ++e) {
    const Element& x = elements[e - 1];
    d.CurvatureSamples(2 * e - 1, 0) = x.r1 * factors[2 * e - 2];
    d.CurvatureSamples(2 * e, 0) = x.r2 * factors[2 * e - 1];
    d.DistanceSamples(2 * e - 1, 0) = x.t;
    if (e < 3) d.DistanceSamples(2 * e, 0) = x.spacing;
    for (long w = 1; w <= wavelengths; ++w) {
      d.RefractiveIndex(2 * e - 1, w) = x.nd + shift[w - 1] * x.dn;
      d.RefractiveIndex(2 * e - 2, w) = 1, d.RefractiveIndex(2 * e, w) = 1;
    }
  }
  return d;
}

// The published lens, at d, F and C or at d alone.
inline Design CookeTriplet(Single wavelengths = 3) { return CookeTriplet({1, 1, 1, 1, 1, 1}, wavelengths); }

// Smith's stop, entrance pupil and field of the lens.
inline ApertureSetup CookeTripletAperture() {
  return {{4, 0.002},
          {ApertureKind::EntrancePupilDiameter, 0.0292},
          Field{FieldKind::Angle, std::atan(0.21) * 180 / std::numbers::pi},
          std::nullopt};
}

// One element of glass n between surface values r1 and r2, thickness t, in
// the media a new design starts with (air), at one wavelength, 550 nm.
inline Design Singlet(Double n, Double r1, Double r2, Double t) {
  Design d;
  SizeNewDesign(d, 1, 1);
  d.CurvatureSamples(1, 0) = r1;
  d.CurvatureSamples(2, 0) = r2;
  d.DistanceSamples(1, 0) = t;
  d.RefractiveIndex(1, 1) = n;
  d.Wavelength(1) = 5.5e-7;
  return d;
}

} // namespace vitraro::testing
