// The exact trace of real rays through the lens: spherical, flat and conic
// surfaces, each ray intersected with the surface itself and refracted by
// Snell's law in vector form, in double precision and in one order of
// evaluation, so that a figure is the same on every machine and for any
// number of threads.
//
// The frame: z along the axis in the direction of the light, y in the
// meridional plane (fields lie along +y), x sagittal; a ray is a point and
// its direction cosines (L, M, N), L² + M² + N² = 1. Each surface has its
// own frame at its vertex, z measured from the vertex; the sag of a surface
// of curvature c = 1/R and conic constant k at the height r is
//
//   z = c r² / (1 + √(1 − (1 + k) c² r²)),
//
// a sphere for k = 0, a paraboloid for k = −1, a hyperboloid below, an
// ellipsoid above. A ray that does not meet a surface, or that meets it
// beyond the height where its sag is real, misses it; a ray whose
// refraction would need a sine above 1 is totally reflected there; a ray
// that meets a surface outside its semi-diameter is vignetted there. Each
// stops at that surface and is counted, never an error of the figure.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/design.h"
#include "optics/paraxial_rays.h"

namespace vitraro {

// One refracting surface as the exact trace meets it, at one wavelength.
struct RealSurface {
  long surface = 0;        // the design's surface number (the first of a cemented pair)
  double curvature = 0;    // 1 / radius; 0 for a flat surface
  double conic = 0;        // k; 0 for a sphere
  double indexBefore = 1;  // n
  double indexAfter = 1;   // n'
  double distanceAfter = 0; // from this vertex to the next along the axis (0 after the last)
  std::optional<double> semiDiameter; // absent: the surface is as large as its sag allows
};

// The lens at one wavelength, its surfaces in the order the light meets
// them. Two surfaces 0 apart whose radii and conics are equal are one
// cemented interface, from the glass before to the glass after (no layer of
// the space's medium between them); between surfaces of unequal radius the
// space's medium fills the gap off the axis, as the design says.
struct RealLens {
  Single wavelengthNumber = 1;
  double wavelengthMetres = 0;
  std::vector<RealSurface> surfaces;
  double TotalTrack() const; // first vertex to the last
};

// The conic constant and semi-diameter of each of the design's surfaces, in
// order from surface 1; a design file holds neither (empty: every surface a
// sphere of no given semi-diameter).
struct SurfaceShapes {
  std::vector<double> conic;
  std::vector<std::optional<double>> semiDiameter;
};

// The lens at wavelength `wavelengthNumber` from the design's first samples
// (its surface values as radii, kFlatRadius and beyond as flat) and the
// shapes given.
RealLens RealLensOf(const Design& d, Single wavelengthNumber, const SurfaceShapes& shapes = {});

// A ray: a point and its direction cosines.
struct RealRay {
  double x = 0, y = 0, z = 0;
  double L = 0, M = 0, N = 1;
};

enum class RayFate { Imaged, Missed, TotallyReflected, Vignetted };

// A ray at one surface: the point where it meets it (in the surface's frame)
// and its direction after the refraction there, and the angle of incidence
// to the surface normal in degrees.
struct RayAtRealSurface {
  long surface = 0;
  double x = 0, y = 0, z = 0;
  double L = 0, M = 0, N = 1;
  double incidenceDegrees = 0;
};

struct RealTrace {
  RayFate fate = RayFate::Imaged;
  long stoppedAt = 0; // the design's surface number where it stopped, 0 when imaged
  // After the last surface (when imaged): the point in the last vertex's
  // frame and the direction.
  RealRay out;
  std::vector<RayAtRealSurface> path; // with keepPath, every surface met
};

// The ray given in the first vertex's frame (a point anywhere on its line
// in front of the first surface or not: the trace intersects the line with
// each surface) traced through every surface.
RealTrace TraceRealRay(const RealLens& lens, const RealRay& start, bool keepPath = false);

// What became of a ray traced among many: its fate, the surface where it
// stopped (0 when imaged) and, when imaged, the ray after the last surface.
struct RealRayEnd {
  RayFate fate = RayFate::Imaged;
  long stoppedAt = 0;
  RealRay out;
};

// Many rays through the lens, each exactly as TraceRealRay traces it (the
// same arithmetic in the same order, so the same digits), several at a time
// so that the work of one ray overlaps another's. ends holds one per start.
void TraceRealRays(const RealLens& lens, std::span<const RealRay> starts, std::span<RealRayEnd> ends);

// Where the ray after the last surface meets the plane `distance` behind the
// last vertex (x, y); none for a ray parallel to the plane.
struct PlanePoint {
  double x = 0, y = 0;
};
std::optional<PlanePoint> PointOnPlane(const RealRay& out, double distance);

// How rays are aimed: at the paraxial entrance pupil of the primary
// wavelength. A ray of normalised pupil point (px, py) in the unit disc
// passes the plane of the entrance pupil at (px R, py R); for an object at
// infinity its direction is (0, sin θ, cos θ) at the field angle θ; for a
// finite object it leaves the object point (0, h) (the field height, or the
// height the field angle gives at the object's distance). The chief ray
// (0, 0) passes the pupil's centre.
struct RayAim {
  double entrancePupilDistance = 0; // from the first vertex
  double entrancePupilRadius = 0;
  std::optional<double> objectDistance; // from the first vertex, negative in front; absent: infinity
};

// The aim of the primary wavelength's paraxial rays.
RayAim AimOf(const ParaxialRays& primary);

// The ray of pupil point (px, py) at the field given (an angle in degrees
// or an object height in metres), in the first vertex's frame, started on a
// plane in front of every surface of the lens.
RealRay PupilRay(const RealLens& lens, const RayAim& aim, const Field& field, double px, double py);

} // namespace vitraro
