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
  a.sphericalI = StoreDouble(Extended(a.sphericalI) + b.sphericalI);
  a.comaII = StoreDouble(Extended(a.comaII) + b.comaII);
  a.astigmatismIII = StoreDouble(Extended(a.astigmatismIII) + b.astigmatismIII);
  a.petzvalIV = StoreDouble(Extended(a.petzvalIV) + b.petzvalIV);
  a.distortionV = StoreDouble(Extended(a.distortionV) + b.distortionV);
  a.axialColour = StoreDouble(Extended(a.axialColour) + b.axialColour);
  a.lateralColour = StoreDouble(Extended(a.lateralColour) + b.lateralColour);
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
  r.sphericalI = StoreDouble(-a * a * y * deltaUOverN);
  r.comaII = StoreDouble(-a * aBar * y * deltaUOverN);
  r.astigmatismIII = StoreDouble(-aBar * aBar * y * deltaUOverN);
  r.petzvalIV = StoreDouble(-h * h * c * deltaInverseN);
  r.distortionV = StoreDouble(-aBar * aBar * aBar * y * deltaInverseNSquared +
                              aBar * yBar * c * (2 * aBar * y - a * yBar) * deltaInverseN);
  r.axialColour = StoreDouble(a * y * deltaDispersion);
  r.lateralColour = StoreDouble(aBar * y * deltaDispersion);
  return r;
}

std::optional<TransverseAberrations> TransverseOf(const SeidelSums& s, Double imageReducedAngle) {
  if (imageReducedAngle == 0) return std::nullopt;
  const Extended k = imageReducedAngle;
  TransverseAberrations t;
  t.spherical = StoreDouble(s.sphericalI / (2 * k));
  t.sagittalComa = StoreDouble(s.comaII / (2 * k));
  t.astigmatism = StoreDouble(s.astigmatismIII / (2 * k));
  t.petzval = StoreDouble(s.petzvalIV / (2 * k));
  t.distortion = StoreDouble(s.distortionV / (2 * k));
  t.axialColour = StoreDouble(s.axialColour / k);
  t.lateralColour = StoreDouble(s.lateralColour / k);
  return t;
}

WavefrontCoefficients WavefrontOf(const SeidelSums& s, Double wavelengthMetres) {
  const Extended l = wavelengthMetres;
  WavefrontCoefficients w;
  if (!(l > 0)) return w;
  w.w040 = StoreDouble(s.sphericalI / (8 * l));
  w.w131 = StoreDouble(s.comaII / (2 * l));
  w.w222 = StoreDouble(s.astigmatismIII / (2 * l));
  w.w220 = StoreDouble((Extended(s.astigmatismIII) + s.petzvalIV) / (4 * l));
  w.w220p = StoreDouble(s.petzvalIV / (4 * l));
  w.w311 = StoreDouble(s.distortionV / (2 * l));
  w.w020 = StoreDouble(s.axialColour / (2 * l));
  w.w111 = StoreDouble(s.lateralColour / l);
  return w;
}

SeidelAnalysis AnalyseSeidel(const std::vector<SeidelSurface>& surfaces, Double wavelengthMetres) {
  SeidelAnalysis r;
  if (surfaces.empty()) return r;
  const SeidelSurface& first = surfaces.front();
  const Double h = StoreDouble(Extended(first.indexBefore) * (Extended(first.marginalAngle) * first.chiefHeight -
                                                              Extended(first.chiefAngle) * first.marginalHeight));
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
  r.imageReducedAngle = std::fabs(k) <= kAfocalRounding * AngleChanges(surfaces) ? 0 : StoreDouble(k);
  r.petzvalSum = StoreDouble(petzval);
  if (petzval != 0) r.petzvalRadius = StoreDouble(-1 / (last.indexAfter * petzval));
  r.transverse = TransverseOf(r.total, r.imageReducedAngle);
  r.wavefront = WavefrontOf(r.total, wavelengthMetres);
  return r;
}

} // namespace vitraro
