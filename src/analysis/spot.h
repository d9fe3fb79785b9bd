// The spot diagram: where the rays of a pattern over the entrance pupil
// meet the image plane, at each field and wavelength, and the figures of
// the spot they make there (its centroid, its RMS and largest radii), from
// the exact trace of every ray (optics/real_rays.h).
//
// A ray that misses a surface or is totally reflected is counted as failed,
// one outside a semi-diameter as vignetted; both are left out of the
// figures, never refusing the spot. The rays are traced by as many threads
// as asked, each ray's point kept in its place in the pattern and every sum
// formed over the points in the pattern's order, so that every figure is
// the same for any number of threads.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/real_setup.h"
#include "optics/real_rays.h"

namespace vitraro {

// A point of the entrance pupil in normalised coordinates, in the unit disc.
struct PupilPoint {
  double px = 0, py = 0;
};

// The hexapolar pattern of `rings` rings: the centre, then for k = 1 ..
// rings, 6k points at radius k / rings and azimuths 2 pi j / (6k), j = 0 ..
// 6k - 1, px = r sin(phi), py = r cos(phi). 1 + 3 rings (rings + 1) points.
std::vector<PupilPoint> HexapolarPattern(int rings);

// The square grid of n by n points spaced 2 / n across the square that
// holds the disc, each at the centre of its cell (px, py = -1 + (2i + 1) / n),
// those whose distance from the centre is above 1 left out. For an odd n
// the centre is a point of the grid.
std::vector<PupilPoint> GridPattern(int n);

enum class FocusKind { Paraxial, Distance, Best };

// The image plane of a spot, from the last vertex.
struct ImagePlane {
  double distance = 0;
  FocusKind focus = FocusKind::Paraxial;
};

// The figures of one wavelength's rays at one field; lengths on the image
// plane, the centroid from the primary wavelength's chief ray. Without an
// imaged ray the centroid and the radii are absent.
struct WavelengthSpot {
  double wavelengthMetres = 0;
  long rays = 0, vignetted = 0, failed = 0; // traced, stopped by a semi-diameter, missed or reflected
  std::optional<PlanePoint> centroid;
  std::optional<double> rmsRadius, rmsRadiusChief, geoRadius;
  // Every imaged ray's point from the chief ray (or the axis), in the
  // pattern's order.
  std::vector<PlanePoint> points;
};

struct FieldSpot {
  Field field;
  // The primary wavelength's chief ray on the image plane; absent where it
  // does not reach it (why in chiefFate and chiefStoppedAt), the points and
  // centroids then from the axis and no RMS about the chief ray.
  std::optional<PlanePoint> chiefRay;
  RayFate chiefFate = RayFate::Imaged;
  long chiefStoppedAt = 0;
  std::vector<WavelengthSpot> wavelengths; // the setup's, in order
  // Each wavelength with an imaged ray weighted equally (each of its rays
  // 1 / its number of imaged rays); absent when no ray is imaged.
  std::optional<double> polychromaticRms;
  std::optional<PlanePoint> polychromaticCentroid; // from the chief ray
};

struct Spot {
  ImagePlane plane;
  std::vector<FieldSpot> fields;
};

// How the image plane is chosen: the primary's paraxial image, a distance
// from the last vertex, or the plane of least polychromatic RMS of the
// on-axis field's rays of the pattern.
struct FocusRequest {
  FocusKind kind = FocusKind::Paraxial;
  double distance = 0; // of FocusKind::Distance
};

// The spot of each field given, through the pupil pattern, on the plane
// asked for, traced by `threads` threads (at least 1). Refused, as a
// UserError of kind Command: the paraxial focus of a lens whose image is at
// infinity, a best focus where the on-axis rays are all parallel to the axis
// or none is imaged.
Spot SpotOf(const RealRaySetup& setup, const std::vector<Field>& fields, const std::vector<PupilPoint>& pupil,
            const FocusRequest& focus, unsigned threads = 1);

// The distance from the last vertex of the plane where the polychromatic
// RMS of the rays is least, each given by its point and direction after the
// last surface and its wavelength's weight: the RMS squared is a quadratic
// in the plane's distance, and this is its minimum. Absent when every ray
// is parallel to every other (no plane is better than another).
struct WeightedRay {
  RealRay out;
  double weight = 0;
};
std::optional<double> LeastRmsPlane(const std::vector<WeightedRay>& rays);

// The Airy disc's radius, 1.22 lambda N, at the primary wavelength with its
// working f-number; absent where the lens has none (an image at infinity).
std::optional<double> AiryRadius(const RealRaySetup& setup);

} // namespace vitraro
