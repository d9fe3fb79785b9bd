/*
 * Lays out pupil patterns, traces them through the lens at every wavelength and reduces the
 * landing points to spot sizes. SpotOf fixes one image plane for all fields, then for each field
 * traces the primary's chief ray as the origin and the whole pattern through TraceAll. Figures
 * reduces each wavelength, and Polychromatic combines them once all are done. Finding the best
 * focus takes an extra trace on the axis, whose weighted rays go to LeastRmsPlane.
 */
#include "analysis/spot.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>
#include <thread>

#include "analysis/parallel_for.h"
#include "model/user_error.h"

namespace vitraro {

// Ring k has radius k / rings and 6k points, so the arc between neighbours is the same on every
// ring. Three rings give 1 + 6 + 12 + 18 = 37 points; 0 rings leave the centre alone. Each ring
// starts on the +py axis, because the sine goes to px.
std::vector<PupilPoint> HexapolarPattern(int rings) {
  std::vector<PupilPoint> points{{0, 0}};
  for (int k = 1; k <= rings; ++k) {
    const double r = static_cast<double>(k) / rings;
    const int count = 6 * k;
    for (int j = 0; j < count; ++j) {
      const double phi = 2 * std::numbers::pi * j / count;
      points.push_back({r * std::sin(phi), r * std::cos(phi)});
    }
  }
  return points;
}

// Takes the centres of n by n cells over the square from -1 to 1 and keeps those within the unit
// circle. For n = 4 the coordinates are ±0.25 and ±0.75; the four corners have a squared radius of
// 1.125 and drop out, leaving 12 points.
std::vector<PupilPoint> GridPattern(int n) {
  std::vector<PupilPoint> points;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Whole numbers over n: the centre of the grid, for an odd n, is 0 exactly.
      const double py = static_cast<double>(2 * i + 1 - n) / n;
      const double px = static_cast<double>(2 * j + 1 - n) / n;
      if (px * px + py * py <= 1) points.push_back({px, py});
    }
  return points;
}

