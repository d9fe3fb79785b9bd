// The paraxial marginal and chief rays of a lens system with its aperture
// stop, at one wavelength: the stop and its images (the entrance and exit
// pupils), the aperture and the field they admit, and the two rays at every
// surface, as the third-order sums and the listings read them.
//
// The rays are traced with the system's own element matrices
// (optics/system.h): a ray is (reduced angle a, height y), the refraction at
// a surface of power P = (n' - n) / value adds y P to a, and a distance t in
// a medium of index n takes t / n times a from the height. So the reduced
// angle is minus the index times the usual slope u = dy/dz:
//
//   a = -n u,   u = -a / n,
//
// and a > 0 at y > 0 is a ray running towards the axis. In the usual form
// the refraction is n'u' = nu - y P and the transfer y' = y + t u'. Every
// other quantity here (pupils, apertures, field angles) is in the usual
// form: lengths physical and positive in the direction of the light from
// the vertex named, angles as slopes u (the paraxial angle).
//
// The marginal ray leaves the axial object point (or, from an object at
// infinity, enters parallel to the axis) and passes the upper edge of the
// entrance pupil; the chief ray leaves the edge of the field and passes the
// centre of the stop. A positive field angle is a chief ray rising at slope
// tan(angle) in object space; a positive field height is an object point
// above the axis. The Lagrange invariant, as the listings give it, is
//
//   n (ū y - u ȳ) = a ȳ - ā y = -H
//
// (bars for the chief ray), the same at every plane: the negative of the H
// of the third-order sums (optics/seidel.h), whose sign they rely on. The
// numerical aperture of a ray of slope u in a medium of index n is
// n sin(arctan |u|).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/design.h"
#include "model/input_ray.h"
#include "model/user_error.h"
#include "optics/first_order.h"
#include "optics/workspace.h"

namespace vitraro {

// Where the aperture stop lies: the plane `offset` metres behind the vertex
// of surface `surface` (physical, in the medium after the surface); a
// negative offset lies in front of the surface, in the medium before it.
struct StopPlace {
  long surface = 1;
  Double offset = 0;
};

// What sets the aperture: the entrance pupil's diameter (metres), the
// f-number at infinity (|EFL| / entrance pupil diameter), the object-side
// numerical aperture n sin(arctan |u|) of the marginal ray of paraxial slope
// u (a finite object only), or the stop's own diameter (metres).
enum class ApertureKind { EntrancePupilDiameter, FNumber, ObjectNumericalAperture, StopDiameter };
struct Aperture {
  ApertureKind kind = ApertureKind::EntrancePupilDiameter;
  Double value = 0;
};

// What sets the field: the chief ray's angle to the axis in object space
// (degrees), or the object's height (metres, a finite object only).
enum class FieldKind { Angle, ObjectHeight };
struct Field {
  FieldKind kind = FieldKind::Angle;
  Double value = 0;
};

struct ApertureSetup {
  StopPlace stop;
  Aperture aperture;
  std::optional<Field> field;
  // From the first vertex to the object, physical, negative for an object in
  // front of the lens; absent for an object at infinity.
  std::optional<Double> objectDistance;
};

// A ray at one surface: its height at the vertex plane and its reduced angle
// before and after the refraction there.
struct RayAtSurface {
  Double height = 0, angleBefore = 0, angleAfter = 0;
};

// One surface as the traces meet it.
struct SurfaceRays {
  long surface = 0;
  Double value = 0;         // the surface value, which acts as the radius
  Double power = 0;         // (n' - n) / value, as the system matrix holds it
  Double indexBefore = 0;   // n
  Double indexAfter = 0;    // n'
  Double distanceAfter = 0; // to the next vertex (0 after the last surface)
  RayAtSurface marginal, chief;
};

// A pupil: where it lies (from the first vertex for the entrance pupil, from
// the last for the exit pupil) and its diameter; both absent for a pupil at
// infinity (a telecentric side).
struct Pupil {
  std::optional<Double> distance, diameter;
};

struct ParaxialRays {
  Double wavelengthMetres = 0;
  StopPlace stop;
  Double stopDiameter = 0;
  Double objectIndex = 0, imageIndex = 0;
  FirstOrder firstOrder; // a distance of 0 as contact
  Pupil entrancePupil, exitPupil;
  // Each absent where it does not exist: the f-numbers of an afocal system
  // or an image at infinity, the object-side numerical aperture and the
  // magnification of an object at infinity, the image's distance and height
  // when the image lies at infinity, the image height and the Lagrange
  // invariant without a field.
  // The numerical apertures are n sin(arctan |u|) of the marginal ray's
  // paraxial slope u, the slopes |u| themselves beside them; the working
  // f-number is 1 / (2 image-side NA).
  std::optional<Double> fNumber, workingFNumber;
  std::optional<Double> objectNumericalAperture, imageNumericalAperture;
  std::optional<Double> objectSlope, imageSlope;
  std::optional<Double> magnification;
  std::optional<Double> objectDistance, imageDistance; // from the first / last vertex
  std::optional<Double> objectHeight, imageHeight;
  std::optional<Double> lagrangeInvariant;
  bool chief = false; // the chief ray is traced (a field was given)
  // The rays at the first vertex before its refraction, at the stop plane,
  // and after the last surface.
  Ray marginalIn, chiefIn, marginalAtStop, chiefAtStop, marginalOut, chiefOut;
  std::vector<SurfaceRays> surfaces;
};

// The stop, pupils and rays of the design's values in force in w (taken
// beforehand, TakeFirstSamples with the rule wanted) at the wavelength of
// that number (1, 2 or 3), whose
// indices are taken here and whose system matrix is formed here. A stop or
// an aperture the system cannot have (a pupil at infinity where the aperture
// needs it, an object in the plane of the entrance pupil, an f-number of an
// afocal system, a numerical aperture of at least the object's index) is
// a UserError of kind Aperture, what is wrong in the user's words; a zero
// surface value or index the run-time error of the system matrix.
ParaxialRays TraceParaxialRays(const Design& d, Workspace& w, Single wavelengthNumber, const ApertureSetup& setup);

// The aperture held the same at every wavelength: an f-number is the
// entrance pupil diameter |EFL| / N at the wavelength of `reference`, the
// others are kept as given. An afocal reference has no f-number (a
// UserError of kind Aperture).
Aperture ApertureAtEveryWavelength(const Aperture& aperture, const FirstOrder& reference);

} // namespace vitraro
