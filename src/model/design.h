// The one design model of a run: what a design file holds (the counts of the
// lens system, the value tables of its surfaces and distances, the refractive
// indices, the wavelengths) and the input ray. An evaluation only reads it;
// its working arrays and results are its own (optics/workspace.h). The tables
// are indexed by the slot numbering of model/slots.h.
#pragma once

#include "model/counting.h"
#include "model/kinds.h"
#include "model/tables.h"

namespace vitraro {

inline constexpr int kLastSample = 100; // samples 0..100

// The index of air, a single-precision constant: the default input and
// output medium, and the first medium preset.
inline constexpr Single kAirIndex = 1.0003f;
// The other two medium presets, single-precision constants as well: a stored
// index holds the SINGLE value widened (water 1.333333373069763), not the
// decimal.
inline constexpr Single kVacuumIndex = 1.0f;
inline constexpr Single kWaterIndex = 1.3333334f;

struct Design {
  // Counts, all SINGLE.
  Single ElementCount = 0;
  Single SurfaceCount = 0;
  Single DistanceCount = 0;
  Single MediumCount = 0;
  Single MatrixCount = 0;
  Single WavelengthCount = 0;
  // The variation option chosen (0 to 3). It decides how the focal-distance
  // run sweeps; it is not a count of the parameters whose sample count is
  // above 1, which is all that makes a parameter varied.
  Single VariedCount = 0;

  // Surfaces and distances: samples 0..100 per slot, the step of the last
  // range entered, and the number of meaningful samples (1, 11 or 101).
  // The value of a surface is called its curvature, but it enters the
  // refraction as a divisor: it acts as the surface's signed radius of
  // curvature, and its reciprocal is the curvature proper (the third-order
  // sums' reciprocal radius).
  Table<Double, 2> CurvatureSamples;
  Table<Double, 2> DistanceSamples;
  Table<Single, 1> CurvatureStep;
  Table<Single, 1> DistanceStep;
  Table<Integer, 1> CurvatureSampleCount;
  Table<Integer, 1> DistanceSampleCount;

  // Indices by medium slot and wavelength; wavelengths in metres, 0..3.
  Table<Double, 2> RefractiveIndex;
  Table<Double, 1> Wavelength;

  Double InputRayAngle = 0;
  Double InputRayHeight = 0;

  Design() { Wavelength.Create(3); }
};

// From ElementCount: SurfaceCount 2N, DistanceCount 2N-1, MediumCount 2N+1,
// MatrixCount 4N-1, each formed in extended precision and stored as SINGLE.
void DeriveCounts(Design& d);

// Creates the sample tables of the surfaces and distances from the counts,
// all zero, in the fixed order; the first that cannot be created is
// "Subscript out of range". The working arrays of the evaluation follow them
// at start-up (CreateWorkspace), then the index table.
void AllocateTables(Design& d);

// Sample count 1 (held constant) for every surface slot and distance slot
// from 1 up; slot 0 is left as it is.
void ResetSampleCounts(Design& d);

// Creates RefractiveIndex for medium slots 0..MediumCount and wavelengths
// 0..WavelengthCount, all zero.
void AllocateIndexTable(Design& d);

// The input and output media at the index of air, at every wavelength where
// the index is still 0.
void SetDefaultMedia(Design& d);

// The sizing sequence, in the order start-up runs it, once the counts are
// known (derived from a new design's element count, or read from a design
// file's header):
//   1. SizeSampleTables: the sample tables, and for a new design every sample
//      count 1;
//   2. (start-up makes the evaluations' working arrays here, CreateWorkspace,
//      and asks a new design's options and wavelengths);
//   3. SizeIndexTable: the index table for the wavelengths, and the default
//      media.
// The tables are created in their fixed order, so that on a design too large
// the first that cannot be created is the one that stops it.
enum class DesignSource { New, File };
void SizeSampleTables(Design& d, DesignSource source);
void SizeIndexTable(Design& d);

// The whole sequence for a design whose counts were read from a design
// file's header.
void SizeDesignFromCounts(Design& d);

// A new design of the given elements and wavelengths as start-up leaves it
// before anything is typed: counts derived, tables sized, every sample count
// 1, input and output media at the index of air, every other value 0.
void SizeNewDesign(Design& d, Single elements, Single wavelengths = 1);

} // namespace vitraro
