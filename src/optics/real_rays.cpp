#include "optics/real_rays.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/counting.h"
#include "model/flat.h"
#include "model/user_error.h"

namespace vitraro {

namespace {

// The radius of curvature of a surface value at its first sample, as a
// curvature: a flat surface (model/flat.h) has none.
double CurvatureOf(Double value) { return IsFlat(value) ? 0.0 : 1.0 / value; }

// The height at which the surface's sag stops being real, or infinity for a
// surface whose sag is real everywhere (a flat, a paraboloid, a hyperboloid).
double RealSagLimit(const RealSurface& s) {
  const double e = (1.0 + s.conic) * s.curvature * s.curvature;
  if (!(e > 0)) return HUGE_VAL;
  return 1.0 / std::sqrt(e);
}

// The sag at height r, for an r where it is real.
double SagAt(const RealSurface& s, double r) {
  const double c = s.curvature;
  const double q = 1.0 - (1.0 + s.conic) * c * c * r * r;
  return c * r * r / (1.0 + std::sqrt(std::max(q, 0.0)));
}

// The smallest z a surface reaches in its own frame (at most 0): at its
// semi-diameter, else at the height where its sag stops being real, else
// (a paraboloid or hyperboloid of no given size) at the height of its
// radius.
double FrontmostSag(const RealSurface& s) {
  if (s.curvature == 0) return 0;
  double reach = s.semiDiameter ? *s.semiDiameter : std::min(RealSagLimit(s), 1.0 / std::fabs(s.curvature));
  return std::min(0.0, SagAt(s, reach));
}

// The ray where it meets a surface, arriving in the direction (L, M, N), the
// unit normal there u and the cosine of the angle between them: the angle
// of incidence from the sine (the cross product's length) and the cosine,
// accurate at every angle.
RayAtRealSurface Met(long surface, double x, double y, double z, double L, double M, double N, double ux, double uy,
                     double uz, double cosI) {
  const double sx = M * uz - N * uy, sy = N * ux - L * uz, sz = L * uy - M * ux;
  const double sinI = std::sqrt(sx * sx + sy * sy + sz * sz);
  return {surface, x, y, z, L, M, N, std::atan2(sinI, std::fabs(cosI)) * (180.0 / std::numbers::pi)};
}


// The unit normal where a ray meets a surface, towards the light, and the
// cosine of the angle between it and the ray arriving.
struct SurfaceNormal {
  double ux = 0, uy = 0, uz = 1;
  double cosI = 0;
};

// The ray (in the surface's frame) carried to where it meets the surface,
// and the normal there; false for a miss, the ray then left where it went.
inline bool MeetSurface(const RealSurface& s, RealRay& ray, SurfaceNormal& normal) {
  double& x = ray.x;
  double& y = ray.y;
  double& z = ray.z;
  const double L = ray.L, M = ray.M, N = ray.N;
  // A ray that does not run on towards the surface never meets it.
  if (!(N > 0)) return false;
  // To the plane of the vertex, then along the ray to the surface: the
  // surface c (x² + y² + (1 + k) z²) − 2 z = 0 meets the ray at the root
  // t of A t² + 2 B t + C = 0 nearer the vertex plane, in the form that
  // loses no digits as A goes to 0 (a flat surface, A = C = 0).
  const double t0 = -z / N;
  x += t0 * L;
  y += t0 * M;
  const double c = s.curvature, k = s.conic;
  const double A = c * (1.0 + k * N * N);
  const double B = c * (x * L + y * M) - N;
  const double C = c * (x * x + y * y);
  const double discriminant = B * B - A * C;
  if (!(discriminant >= 0)) return false;
  const double t = -C / (B - std::sqrt(discriminant));
  x += t * L;
  y += t * M;
  z = t * N;
  // The surface's normal, towards the light: (−c x, −c y, 1 − (1 + k) c z),
  // whose last component is the root √(1 − (1 + k) c² r²) of the sag on
  // the sheet through the vertex; the other sheet of a conic, or a point
  // where the sag is not real, is a miss.
  const double nz = 1.0 - (1.0 + k) * c * z;
  if (!(nz >= 0) || !std::isfinite(t)) return false;
  const double nx = -c * x, ny = -c * y;
  const double inverse = 1.0 / std::sqrt(nx * nx + ny * ny + nz * nz);
  const double ux = nx * inverse, uy = ny * inverse, uz = nz * inverse;
  normal = {ux, uy, uz, L * ux + M * uy + N * uz};
  return true;
}

// The ray met at the surface passed through its aperture and refracted
// there, the surface kept in the path when asked: Imaged for a ray that goes
// on, else what stopped it (its direction then the one it arrived in).
inline RayFate RefractAtSurface(const RealSurface& s, const SurfaceNormal& normal, RealRay& ray, bool keepPath,
                                std::vector<RayAtRealSurface>& path) {
  const double x = ray.x, y = ray.y, z = ray.z;
  double& L = ray.L;
  double& M = ray.M;
  double& N = ray.N;
  const double ux = normal.ux, uy = normal.uy, uz = normal.uz, cosI = normal.cosI;
  auto stop = [&](RayFate fate) {
    if (keepPath) path.push_back(Met(s.surface, x, y, z, L, M, N, ux, uy, uz, cosI));
    return fate;
  };
  if (s.semiDiameter && x * x + y * y > *s.semiDiameter * *s.semiDiameter) return stop(RayFate::Vignetted);
  // Snell's law in vector form: the tangential part of the direction
  // scales by μ = n / n', the normal part is what keeps it a unit vector.
  const double mu = s.indexBefore / s.indexAfter;
  const double cos2 = 1.0 - mu * mu * (1.0 - cosI * cosI);
  if (!(cos2 >= 0)) return stop(RayFate::TotallyReflected);
  const double cosR = std::copysign(std::sqrt(cos2), cosI);
  const double g = cosR - mu * cosI;
  if (keepPath) path.push_back(Met(s.surface, x, y, z, L, M, N, ux, uy, uz, cosI));
  L = mu * L + g * ux;
  M = mu * M + g * uy;
  N = mu * N + g * uz;
  if (keepPath) {
    path.back().L = L;
    path.back().M = M;
    path.back().N = N;
  }
  return RayFate::Imaged;
}

// Rays traced in step, one to a lane, and whether each still goes on.
constexpr std::size_t kLanes = 4;
struct Lanes {
  double x[kLanes], y[kLanes], z[kLanes], L[kLanes], M[kLanes], N[kLanes];
  bool live[kLanes];
};

// The lanes loaded with the rays from starts[r], their ends cleared.
inline void StartLanes(std::span<const RealRay> starts, std::size_t r, Lanes& lanes, std::span<RealRayEnd> ends) {
  double* x = lanes.x;
  double* y = lanes.y;
  double* z = lanes.z;
  double* L = lanes.L;
  double* M = lanes.M;
  double* N = lanes.N;
  for (std::size_t j = 0; j < kLanes; ++j) {
    const RealRay& start = starts[r + j];
    x[j] = start.x, y[j] = start.y, z[j] = start.z, L[j] = start.L, M[j] = start.M, N[j] = start.N;
    lanes.live[j] = true;
    ends[r + j] = RealRayEnd{};
  }
}

// Every lane through surface i without a branch: a lane whose ray stops
// there records why in its end (one to a lane) and is no longer live.
inline void StepLanesThroughSurface(const RealLens& lens, std::size_t i, Lanes& lanes, std::span<RealRayEnd> ends) {
  double* x = lanes.x;
  double* y = lanes.y;
  double* z = lanes.z;
  double* L = lanes.L;
  double* M = lanes.M;
  double* N = lanes.N;
  bool* live = lanes.live;
  const RealSurface& s = lens.surfaces[i];
  const double c = s.curvature, k = s.conic, mu = s.indexBefore / s.indexAfter;
  const double before = i > 0 ? lens.surfaces[i - 1].distanceAfter : 0.0;
  const bool bounded = s.semiDiameter.has_value();
  const double semi = bounded ? *s.semiDiameter : 0.0;
  for (std::size_t j = 0; j < kLanes; ++j) {
    if (i > 0) z[j] -= before;
    const bool forward = N[j] > 0;
    const double t0 = -z[j] / N[j];
    x[j] += t0 * L[j];
    y[j] += t0 * M[j];
    const double A = c * (1.0 + k * N[j] * N[j]);
    const double B = c * (x[j] * L[j] + y[j] * M[j]) - N[j];
    const double C = c * (x[j] * x[j] + y[j] * y[j]);
    const double discriminant = B * B - A * C;
    const bool meets = discriminant >= 0;
    const double t = -C / (B - std::sqrt(meets ? discriminant : 0.0));
    x[j] += t * L[j];
    y[j] += t * M[j];
    z[j] = t * N[j];
    const double nz = 1.0 - (1.0 + k) * c * z[j];
    const bool onSheet = nz >= 0 && std::isfinite(t);
    const double nx = -c * x[j], ny = -c * y[j];
    const double inverse = 1.0 / std::sqrt(nx * nx + ny * ny + nz * nz);
    const double ux = nx * inverse, uy = ny * inverse, uz = nz * inverse;
    const double cosI = L[j] * ux + M[j] * uy + N[j] * uz;
    const bool inside = !bounded || !(x[j] * x[j] + y[j] * y[j] > semi * semi);
    const double cos2 = 1.0 - mu * mu * (1.0 - cosI * cosI);
    const bool refracts = cos2 >= 0;
    const double cosR = std::copysign(std::sqrt(refracts ? cos2 : 0.0), cosI);
    const double g = cosR - mu * cosI;
    L[j] = mu * L[j] + g * ux;
    M[j] = mu * M[j] + g * uy;
    N[j] = mu * N[j] + g * uz;
    if (live[j] && !(forward && meets && onSheet && inside && refracts)) {
      live[j] = false;
      RealRayEnd& end = ends[j];
      end.fate = !(forward && meets && onSheet) ? RayFate::Missed
                 : !inside                      ? RayFate::Vignetted
                                                : RayFate::TotallyReflected;
      end.stoppedAt = s.surface;
    }
  }
}

} // namespace

double RealLens::TotalTrack() const {
  double track = 0;
  for (const RealSurface& s : surfaces) track += s.distanceAfter;
  return track;
}

RealLens RealLensOf(const Design& d, Single wavelengthNumber, const SurfaceShapes& shapes) {
  RealLens lens;
  lens.wavelengthNumber = wavelengthNumber;
  lens.wavelengthMetres = d.Wavelength(wavelengthNumber);
  const long count = static_cast<long>(d.SurfaceCount);
  auto conicOf = [&](long s) {
    return static_cast<std::size_t>(s) <= shapes.conic.size() ? shapes.conic[static_cast<std::size_t>(s) - 1] : 0.0;
  };
  auto semiOf = [&](long s) -> std::optional<double> {
    if (static_cast<std::size_t>(s) > shapes.semiDiameter.size()) return std::nullopt;
    return shapes.semiDiameter[static_cast<std::size_t>(s) - 1];
  };
  for (long s = 1; s <= count; ++s) {
    RealSurface surface;
    surface.surface = s;
    const Double value = d.CurvatureSamples(s, 0);
    surface.curvature = CurvatureOf(value);
    surface.conic = conicOf(s);
    surface.indexBefore = d.RefractiveIndex(s - 1, wavelengthNumber);
    surface.indexAfter = d.RefractiveIndex(s, wavelengthNumber);
    surface.semiDiameter = semiOf(s);
    long last = s;
    // Surfaces 0 apart of the same radius and conic: one cemented interface
    // from the medium before the first to the medium after the second, as
    // large as the smaller of the two.
    while (last < count && d.DistanceSamples(last, 0) == 0 && d.CurvatureSamples(last + 1, 0) == value &&
           conicOf(last + 1) == surface.conic) {
      ++last;
      surface.indexAfter = d.RefractiveIndex(last, wavelengthNumber);
      const std::optional<double> next = semiOf(last);
      if (next && (!surface.semiDiameter || *next < *surface.semiDiameter)) surface.semiDiameter = next;
    }
    surface.distanceAfter = last < count ? d.DistanceSamples(last, 0) : 0.0;
    lens.surfaces.push_back(surface);
    s = last;
  }
  return lens;
}

RealTrace TraceRealRay(const RealLens& lens, const RealRay& start, bool keepPath) {
  RealTrace trace;
  RealRay ray = start;
  const std::size_t count = lens.surfaces.size();
  if (keepPath) trace.path.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const RealSurface& s = lens.surfaces[i];
    if (i > 0) ray.z -= lens.surfaces[i - 1].distanceAfter;
    SurfaceNormal normal;
    const RayFate fate =
        MeetSurface(s, ray, normal) ? RefractAtSurface(s, normal, ray, keepPath, trace.path) : RayFate::Missed;
    if (fate != RayFate::Imaged) {
      trace.fate = fate;
      trace.stoppedAt = s.surface;
      return trace;
    }
  }
  trace.out = ray;
  return trace;
}