namespace {

// What became of one ray: its fate and, when imaged, its line after the
// last surface.
struct TracedRay {
  RayFate fate = RayFate::Imaged;
  long stoppedAt = 0;
  RealRay out;
};


// Every ray of the pattern at the field, at every wavelength of the setup,
// wavelength by wavelength, each in the pattern's order.
std::vector<TracedRay> TraceAll(const RealRaySetup& setup, const Field& field, const std::vector<PupilPoint>& pupil,
                                unsigned threads) {
  const std::size_t n = pupil.size();
  // Ray i of wavelength w sits at w * n + i, the layout by which the callers read the result back.
  std::vector<TracedRay> traced(n * setup.lenses.size());
  ParallelFor(traced.size(), threads, [&](std::size_t i) {
    const RealLens& lens = setup.lenses[i / n];
    const PupilPoint& p = pupil[i % n];
    const RealTrace t = TraceRealRay(lens, PupilRay(lens, setup.aim, field, p.px, p.py));
    traced[i] = {t.fate, t.stoppedAt, t.out};
  });
  return traced;
}

Field OnAxis(const RealRaySetup& setup) {
  return setup.fullField ? FieldAt(*setup.fullField, 0) : Field{};
}

double ImageDistance(const RealRaySetup& setup, const std::vector<PupilPoint>& pupil, const FocusRequest& focus,
                     unsigned threads) {
  switch (focus.kind) {
  case FocusKind::Distance: return focus.distance;
  case FocusKind::Paraxial:
    if (!setup.paraxialImage)
      throw UserError(UserErrorKind::Command,
                      "the paraxial image is at infinity: give the image plane as --focus DISTANCE");
    return *setup.paraxialImage;
  case FocusKind::Best: break;
  }
  const std::vector<TracedRay> traced = TraceAll(setup, OnAxis(setup), pupil, threads);
  const std::size_t n = pupil.size();
  std::vector<WeightedRay> rays;
  // The weights below divide by the number of wavelengths with an imaged ray, so that number is
  // counted in a pass of its own.
  long wavelengths = 0;
  for (std::size_t w = 0; w < setup.lenses.size(); ++w) {
    const auto first = traced.begin() + static_cast<std::ptrdiff_t>(w * n);
    const auto imaged = std::count_if(first, first + static_cast<std::ptrdiff_t>(n),
                                      [](const TracedRay& t) { return t.fate == RayFate::Imaged; });
    if (imaged > 0) ++wavelengths;
  }
  // Each wavelength that gets through carries the same total weight however many rays it lost:
  // with two of them and 10 and 5 imaged rays, the weights are 1/20 and 1/10, one half in total
  // for each.
  for (std::size_t w = 0; w < setup.lenses.size(); ++w) {
    std::vector<RealRay> imaged;
    for (std::size_t i = 0; i < n; ++i)
      if (traced[w * n + i].fate == RayFate::Imaged) imaged.push_back(traced[w * n + i].out);
    for (const RealRay& r : imaged)
      rays.push_back({r, 1.0 / (static_cast<double>(wavelengths) * static_cast<double>(imaged.size()))});
  }
  if (rays.empty())
    throw UserError(UserErrorKind::Command, "no ray on the axis reaches the image: there is no best focus");
  const std::optional<double> best = LeastRmsPlane(rays);
  if (!best)
    throw UserError(UserErrorKind::Command,
                    "the rays on the axis leave the lens parallel to each other: no plane is the best focus");
  return *best;
}

// The figures of the points (from the chief ray) about their centroid.
void Figures(WavelengthSpot& s) {
  // Returning here leaves the figures absent rather than dividing by a count of 0.
  if (s.points.empty()) return;
  const double count = static_cast<double>(s.points.size());
  double sx = 0, sy = 0, chief = 0;
  for (const PlanePoint& p : s.points) {
    sx += p.x;
    sy += p.y;
    // The points are already offsets from the chief ray, so its RMS is taken about the origin.
    // Points at y = 0 and 2 have their centroid at 1, an RMS and largest radius of 1, and a
    // chief-ray RMS of the square root of 2.
    chief += p.x * p.x + p.y * p.y;
  }
  const PlanePoint c{sx / count, sy / count};
  double sum = 0, largest = 0;
  for (const PlanePoint& p : s.points) {
    const double r2 = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
    sum += r2;
    largest = std::max(largest, r2);
  }
  s.centroid = c;
  s.rmsRadius = std::sqrt(sum / count);
  s.rmsRadiusChief = std::sqrt(chief / count);
  s.geoRadius = std::sqrt(largest);
}

// The polychromatic centroid and RMS, each wavelength with imaged rays
// weighted equally.
void Polychromatic(FieldSpot& f) {
  double sx = 0, sy = 0, weights = 0;
  for (const WavelengthSpot& w : f.wavelengths)
    if (w.centroid) {
      sx += w.centroid->x;
      sy += w.centroid->y;
      weights += 1;
    }
  if (weights == 0) return;
  const PlanePoint c{sx / weights, sy / weights};
  double sum = 0;
  for (const WavelengthSpot& w : f.wavelengths) {
    // Skips the same wavelengths as the loop above, since Figures sets a centroid exactly when
    // there are points; weights therefore matches the terms of sum.
    if (w.points.empty()) continue;
    double part = 0;
    for (const PlanePoint& p : w.points) part += (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
    sum += part / static_cast<double>(w.points.size());
  }
  f.polychromaticCentroid = c;
  // Measuring about the common centroid brings in the separation of the colours: two wavelengths
  // of one point each, at y = 0 and 2, have an RMS of 0 apiece but 1 together.
  f.polychromaticRms = std::sqrt(sum / weights);
}

} // namespace

std::optional<double> LeastRmsPlane(const std::vector<WeightedRay>& rays) {
  // On the plane t behind the last vertex a ray is at a + t b, a its point
  // on the vertex plane and b its slopes (L/N, M/N); about the weighted
  // centroid the RMS squared is A + 2 B t + C t^2 with B = sum w (a - abar) .
  // (b - bbar) and C = sum w |b - bbar|^2, least at t = -B / C.
  double weights = 0, ax = 0, ay = 0, bx = 0, by = 0;
  std::vector<PlanePoint> a(rays.size()), b(rays.size());
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const RealRay& r = rays[i].out;
    b[i] = {r.L / r.N, r.M / r.N};
    // Carries the point back along the ray to z = 0, since rays may end at different z on a curved
    // last surface.
    a[i] = {r.x - r.z * b[i].x, r.y - r.z * b[i].y};
    const double w = rays[i].weight;
    weights += w;
    ax += w * a[i].x;
    ay += w * a[i].y;
    bx += w * b[i].x;
    by += w * b[i].y;
  }
  if (!(weights > 0)) return std::nullopt;
  ax /= weights;
  ay /= weights;
  bx /= weights;
  by /= weights;
  double B = 0, C = 0;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const double dax = a[i].x - ax, day = a[i].y - ay, dbx = b[i].x - bx, dby = b[i].y - by;
    B += rays[i].weight * (dax * dbx + day * dby);
    C += rays[i].weight * (dbx * dbx + dby * dby);
  }
  // With equal slopes, or a single ray, the RMS is the same on every plane and there is no
  // minimum.
  if (!(C > 0)) return std::nullopt;
  // Two rays of weight 0.5 at y = 1 and -1 with slopes -0.1 and 0.1 give B = -0.1 and C = 0.01, so
  // they meet at t = 10.
  return -B / C;
}

