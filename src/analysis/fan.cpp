/*
 * Turns real rays into curves of aberration against pupil coordinate. FansOf lays out every result
 * slot first, then fills the slots in parallel through FansAt and LongitudinalAt, which pass each
 * ray to Land to be traced, met with a plane and counted if lost. EdgeAberrationsOf also goes
 * through Land, serially and for at most five rays of the primary wavelength. A lost ray leaves an
 * absent value, while a nonzero fraction without a full field throws before tracing begins.
 */
#include "analysis/fan.h"

#include "analysis/parallel_for.h"
#include "model/user_error.h"

namespace vitraro {

namespace {

// A ray traced to the image plane: its point there, or its fate counted.
struct Landing {
  std::optional<PlanePoint> point;
  // Set for every imaged ray, even one whose point is absent because it runs parallel to the
  // plane.
  std::optional<RealRay> out;
};

Landing Land(const RealLens& lens, const RealRay& start, double plane, long& failed, long& vignetted) {
  const RealTrace trace = TraceRealRay(lens, start);
  switch (trace.fate) {
  case RayFate::Imaged:
    break;
  case RayFate::Vignetted:
    ++vignetted;
    return {};
  case RayFate::Missed:
  case RayFate::TotallyReflected:
    ++failed;
    return {};
  }
  Landing l;
  l.out = trace.out;
  l.point = PointOnPlane(trace.out, plane);
  if (!l.point) ++failed; // parallel to the image plane: it never reaches it
  return l;
}

WavelengthFans FansAt(const RealRaySetup& s, const RealLens& lens, const Field& field,
                      const std::vector<double>& pupils, double plane) {
  WavelengthFans f;
  f.wavelengthNumber = lens.wavelengthNumber;
  f.wavelengthMetres = lens.wavelengthMetres;
  // Without the chief ray there is no reference point, so no other ray is traced and this one loss
  // is all that failed and vignetted count for the wavelength.
  const Landing chief = Land(lens, PupilRay(lens, s.aim, field, 0, 0), plane, f.failed, f.vignetted);
  for (double p : pupils) {
    FanPoint t{p, std::nullopt}, g{p, std::nullopt};
    if (chief.point) {
      const Landing lt = Land(lens, PupilRay(lens, s.aim, field, 0, p), plane, f.failed, f.vignetted);
      if (lt.point) t.aberration = lt.point->y - chief.point->y;
      const Landing ls = Land(lens, PupilRay(lens, s.aim, field, p, 0), plane, f.failed, f.vignetted);
      if (ls.point) g.aberration = ls.point->x - chief.point->x;
    }
    f.tangential.push_back(t);
    f.sagittal.push_back(g);
  }
  return f;
}

LongitudinalFan LongitudinalAt(const RealRaySetup& s, const RealLens& lens, const std::vector<double>& pupils,
                               double paraxialImage) {
  LongitudinalFan f;
  f.wavelengthNumber = lens.wavelengthNumber;
  f.wavelengthMetres = lens.wavelengthMetres;
  const Field axis{s.fullField ? s.fullField->kind : FieldKind::Angle, 0};
  for (double p : pupils) {
    // Of the pupils -1, -0.5, 0, 0.5 and 1 only 0.5 and 1 remain: on the axis the negative half
    // mirrors the positive, and the ray at 0 runs along the axis, with no single crossing.
    if (!(p > 0)) continue;
    FanPoint point{p, std::nullopt};
    const Landing l = Land(lens, PupilRay(lens, s.aim, axis, 0, p), paraxialImage, f.failed, f.vignetted);
    // Where the meridional ray's line meets the axis: z - y N / M from the
    // last vertex; a ray leaving parallel to the axis meets it nowhere.
    if (l.out && l.out->M != 0) point.aberration = l.out->z - l.out->y * l.out->N / l.out->M - paraxialImage;
    f.points.push_back(point);
  }
  return f;
}

} // namespace

std::vector<double> FanPupils(int points) {
  std::vector<double> p;
  // Five points give 4 steps and the numerators -4, -2, 0, 2, 4, hence -1, -0.5, 0, 0.5, 1; a
  // single point would divide by 0.
  const int steps = points - 1;
  // Integer numerators, so that the fan is symmetric to the last bit.
  for (int k = 0; k < points; ++k) p.push_back(static_cast<double>(2 * k - steps) / steps);
  return p;
}

Fans FansOf(const RealRaySetup& setup, std::span<const double> fractions, int points, double imagePlane,
            unsigned threads) {
  Fans fans;
  fans.imagePlane = imagePlane;
  const std::vector<double> pupils = FanPupils(points);
  for (double fraction : fractions) {
    FieldFans f;
    f.fraction = fraction;
    if (setup.fullField)
      f.field = FieldAt(*setup.fullField, fraction);
    else if (fraction != 0)
      throw UserError(UserErrorKind::Aperture, "a field of a fraction other than 0 needs a full field");
    // Sized before the tasks start: they assign to existing elements, so no vector grows while
    // threads hold references into it.
    f.wavelengths.resize(setup.lenses.size());
    fans.fields.push_back(std::move(f));
  }
  if (setup.paraxialImage) fans.longitudinal.emplace(setup.lenses.size());
  // A task per field and wavelength, then one per wavelength on the axis,
  // each writing its own place.
  const std::size_t colours = setup.lenses.size(), fanTasks = fans.fields.size() * colours;
  ParallelFor(fanTasks + (fans.longitudinal ? colours : 0), std::max(1u, threads), [&](std::size_t i) {
    if (i < fanTasks) {
      // With 3 fields and 2 wavelengths fanTasks is 6: task 5 is field 2 at wavelength 1, and
      // tasks 6 and 7 are the axial curves of wavelengths 0 and 1.
      FieldFans& f = fans.fields[i / colours];
      f.wavelengths[i % colours] = FansAt(setup, setup.lenses[i % colours], f.field, pupils, imagePlane);
    } else {
      const RealLens& lens = setup.lenses[i - fanTasks];
      (*fans.longitudinal)[i - fanTasks] = LongitudinalAt(setup, lens, pupils, *setup.paraxialImage);
    }
  });
  return fans;
}

EdgeAberrations EdgeAberrationsOf(const RealRaySetup& s) {
  EdgeAberrations e;
  if (!s.paraxialImage) return e;
  const RealLens& lens = s.lenses.at(s.primary);
  const double plane = *s.paraxialImage;
  long failed = 0, vignetted = 0;
  const auto height = [&](const Field& field, double py) -> std::optional<double> {
    const Landing l = Land(lens, PupilRay(lens, s.aim, field, 0, py), plane, failed, vignetted);
    if (!l.point) return std::nullopt;
    return l.point->y;
  };
  const Field axis{s.fullField ? s.fullField->kind : FieldKind::Angle, 0};
  const std::optional<double> marginal = height(axis, 1), axial = height(axis, 0);
  if (marginal && axial) e.spherical = *marginal - *axial;
  if (!s.fullField) return e;
  const std::optional<double> chief = height(*s.fullField, 0);
  const std::optional<double> upper = height(*s.fullField, 1), lower = height(*s.fullField, -1);
  // Averaging the rims cancels whatever is odd in py, such as spherical aberration: heights of 12
  // and 8 with the chief ray at 9 give a coma of 1.
  if (chief && upper && lower) e.tangentialComa = (*upper + *lower) / 2 - *chief;
  // Needs the chief ray alone, so distortion survives a lost rim ray.
  if (chief && s.primaryRays.imageHeight) e.distortion = *chief - *s.primaryRays.imageHeight;
  return e;
}

} // namespace vitraro
