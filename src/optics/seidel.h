// The third-order (Seidel) aberrations of a lens system, surface by surface,
// from two paraxial rays: the marginal ray (from the axial object point to the
// edge of the entrance pupil) and the chief ray (from the edge of the field
// through the centre of the stop).
//
// The convention is Welford's. Heights y are positive above the axis; an
// angle u is positive when the ray rises as it travels in the direction of the
// light, so a converging beam above the axis has u' < 0. A surface of
// curvature c = 1 / radius (c > 0 when its centre lies behind it) between the
// indices n before and n' after refracts a ray by
//   n'u' = n u - y c (n' - n),
// and across a distance t the height grows to y + t u'. A bar marks the chief
// ray's quantities. At every surface
//   A = n (u + y c)   and   Ā = n (ū + ȳ c)   (the refraction invariants),
//   Δ(x) = x' - x     (the quantity after the surface less the one before),
//   H = n (u ȳ - ū y) (the Lagrange invariant, the same at every surface),
// and the surface contributes
//   S_I   = -A² y Δ(u/n)                          spherical aberration
//   S_II  = -A Ā y Δ(u/n)                         coma
//   S_III = -Ā² y Δ(u/n)                          astigmatism
//   S_IV  = -H² c Δ(1/n)                          Petzval curvature
//   S_V   = (Ā/A)(S_III + S_IV)                   distortion, formed as
//         = -Ā³ y Δ(1/n²) + Ā ȳ c (2 Ā y - A ȳ) Δ(1/n)   (no division by A)
//   C_I   =  A y Δ(δn/n)                          axial colour
//   C_II  =  Ā y Δ(δn/n)                          lateral colour
// where δn is the index at the short wavelength less the index at the long one
// (nF - nC for the usual set). The system's sums are the sums over its
// surfaces. The sums have the dimension of a length (heights in metres give
// metres); they describe the full aperture and the full field of the two rays.
// A positive S_I is undercorrected spherical aberration, as a simple
// converging lens has.
//
// With n'_k and u'_k the index and the marginal ray's angle in image space
// (K = n'_k u'_k), the transverse aberrations at the paraxial image are
//   spherical  S_I / 2K      sagittal coma  S_II / 2K  (tangential: 3 times)
//   astigmatism S_III / 2K   (the tangential focal line lies twice as far from
//                             the sagittal one)
//   Petzval    S_IV / 2K     distortion     S_V / 2K
//   axial colour C_I / K     lateral colour C_II / K
// (a negative transverse spherical aberration of a ray above the axis is
// undercorrection); dividing a transverse aberration by u'_k gives the
// longitudinal one. The wavefront coefficients, in waves of the reference
// wavelength λ (its vacuum wavelength, for the sums are optical paths), are
//   W040 = S_I / 8λ   W131 = S_II / 2λ   W222 = S_III / 2λ
//   W220 = (S_III + S_IV) / 4λ (sagittal field curvature; W220P = S_IV / 4λ)
//   W311 = S_V / 2λ   W020 = C_I / 2λ   W111 = C_II / λ.
// The Petzval sum is Σ c (n' - n) / (n n') and the Petzval surface's radius
// -1 / (n'_k × the sum): a positive lens in air has a Petzval sum of 1/(n f)
// and a radius of -n f, its field curving towards the lens.
#pragma once

#include <optional>
#include <vector>

#include "model/kinds.h"

namespace vitraro {

// One refracting surface and the two rays as they meet it. The indices are at
// the reference wavelength; the dispersions δn (0 for no colour sums) at the
// two wavelengths of the colour sums. The angles are those of the rays before
// the surface: the surface refracts them.
struct SeidelSurface {
  // The surface's curvature c: 1 / its value, which acts as the radius (0
  // for a flat surface).
  Double reciprocalRadius = 0;
  Double indexBefore = 1, indexAfter = 1;
  Double dispersionBefore = 0, dispersionAfter = 0;
  Double marginalHeight = 0, marginalAngle = 0;
  Double chiefHeight = 0, chiefAngle = 0;
};

// The seven sums, of one surface or of a whole system.
struct SeidelSums {
  Double sphericalI = 0, comaII = 0, astigmatismIII = 0, petzvalIV = 0, distortionV = 0;
  Double axialColour = 0, lateralColour = 0;
};

// The transverse third-order aberrations at the paraxial image, lengths.
struct TransverseAberrations {
  Double spherical = 0, sagittalComa = 0, astigmatism = 0, petzval = 0, distortion = 0;
  Double axialColour = 0, lateralColour = 0;
};

// The wavefront coefficients, in waves of the reference wavelength.
struct WavefrontCoefficients {
  Double w040 = 0, w131 = 0, w222 = 0, w220 = 0, w220p = 0, w311 = 0, w020 = 0, w111 = 0;
};

inline constexpr Double kAfocalRounding = 1e-12;

struct SeidelAnalysis {
  std::vector<SeidelSums> surfaces;
  SeidelSums total;
  // The Lagrange invariant as the listings give it, n (ū y - u ȳ) at the
  // first surface: the sign of the paraxial traces' (optics/paraxial_rays.h).
  Double lagrangeInvariant = 0;
  // Welford's H = n (u ȳ - ū y), which the sums are formed with: minus the
  // listed invariant (only H² enters the sums).
  Double WelfordInvariant() const { return -lagrangeInvariant; }
  Double petzvalSum = 0;
  // Absent for a Petzval sum of 0 (a flat Petzval surface).
  std::optional<Double> petzvalRadius;
  // The marginal ray's reduced angle n'_k u'_k in image space, 0 when it is
  // within kAfocalRounding of the angle changes that make it (the sum of their
  // magnitudes); the transverse aberrations are absent when it is 0 (an
  // afocal system: the marginal ray leaves parallel to the axis).
  Double imageReducedAngle = 0;
  std::optional<TransverseAberrations> transverse;
  WavefrontCoefficients wavefront;
};

// One surface's contributions, H the system's Lagrange invariant in
// Welford's sign.
SeidelSums SurfaceSeidelSums(const SeidelSurface& s, Double welfordInvariant);

// Every surface's contributions and the system's sums, in the order of the
// surfaces (at least one). Welford's H is formed here alone, at the first
// surface, and the listed invariant from it; λ is the reference wavelength
// (in the unit of the heights).
SeidelAnalysis AnalyseSeidel(const std::vector<SeidelSurface>& surfaces, Double wavelengthMetres);

// The transverse aberrations and the wavefront coefficients of given sums;
// at a wavelength of 0 (the dialogue takes one) there are no waves to count
// in, and the coefficients are left 0 for the caller to say so.
std::optional<TransverseAberrations> TransverseOf(const SeidelSums& s, Double imageReducedAngle);
WavefrontCoefficients WavefrontOf(const SeidelSums& s, Double wavelengthMetres);

} // namespace vitraro