std::optional<double> AiryRadius(const RealRaySetup& setup) {
  if (!setup.primaryRays.workingFNumber) return std::nullopt;
  return 1.22 * setup.primaryRays.wavelengthMetres * *setup.primaryRays.workingFNumber;
}

Spot SpotOf(const RealRaySetup& setup, const std::vector<Field>& fields, const std::vector<PupilPoint>& pupil,
            const FocusRequest& focus, unsigned threads) {
  threads = std::max(1u, threads);
  Spot spot;
  spot.plane = {ImageDistance(setup, pupil, focus, threads), focus.kind};
  const double distance = spot.plane.distance;
  const std::size_t n = pupil.size();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    FieldSpot f;
    f.field = fields[k];
    const RealLens& primary = setup.lenses[setup.primary];
    const RealTrace chief = TraceRealRay(primary, PupilRay(primary, setup.aim, f.field, 0, 0));
    f.chiefRay = chief.fate == RayFate::Imaged ? PointOnPlane(chief.out, distance) : std::nullopt;
    f.chiefFate = chief.fate;
    f.chiefStoppedAt = chief.stoppedAt;
    // All wavelengths share the primary's chief ray as origin, so colour separation stays visible
    // in the points. If that ray is lost, the points are measured from the plane's own origin.
    const PlanePoint from = f.chiefRay.value_or(PlanePoint{});
    const std::vector<TracedRay> traced = TraceAll(setup, f.field, pupil, threads);
    for (std::size_t w = 0; w < setup.lenses.size(); ++w) {
      WavelengthSpot s;
      s.wavelengthMetres = setup.lenses[w].wavelengthMetres;
      s.rays = static_cast<long>(n);
      for (std::size_t i = 0; i < n; ++i) {
        const TracedRay& t = traced[w * n + i];
        if (t.fate == RayFate::Vignetted) {
          ++s.vignetted;
          continue;
        }
        const std::optional<PlanePoint> p =
            t.fate == RayFate::Imaged ? PointOnPlane(t.out, distance) : std::nullopt;
        // Also catches an imaged ray parallel to the plane, so rays equals the points plus
        // vignetted plus failed.
        if (!p) {
          ++s.failed;
          continue;
        }
        s.points.push_back({p->x - from.x, p->y - from.y});
      }
      Figures(s);
      // Figures fills this value regardless, but without a chief ray it would be an RMS about the
      // plane's origin.
      if (!f.chiefRay) s.rmsRadiusChief.reset();
      f.wavelengths.push_back(std::move(s));
    }
    Polychromatic(f);
    spot.fields.push_back(std::move(f));
  }
  return spot;
}

} // namespace vitraro
