/*
 * Measures whether a lens can be made, from the paraxial beam heights and the first sample of each
 * radius and distance. BoundsOf traces the rays, settles a height for each surface, then lists
 * beam, thickness, edge and air gap bounds as a value beside its least allowed value, met or not.
 * BreachesOf filters that list down to the bounds that fail.
 */
#include "solve/makeable.h"

#include <cmath>

#include "analysis/analysis.h"
#include "model/flat.h"
#include "model/slots.h"

namespace vitraro {

namespace {

// The sag of a sphere of radius r at height h, positive for a centre
// behind the surface; a flat surface has none. The height lies within |r|.
Extended Sag(Double r, Extended h) {
  if (IsFlat(r)) return 0;
  const Extended radius = r;
  // Equals r minus the signed root, but avoids subtracting two nearly equal numbers when h is
  // small. For r = 50 and h = 30 it is 900 / (50 + 40) = 10, and for r = -50 it is -10. The fmax
  // keeps rounding at h = |r| from giving the root a negative argument.
  return h * h / (radius + std::copysign(std::sqrt(std::fmax(radius * radius - h * h, 0)), radius));
}

std::string SurfaceWords(long s) {
  return "surface " + std::to_string(s) + " (element " + std::to_string(ElementOfSurface(s)) + ")";
}

// A distance of 0 between two surfaces (a cemented interface) counted as
// no gap: the rounding of the sags leaves a few units of the last place.
constexpr Extended kGapSlack = 1e-12L;

} // namespace

std::vector<MakeableBreach> BoundsOf(const Design& d, const ApertureSetup& aperture, Single primary,
                                     const MakeableLimits& limits) {
  std::vector<MakeableBreach> breaches;
  AnalysisRequest asked;
  asked.aperture = aperture;
  asked.primary = primary;
  asked.parts = {.firstOrder = false, .primaryPupils = true};
  const ParaxialRays rays = Analyse(d, asked).primary->rays;
  const long surfaces = static_cast<long>(d.SurfaceCount);
  // The beam's height on each surface, and the axial beam's alone, where
  // the edges are measured.
  std::vector<Extended> height(static_cast<std::size_t>(surfaces) + 1, 0), edgeHeight = height;
  // Both lists are indexed by surface number, with slot 0 unused. Without a chief ray the two
  // heights are equal, and a given semi-diameter replaces both.
  for (const SurfaceRays& s : rays.surfaces) {
    if (s.surface < 1 || s.surface > surfaces) continue;
    const auto k = static_cast<std::size_t>(s.surface);
    edgeHeight[k] = std::fabs(Extended(s.marginal.height));
    height[k] = edgeHeight[k] + (rays.chief ? std::fabs(Extended(s.chief.height)) : 0);
    if (k < limits.semiDiameters.size() && limits.semiDiameters[k])
      height[k] = edgeHeight[k] = *limits.semiDiameters[k];
  }
  for (long s = 1; s <= surfaces; ++s) {
    const Double r = d.CurvatureSamples(s, 0);
    const Extended h = height[static_cast<std::size_t>(s)];
    if (!IsFlat(r))
      breaches.push_back({SurfaceWords(s), "holds the beam", StoreDouble(std::fabs(Extended(r))), StoreDouble(h)});
  }
  const long elements = static_cast<long>(d.ElementCount);
  for (long e = 1; e <= elements; ++e) {
    const long front = FrontSurface(e), back = BackSurface(e);
    const Double t = d.DistanceSamples(ThicknessOf(e), 0);
    const std::string element = "element " + std::to_string(e);
    breaches.push_back({element, "centre thickness", t, limits.minThickness});
    const Extended h =
        std::fmax(edgeHeight[static_cast<std::size_t>(front)], edgeHeight[static_cast<std::size_t>(back)]);
    // With radii 50 and -50, t = 25 and h = 30, the edge is 25 - 10 - 10 = 5.
    const Extended edge = Extended(t) - Sag(d.CurvatureSamples(front, 0), h) + Sag(d.CurvatureSamples(back, 0), h);
    // The sag has no meaning beyond a sphere's radius, so the edge bound is then left out.
    const bool held = std::fabs(Extended(d.CurvatureSamples(front, 0))) >= h &&
                      std::fabs(Extended(d.CurvatureSamples(back, 0))) >= h;
    if (held) breaches.push_back({element, "edge thickness", StoreDouble(edge), limits.minEdge});
    if (e == elements) break;
    const long next = FrontSurface(e + 1);
    const Double gap = d.DistanceSamples(SpacingAfter(e), 0);
    const Extended hg =
        std::fmax(edgeHeight[static_cast<std::size_t>(back)], edgeHeight[static_cast<std::size_t>(next)]);
    const Extended edgeGap = Extended(gap) - Sag(d.CurvatureSamples(back, 0), hg) + Sag(d.CurvatureSamples(next, 0), hg);
    const bool gapHeld = std::fabs(Extended(d.CurvatureSamples(back, 0))) >= hg &&
                         std::fabs(Extended(d.CurvatureSamples(next, 0))) >= hg;
    // The slack grows with the height: at 0.01 an overlap up to 1e-14 counts as 0 and meets the
    // bound, and a larger one stays negative.
    if (gapHeld)
      breaches.push_back({"the air space after element " + std::to_string(e), "edge gap",
                          StoreDouble(edgeGap < 0 && edgeGap >= -kGapSlack * std::fmax(hg, 1e-3L) ? 0 : edgeGap), 0});
  }
  return breaches;
}

std::vector<MakeableBreach> BreachesOf(const Design& d, const ApertureSetup& aperture, Single primary,
                                       const MakeableLimits& limits) {
  std::vector<MakeableBreach> broken;
  // A value equal to its least is no breach.
  for (const MakeableBreach& b : BoundsOf(d, aperture, primary, limits))
    if (b.value < b.least) broken.push_back(b);
  return broken;
}

} // namespace vitraro