void TraceRealRays(const RealLens& lens, std::span<const RealRay> starts, std::span<RealRayEnd> ends) {
  // Four rays in step, surface by surface: each lane's operations are
  // TraceRealRay's in its order; a lane whose ray has stopped goes on with
  // numbers that are never read.
  const std::size_t count = lens.surfaces.size();
  std::size_t r = 0;
  for (; r + kLanes <= starts.size(); r += kLanes) {
    Lanes lanes;
    StartLanes(starts, r, lanes, ends);
    for (std::size_t i = 0; i < count; ++i) StepLanesThroughSurface(lens, i, lanes, ends.subspan(r, kLanes));
    for (std::size_t j = 0; j < kLanes; ++j)
      if (lanes.live[j]) ends[r + j].out = {lanes.x[j], lanes.y[j], lanes.z[j], lanes.L[j], lanes.M[j], lanes.N[j]};
  }
  for (; r < starts.size(); ++r) {
    const RealTrace trace = TraceRealRay(lens, starts[r]);
    ends[r] = {trace.fate, trace.stoppedAt, trace.out};
  }
}

std::optional<PlanePoint> PointOnPlane(const RealRay& out, double distance) {
  if (out.N == 0) return std::nullopt;
  const double t = (distance - out.z) / out.N;
  return PlanePoint{out.x + t * out.L, out.y + t * out.M};
}

