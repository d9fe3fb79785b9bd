#include "optics/seidel.h"

#include <cmath>

namespace vitraro {

namespace {

// The angle of a ray after the surface: n'u' = n u - y c (n' - n).
Extended Refracted(const SeidelSurface& s, Extended height, Extended angle) {
  const Extended n = s.indexBefore, n2 = s.indexAfter;
  return (n * angle - height * s.reciprocalRadius * (n2 - n)) / n2;
}

// The sum of the magnitudes of the reduced angle the marginal ray enters with
// and of every change the surfaces make to it: the scale of the rounding in
// its reduced angle in image space.
Extended AngleChanges(const std::vector<SeidelSurface>& surfaces) {
  Extended sum = std::fabs(Extended(surfaces.front().indexBefore) * surfaces.front().marginalAngle);
  for (const SeidelSurface& s : surfaces)
    sum += std::fabs(Extended(s.marginalHeight) * s.reciprocalRadius * (Extended(s.indexAfter) - s.indexBefore));
  return sum;
}

SeidelSums& operator+=(SeidelSums& a, const SeidelSums& b) {
  a.sphericalI += b.sphericalI;
  a.comaII += b.comaII;
  a.astigmatismIII += b.astigmatismIII;
  a.petzvalIV += b.petzvalIV;
  a.distortionV += b.distortionV;
  a.axialColour += b.axialColour;
  a.lateralColour += b.lateralColour;
  return a;
}

} // namespace

SeidelSums SurfaceSeidelSums(const SeidelSurface& s, Double welfordInvariant) {
  const Extended n = s.indexBefore, n2 = s.indexAfter, c = s.reciprocalRadius;
  const Extended y = s.marginalHeight, u = s.marginalAngle;
  const Extended yBar = s.chiefHeight, uBar = s.chiefAngle;
  const Extended h = welfordInvariant;
  const Extended a = n * (u + y * c), aBar = n * (uBar + yBar * c);
  const Extended deltaUOverN = Refracted(s, y, u) / n2 - u / n;
  const Extended deltaInverseN = 1 / n2 - 1 / n;
  const Extended deltaInverseNSquared = 1 / (n2 * n2) - 1 / (n * n);
  const Extended deltaDispersion = s.dispersionAfter / n2 - s.dispersionBefore / n;
  SeidelSums r;
  r.sphericalI = static_cast<Double>(-a * a * y * deltaUOverN);
  r.comaII = static_cast<Double>(-a * aBar * y * deltaUOverN);
  r.astigmatismIII = static_cast<Double>(-aBar * aBar * y * deltaUOverN);
  r.petzvalIV = static_cast<Double>(-h * h * c * deltaInverseN);
  r.distortionV = static_cast<Double>(-aBar * aBar * aBar * y * deltaInverseNSquared +
                                      aBar * yBar * c * (2 * aBar * y - a * yBar) * deltaInverseN);
  r.axialColour = static_cast<Double>(a * y * deltaDispersion);
  r.lateralColour = static_cast<Double>(aBar * y * deltaDispersion);
  return r;
}

std::optional<TransverseAberrations> TransverseOf(const SeidelSums& s, Double imageReducedAngle) {
  if (imageReducedAngle == 0) return std::nullopt;
  const Extended k = imageReducedAngle;
  TransverseAberrations t;
  t.spherical = static_cast<Double>(s.sphericalI / (2 * k));
  t.sagittalComa = static_cast<Double>(s.comaII / (2 * k));
  t.astigmatism = static_cast<Double>(s.astigmatismIII / (2 * k));
  t.petzval = static_cast<Double>(s.petzvalIV / (2 * k));
  t.distortion = static_cast<Double>(s.distortionV / (2 * k));
  t.axialColour = static_cast<Double>(s.axialColour / k);
  t.lateralColour = static_cast<Double>(s.lateralColour / k);
  return t;
}

WavefrontCoefficients WavefrontOf(const SeidelSums& s, Double wavelengthMetres) {
  const Extended l = wavelengthMetres;
  WavefrontCoefficients w;
  w.w040 = static_cast<Double>(s.sphericalI / (8 * l));
  w.w131 = static_cast<Double>(s.comaII / (2 * l));
  w.w222 = static_cast<Double>(s.astigmatismIII / (2 * l));
  w.w220 = static_cast<Double>((Extended(s.astigmatismIII) + s.petzvalIV) / (4 * l));
  w.w220p = static_cast<Double>(s.petzvalIV / (4 * l));
  w.w311 = static_cast<Double>(s.distortionV / (2 * l));
  w.w020 = static_cast<Double>(s.axialColour / (2 * l));
  w.w111 = static_cast<Double>(s.lateralColour / l);
  return w;
}

SeidelAnalysis AnalyseSeidel(const std::vector<SeidelSurface>& surfaces, Double wavelengthMetres) {
  SeidelAnalysis r;
  if (surfaces.empty()) return r;
  const SeidelSurface& first = surfaces.front();
  const Double h = static_cast<Double>(
      Extended(first.indexBefore) *
      (Extended(first.marginalAngle) * first.chiefHeight - Extended(first.chiefAngle) * first.marginalHeight));
  r.lagrangeInvariant = -h;
  Extended petzval = 0;
  for (const SeidelSurface& s : surfaces) {
    r.surfaces.push_back(SurfaceSeidelSums(s, h));
    r.total += r.surfaces.back();
    const Extended n = s.indexBefore, n2 = s.indexAfter;
    petzval += s.reciprocalRadius * (n2 - n) / (n * n2);
  }
  const SeidelSurface& last = surfaces.back();
  const Extended k = Extended(last.indexAfter) * Refracted(last, last.marginalHeight, last.marginalAngle);
  r.imageReducedAngle = std::fabs(k) <= kAfocalRounding * AngleChanges(surfaces) ? 0 : static_cast<Double>(k);
  r.petzvalSum = static_cast<Double>(petzval);
  if (petzval != 0) r.petzvalRadius = static_cast<Double>(-1 / (last.indexAfter * petzval));
  r.transverse = TransverseOf(r.total, r.imageReducedAngle);
  r.wavefront = WavefrontOf(r.total, wavelengthMetres);
  return r;
}

} // namespace vitraro
