// The working arrays of the evaluations of one design: the values in force
// (the index of every medium at the wavelength evaluated, the value of every
// surface and distance) and the matrices formed from them. The design is only
// read; a workspace is made once for its counts and used for every
// evaluation after.
#pragma once

#include "model/design.h"

namespace vitraro {

struct Workspace {
  Workspace() = default;
  // Made for the design's counts (CreateWorkspace).
  explicit Workspace(const Design& d);

  Table<Double, 1> CurrentIndex;     // medium slots
  Table<Double, 1> CurrentCurvature; // surface slots
  Table<Double, 1> CurrentDistance;  // distance slots
  Table<Double, 3> ElementMatrix;    // matrix positions, 2x2
  Table<Double, 3> ProductMatrix;    // matrix positions, 2x2
};

// Creates every array for the design's counts, all zero, in the fixed order
// that follows the design's own tables at start-up: the element and product
// matrices, then the index, surface and distance values. The first that
// cannot be created is "Subscript out of range".
void CreateWorkspace(Workspace& w, const Design& d);

// A first distance sample of exactly 0 is run as 1e-6 taken in single
// precision.
inline constexpr Single kSmallestDistance = 1e-6f;

// How a distance of exactly 0 is taken. The focal-distance run (entry 6,
// sweep, the results file and what reads it back) takes a first sample of 0
// as kSmallestDistance; the first-order data, the pictures and the paraxial
// traces take it as contact: the two surfaces touch (a cemented interface, an
// element of no thickness) and no gap lies between them.
enum class ZeroDistance { AsTheRun, Contact };

// The value taken for a distance whose first sample is the one given.
inline Double FirstDistance(Double sample, ZeroDistance rule = ZeroDistance::AsTheRun) {
  return sample == 0 && rule == ZeroDistance::AsTheRun ? Double{kSmallestDistance} : sample;
}

// The values an evaluation starts from: sample 0 of every surface and
// distance into CurrentCurvature and CurrentDistance, a distance sample of 0
// taken by the rule (by default as the run takes it, kSmallestDistance).
void TakeFirstSamples(const Design& d, Workspace& w, ZeroDistance rule = ZeroDistance::AsTheRun);

// The index of every medium at the wavelength of that number (1, 2 or 3)
// into CurrentIndex, unchecked.
void TakeIndices(const Design& d, Workspace& w, Single wavelengthNumber);

} // namespace vitraro