RayAim AimOf(const ParaxialRays& primary) {
  if (!primary.entrancePupil.distance || !primary.entrancePupil.diameter)
    throw UserError(UserErrorKind::Aperture,
                    "the entrance pupil lies at infinity: real rays are aimed at the entrance pupil");
  RayAim aim;
  aim.entrancePupilDistance = *primary.entrancePupil.distance;
  aim.entrancePupilRadius = *primary.entrancePupil.diameter / 2;
  aim.objectDistance = primary.objectDistance;
  return aim;
}

RealRay PupilRay(const RealLens& lens, const RayAim& aim, const Field& field, double px, double py) {
  // The plane in front of every surface (and of the pupil).
  double front = std::min(0.0, aim.entrancePupilDistance);
  double vertex = 0;
  for (const RealSurface& s : lens.surfaces) {
    front = std::min(front, vertex + FrontmostSag(s));
    vertex += s.distanceAfter;
  }
  const double ex = px * aim.entrancePupilRadius, ey = py * aim.entrancePupilRadius;
  const double ez = aim.entrancePupilDistance;
  RealRay ray;
  if (!aim.objectDistance) {
    if (field.kind != FieldKind::Angle)
      throw UserError(UserErrorKind::Aperture, "an object height needs an object at a finite distance");
    const double theta = field.value * (std::numbers::pi / 180.0);
    ray.L = 0;
    ray.M = std::sin(theta);
    ray.N = std::cos(theta);
    const double t = (front - ez) / ray.N;
    ray.x = ex;
    ray.y = ey + t * ray.M;
    ray.z = front;
    return ray;
  }
  const double oz = *aim.objectDistance;
  const double oy = field.kind == FieldKind::ObjectHeight
                        ? field.value
                        : std::tan(field.value * (std::numbers::pi / 180.0)) * (oz - ez);
  const double dx = ex, dy = ey - oy, dz = ez - oz;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The light runs from the object towards the pupil: for a virtual object
  // behind the pupil the line is the same, run the other way.
  const double sense = dz < 0 ? -1.0 : 1.0;
  ray.L = sense * dx / length;
  ray.M = sense * dy / length;
  ray.N = sense * dz / length;
  if (oz <= front) {
    ray.x = 0;
    ray.y = oy;
    ray.z = oz;
  } else {
    const double t = (front - oz) / ray.N;
    ray.x = t * ray.L;
    ray.y = oy + t * ray.M;
    ray.z = front;
  }
  return ray;
}

} // namespace vitraro
