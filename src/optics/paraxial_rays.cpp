#include "optics/paraxial_rays.h"

#include <cmath>
#include <numbers>

#include "model/counting.h"
#include "model/slots.h"
#include "optics/evaluation.h"

namespace vitraro {

namespace {

// A ray in extended precision with, beside each component, the sum of the
// magnitudes of the terms that made it: a component no larger than a
// rounding of those terms is taken as 0 (an afocal output, a telecentric
// pupil), as the power of an afocal system is.
struct TracedRay {
  Extended a = 0, y = 0;
  Extended aSize = 0, ySize = 0;
};

TracedRay Start(Extended a, Extended y) { return {a, y, std::fabs(a), std::fabs(y)}; }

bool IsZero(Extended x, Extended size) { return x == 0 || std::fabs(x) <= kAfocalTolerance * size; }

// The chain of one wavelength as the element matrices hold it: the power of
// each surface and the reduced distance -t / n across each distance.
struct Chain {
  long surfaces = 0;
  std::vector<Extended> power, reduced; // surfaces 1..S, distances 1..S-1
  std::vector<Double> index;            // media 0..S
};

Chain ChainOf(const Workspace& w, long surfaces) {
  Chain c;
  c.surfaces = surfaces;
  c.power.assign(surfaces + 1, 0);
  c.reduced.assign(surfaces + 1, 0);
  for (long s = 1; s <= surfaces; ++s) c.power[s] = w.ElementMatrix(RefractionAt(s), 1, 2);
  for (long x = 1; x < surfaces; ++x) c.reduced[x] = w.ElementMatrix(TranslationAcross(x), 2, 1);
  for (long m = 0; m <= surfaces; ++m) c.index.push_back(w.CurrentIndex(m));
  return c;
}

void Refract(TracedRay& r, Extended power) {
  r.a += r.y * power;
  r.aSize += r.ySize * std::fabs(power);
}

void Transfer(TracedRay& r, Extended reduced) {
  r.y += reduced * r.a;
  r.ySize += std::fabs(reduced) * r.aSize;
}

// The ray at the stop plane, from the ray at the first vertex before its
// refraction.
TracedRay AtStop(const Chain& c, const StopPlace& stop, TracedRay r) {
  for (long s = 1; s <= stop.surface; ++s) {
    if (s == stop.surface && stop.offset < 0) break;
    Refract(r, c.power[s]);
    if (s < stop.surface) Transfer(r, c.reduced[s]);
  }
  const Double n = c.index[stop.offset < 0 ? stop.surface - 1 : stop.surface];
  Transfer(r, -Extended(stop.offset) / n);
  return r;
}

// The ray through every surface, each surface's height and angles recorded
// with `record`; returns the ray after the last surface.
template <typename Record>
TracedRay Through(const Chain& c, TracedRay r, Record record) {
  for (long s = 1; s <= c.surfaces; ++s) {
    RayAtSurface at;
    at.height = StoreDouble(r.y);
    at.angleBefore = StoreDouble(r.a);
    Refract(r, c.power[s]);
    at.angleAfter = StoreDouble(r.a);
    record(s, at);
    if (s < c.surfaces) Transfer(r, c.reduced[s]);
  }
  return r;
}
TracedRay Through(const Chain& c, TracedRay r) {
  return Through(c, r, [](long, const RayAtSurface&) {});
}

Ray Stored(const TracedRay& r) { return {StoreDouble(r.a), StoreDouble(r.y)}; }

// What the stop and the system give every ray: the stop height of the ray
// (a, y) at the first vertex is A a + B y; K = n A + B z for an object at
// z.
struct StopMap {
  Extended A = 0, B = 0, ASize = 0, BSize = 0;
  bool telecentricObject = false; // the entrance pupil lies at infinity
};

StopMap MapToStop(const Chain& c, const StopPlace& stop) {
  const TracedRay ra = AtStop(c, stop, Start(1, 0)), ry = AtStop(c, stop, Start(0, 1));
  StopMap m{ra.y, ry.y, ra.ySize, ry.ySize};
  m.telecentricObject = IsZero(m.B, m.BSize);
  return m;
}

void CheckStop(const Workspace& w, const StopPlace& stop, long surfaces) {
  if (stop.surface < 1 || stop.surface > surfaces)
    throw UserError(UserErrorKind::Aperture, "the design has no surface " + std::to_string(stop.surface));
  if (stop.offset > 0 && stop.surface < surfaces && stop.offset > w.CurrentDistance(stop.surface))
    throw UserError(UserErrorKind::Aperture, "the stop lies beyond the next vertex");
  if (stop.offset < 0 && stop.surface > 1 && -stop.offset > w.CurrentDistance(stop.surface - 1))
    throw UserError(UserErrorKind::Aperture, "the stop lies in front of the vertex before");
}

// The pupils of the stop: the entrance pupil from the stop map, the exit
// pupil from a ray through the centre of the stop, (B, -A) at the first
// vertex, whose angle at the stop is the map's determinant, 1.
void FindPupils(ParaxialRays& p, const Chain& c, const StopMap& m, Extended stopRadius) {
  if (!m.telecentricObject) {
    p.entrancePupil.distance = StoreDouble(-p.objectIndex * m.A / m.B);
    p.entrancePupil.diameter = StoreDouble(2 * stopRadius / std::fabs(m.B));
  }
  const TracedRay centre = Start(m.B, -m.A);
  const Extended stopAngle = AtStop(c, p.stop, centre).a;
  const TracedRay out = Through(c, centre);
  if (!IsZero(out.a, out.aSize)) {
    p.exitPupil.distance = StoreDouble(p.imageIndex * out.y / out.a);
    p.exitPupil.diameter = StoreDouble(2 * stopRadius * std::fabs(stopAngle / out.a));
  }
}

// The stop's radius that the aperture asks for.
Extended StopRadius(const ApertureSetup& setup, const FirstOrder& f, const StopMap& m, Double n0) {
  const Aperture& a = setup.aperture;
  Extended pupilDiameter = a.value;
  switch (a.kind) {
  case ApertureKind::StopDiameter:
    return Extended(a.value) / 2;
  case ApertureKind::ObjectNumericalAperture: {
    if (!setup.objectDistance)
      throw UserError(UserErrorKind::Aperture, "a numerical aperture needs an object at a finite distance");
    if (!(a.value < n0))
      throw UserError(UserErrorKind::Aperture, "a numerical aperture of at least the object's index");
    // NA = n sin(arctan u): the marginal ray's slope u = s / sqrt(1 - s^2)
    // for s = NA / n.
    const Extended k = n0 * m.A + m.B * Extended(*setup.objectDistance);
    const Extended sine = Extended(a.value) / n0;
    return std::fabs(sine / std::sqrt(1 - sine * sine) * k);
  }
  case ApertureKind::FNumber:
    if (f.Afocal()) throw UserError(UserErrorKind::Aperture, "an afocal system has no f-number");
    pupilDiameter = std::fabs(Extended(*f.efl)) / a.value;
    [[fallthrough]];
  case ApertureKind::EntrancePupilDiameter:
    if (m.telecentricObject)
      throw UserError(UserErrorKind::Aperture,
                      "the entrance pupil lies at infinity: give the aperture as the stop's diameter");
    return std::fabs(m.B) * pupilDiameter / 2;
  }
  return 0;
}

// The marginal ray at the first vertex: parallel to the axis at the height
// of the pupil's edge from an object at infinity, else from the axial object
// point to the upper edge of the entrance pupil (of the stop, with the
// entrance pupil at infinity).
TracedRay MarginalIn(const ApertureSetup& setup, const StopMap& m, Extended stopRadius, Double n0) {
  if (!setup.objectDistance) {
    if (m.telecentricObject)
      throw UserError(UserErrorKind::Aperture, "the entrance pupil lies at infinity: an object at infinity "
                                               "sends no light through it");
    return Start(0, stopRadius / std::fabs(m.B));
  }
  const Extended z = *setup.objectDistance;
  const Extended k = n0 * m.A + m.B * z;
  if (IsZero(k, n0 * m.ASize + m.BSize * std::fabs(z)))
    throw UserError(UserErrorKind::Aperture, "the object lies in the plane of the entrance pupil");
  const Extended side = m.telecentricObject || m.B > 0 ? 1 : -1;
  const Extended u = -side * stopRadius / k;
  return Start(-n0 * u, -u * z);
}

// The chief ray at the first vertex: through the centre of the stop, at the
// field angle or from the top of the object.
TracedRay ChiefIn(const ApertureSetup& setup, const StopMap& m, Double n0, ParaxialRays& p) {
  const Field& field = *setup.field;
  if (field.kind == FieldKind::Angle) {
    if (m.telecentricObject)
      throw UserError(UserErrorKind::Aperture,
                      "the entrance pupil lies at infinity: give the field as the object's height");
    const Extended slope = std::tan(Extended(field.value) * std::numbers::pi_v<Extended> / 180);
    const Extended a = -n0 * slope, y = -m.A * a / m.B;
    if (setup.objectDistance) p.objectHeight = StoreDouble(y + slope * *setup.objectDistance);
    return Start(a, y);
  }
  if (!setup.objectDistance)
    throw UserError(UserErrorKind::Aperture, "an object height needs an object at a finite distance");
  const Extended z = *setup.objectDistance, h = field.value;
  const Extended slope = m.B * h / (n0 * m.A + m.B * z);
  p.objectHeight = field.value;
  return Start(-n0 * slope, h - slope * z);
}

// The numerical aperture n sin(arctan u) of a ray of reduced angle a = -n u
// in the medium of index n: |a| / sqrt(1 + (a / n)^2).
Double NumericalAperture(Extended a, Extended n) {
  const Extended slope = a / n;
  return StoreDouble(std::fabs(a) / std::sqrt(1 + slope * slope));
}

// The quantities at the image, from the two rays after the last surface.
void AtImage(ParaxialRays& p, const ApertureSetup& setup, Extended marginalInAngle, const TracedRay& m,
             const TracedRay& c) {
  const Extended n2 = p.imageIndex;
  if (setup.objectDistance) {
    p.objectDistance = *setup.objectDistance;
    p.objectSlope = StoreDouble(std::fabs(Extended(p.marginalIn.angle) / p.objectIndex));
    p.objectNumericalAperture = NumericalAperture(marginalInAngle, p.objectIndex);
  }
  if (!p.firstOrder.Afocal() && p.entrancePupil.diameter)
    p.fNumber = StoreDouble(std::fabs(Extended(*p.firstOrder.efl)) / *p.entrancePupil.diameter);
  if (IsZero(m.a, m.aSize)) return; // the image lies at infinity
  const Extended distance = n2 * m.y / m.a;
  p.imageDistance = StoreDouble(distance);
  p.imageSlope = StoreDouble(std::fabs(m.a / n2));
  p.imageNumericalAperture = NumericalAperture(m.a, n2);
  p.workingFNumber = StoreDouble(1 / (2 * Extended(*p.imageNumericalAperture)));
  if (setup.objectDistance) p.magnification = StoreDouble(Extended(p.marginalIn.angle) / m.a);
  if (p.chief) p.imageHeight = StoreDouble(c.y - distance / n2 * c.a);
}

} // namespace

Aperture ApertureAtEveryWavelength(const Aperture& aperture, const FirstOrder& reference) {
  if (aperture.kind != ApertureKind::FNumber) return aperture;
  if (reference.Afocal()) throw UserError(UserErrorKind::Aperture, "an afocal system has no f-number");
  return {ApertureKind::EntrancePupilDiameter, StoreDouble(std::fabs(Extended(*reference.efl)) / aperture.value)};
}

ParaxialRays TraceParaxialRays(const Design& d, Workspace& w, Single wavelengthNumber, const ApertureSetup& setup) {
  const AtWavelength at = EvaluateAtWavelength(d, w, wavelengthNumber, Ray{});
  const long surfaces = SubscriptOf(d.SurfaceCount);
  CheckStop(w, setup.stop, surfaces);
  const Chain c = ChainOf(w, surfaces);
  ParaxialRays p;
  p.wavelengthMetres = at.wavelengthMetres;
  p.stop = setup.stop;
  p.objectIndex = c.index.front();
  p.imageIndex = c.index.back();
  p.firstOrder = at.firstOrder;

  const StopMap m = MapToStop(c, setup.stop);
  const Extended stopRadius = StopRadius(setup, p.firstOrder, m, p.objectIndex);
  p.stopDiameter = StoreDouble(2 * stopRadius);
  FindPupils(p, c, m, stopRadius);

  const TracedRay marginal = MarginalIn(setup, m, stopRadius, p.objectIndex);
  TracedRay chief;
  p.chief = setup.field.has_value();
  if (p.chief) chief = ChiefIn(setup, m, p.objectIndex, p);
  p.marginalIn = Stored(marginal);
  p.chiefIn = Stored(chief);
  p.marginalAtStop = Stored(AtStop(c, setup.stop, marginal));
  p.chiefAtStop = Stored(AtStop(c, setup.stop, chief));
  // The chief ray crosses the axis at the centre of the stop by its
  // definition; the trace leaves a rounding of some 1e-19 there.
  if (p.chief) p.chiefAtStop.height = 0;

  for (long s = 1; s <= surfaces; ++s) {
    SurfaceRays r;
    r.surface = s;
    r.value = w.CurrentCurvature(s);
    r.power = StoreDouble(c.power[s]);
    r.indexBefore = c.index[s - 1];
    r.indexAfter = c.index[s];
    r.distanceAfter = s < surfaces ? w.CurrentDistance(s) : 0;
    p.surfaces.push_back(r);
  }
  const TracedRay marginalOut = Through(c, marginal,
                                        [&p](long s, const RayAtSurface& r) { p.surfaces[s - 1].marginal = r; });
  const TracedRay chiefOut = Through(c, chief, [&p](long s, const RayAtSurface& r) { p.surfaces[s - 1].chief = r; });
  if (p.chief && setup.stop.offset == 0) p.surfaces[setup.stop.surface - 1].chief.height = 0;
  p.marginalOut = Stored(marginalOut);
  p.chiefOut = Stored(chiefOut);
  AtImage(p, setup, marginal.a, marginalOut, chiefOut);
  if (p.chief) p.lagrangeInvariant = StoreDouble(marginal.a * chief.y - chief.a * marginal.y);
  return p;
}

} // namespace vitraro
