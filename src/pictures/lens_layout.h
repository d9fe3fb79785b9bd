// The cross-section of a design at sample 0, laid out as shapes in
// millimetres: z along the axis in the light's direction from the first
// vertex, y upwards. The design's lengths (surface values, thicknesses,
// spacings, ray heights) are in metres; the picture shows them in mm.
//
// A surface value acts as the signed radius of curvature: a positive value
// has its centre behind the vertex (the surface bulges towards the incoming
// light). A ray is traced with the system's own matrices: the evaluation
// gives the ray after every matrix position p (ProductMatrix(p) times the
// input ray), so the height at surface s is that of position 2s-1, and the
// reduced angle a in a medium of index n runs at the slope -a/n.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/design.h"
#include "model/input_ray.h"
#include "optics/paraxial_rays.h"
#include "pictures/geometry.h"

namespace vitraro {

// The room a semi-aperture leaves above the largest ray height there.
inline constexpr double kApertureMargin = 1.15;

struct SurfaceOutline {
  long slot = 0;
  double vertex = 0;       // z of the vertex, mm
  double radius = 0;       // signed, mm
  double semiAperture = 0; // mm, no more than |radius|
  bool clipped = false;    // the aperture wanted was larger than |radius|
  Polyline profile;        // from -semiAperture to +semiAperture
};

// The glass of one element between its two surfaces, a closed outline.
struct ElementOutline {
  long number = 0;
  double middle = 0; // z of the element's middle, where its number goes
  Polyline outline;
};

// An input or output medium that is not air, shaded up to its surface.
struct MediumShade {
  long slot = 0;
  Double index = 0;
  Polyline outline;
};

struct TracedRay {
  Double wavelengthMetres = 0;
  // Height at surface s (element s-1), metres: the ray after matrix
  // position 2s-1.
  std::vector<Double> heights;
  // In mm: where the ray enters the drawing, each surface in turn, and where
  // it crosses the axis behind the last surface (or leaves the drawing).
  Polyline path;
  bool crossesAxis = false;    // the path ends on the axis
  std::optional<double> focus; // z of the back focal point, when on the drawing
};

// One wavelength's marginal and chief rays as drawn, mm: from the object
// point (or, from an object at infinity or off the drawing, from the left
// edge) through every surface to the image plane, or out of the drawing
// where the image is not on it.
struct ApertureRays {
  Double wavelengthMetres = 0;
  Polyline upper, lower;       // the marginal ray through the upper and the lower edge of the pupil
  Polyline chief;              // empty without a field
  std::optional<double> focus; // z of the back focal point F', when on the drawing
  std::optional<double> image; // z of the image plane the rays end at, when on the drawing
};

// The aperture stop: two bars at its plane, from its edges outwards.
struct StopMark {
  double z = 0;      // mm
  double radius = 0; // the stop's semi-diameter, mm
  double outer = 0;  // where the bars end, mm from the axis
};

// A pupil of the first wavelength at its plane, with its semi-diameter.
struct PupilMark {
  std::string label; // "EP" or "XP"
  double z = 0, radius = 0;
};

// What the aperture drawing shows, for its title: the stop's place, the
// entrance pupil's diameter, the field and the object's distance.
struct ApertureSummary {
  StopPlace stop;
  std::optional<double> pupilDiameter; // mm
  std::optional<Field> field;
  std::optional<double> objectDistance; // mm from the first vertex
};

struct LensPicture {
  Frame frame; // mm; the axis is y = 0
  std::vector<SurfaceOutline> surfaces;
  std::vector<ElementOutline> elements;
  std::vector<MediumShade> media;
  std::vector<TracedRay> rays;
  double apertureTop = 0; // the largest semi-aperture, mm
  double scaleBar = 0;    // a round length, mm
  Ray ray;                // the input ray traced: reduced angle, height in metres
  std::vector<std::string> notes;
  // The drawing of the aperture (LayOutAperture), in place of the ray.
  std::optional<ApertureSummary> aperture;
  std::optional<StopMark> stop;
  std::vector<PupilMark> pupils;
  std::vector<ApertureRays> apertureRays;
};

// The design's sample 0, a distance of 0 as contact (the surfaces touch),
// drawn for every wavelength with the input ray given; without one, with a
// ray chosen here: parallel to the axis at a height that fills the drawing
// (no surface clipped, no element thinner at its edge than a quarter of its
// centre). The picture holds the ray traced; the design is only read. A zero
// surface value or glass index is the run-time error of the evaluation.
LensPicture LayOutLens(const Design& d, const Ray& input);
LensPicture LayOutLens(const Design& d);

// The lens with its aperture stop and the paraxial marginal and chief rays
// of every wavelength (TraceParaxialRays of the setup, a distance of 0 as
// contact, the aperture held at the others as the primary wavelength, rays
// [primary], sets it): the marginal ray through both edges of the pupil, the
// chief ray at the field, the stop at its plane, the primary wavelength's
// pupils and each wavelength's back focal point where they fall
// within reach of the lens (else a note says where they lie). The surfaces'
// semi-apertures hold both rays together, as a beam at the edge of the
// field fills them.
LensPicture LayOutAperture(const std::vector<ParaxialRays>& rays, const ApertureSetup& setup,
                           std::size_t primary = 0);

// The sag of a sphere of signed radius r at height y (|y| <= |r|), formed so
// that a very large radius gives an almost flat surface without loss.
double Sag(double y, double r);

} // namespace vitraro
