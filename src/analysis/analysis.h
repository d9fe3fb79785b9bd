// The analysis of a design: one request, one call, one record. A request
// names what is asked of the lens (the input ray, the stop, aperture, field
// and object, the primary wavelength, the colour pair of the third-order
// sums) and which parts are wanted; the call answers it with one record:
//
//   at every wavelength   the evaluation (system matrix, determinant,
//                         first-order data), the input ray traced as the
//                         focal-distance run traces it, and with an aperture
//                         the pupils, f-numbers, numerical apertures,
//                         conjugates and the paraxial marginal and chief rays
//   for the whole         the total track, the chromatic focal shift with its
//                         two wavelengths, and at the primary wavelength the
//                         third-order sums with their colour pair and
//                         dispersions and the Lagrange invariant
//
// The values are sample 0 of every surface and distance, a distance of 0 as
// contact (the first-order data, the pupils and the sums); the input ray's
// focal distance is the run's, a distance of 0 as kSmallestDistance. A solve
// asks with its trial values in force in a workspace instead (AnalyseInForce).
//
// An aperture or a field the lens cannot have at some wavelength is a
// UserError of kind Aperture naming that wavelength, "... (at wavelength
// N)"; an evaluation that overflows or divides by zero its RunTimeError. A
// solve's trial names them as a point it cannot evaluate (request.trial).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/design.h"
#include "model/input_ray.h"
#include "optics/evaluation.h"
#include "optics/paraxial_rays.h"
#include "optics/seidel.h"
#include "optics/workspace.h"

namespace vitraro {

// The input ray as typed: its angle in radians and its height in metres,
// as the focal-distance run takes them (model/input_ray.h).
struct TypedRay {
  Single angle = 0, height = 0;
};

// The parts of the record a request wants; each costs only when asked.
struct AnalysisParts {
  // At every wavelength the evaluation with its determinant and first-order
  // data; for the whole the total track and the chromatic focal shift.
  bool firstOrder = true;
  // At every wavelength the input ray traced as the run traces it (with
  // firstOrder).
  bool ray = false;
  // With an aperture, at every wavelength the pupils and the paraxial
  // marginal and chief rays, the aperture held as the primary wavelength
  // sets it.
  bool pupils = false;
  // With an aperture, the pupils and rays of the primary wavelength alone
  // (implied by pupils and by thirdOrder).
  bool primaryPupils = false;
  // With an aperture, the third-order sums at the primary wavelength.
  bool thirdOrder = false;
  // With thirdOrder, each surface's contributions also as transverse
  // aberrations and as wavefront coefficients.
  bool surfaceAberrations = false;
};

// The two wavelengths of the colour sums, by number and in metres.
struct ColourPair {
  Single first = 1, second = 1;
  Double firstMetres = 0, secondMetres = 0;
};

// The colour sums' pair and the dispersions of every medium slot between
// its two wavelengths, from the input medium to the output medium: formed
// from the design's indices alone, so a solve forms them once for all its
// trials (ColourSettingOf).
struct ColourSetting {
  std::optional<ColourPair> colours; // absent: no colour sums
  std::vector<Double> dispersion;    // empty without colour sums
};

struct AnalysisRequest {
  // The ray the ray part traces: as typed, or the design's own when absent.
  std::optional<TypedRay> ray;
  // The stop, aperture, field and object; the pupils and the sums need it.
  std::optional<ApertureSetup> aperture;
  // The wavelength that sets a held aperture (an f-number's pupil) and at
  // which the sums are formed.
  Single primary = 1;
  // The wavelength that sets a held aperture where it is not the one the
  // sums are formed at: a solve's goal at another wavelength than the
  // primary keeps the primary's pupil. Absent: the primary sets it.
  std::optional<Single> apertureSetAt;
  // The two wavelengths of the colour sums, the index at the first less the
  // index at the second; absent: the default pair (DefaultColourPair).
  std::optional<std::pair<Single, Single>> colours;
  // The colour setting formed beforehand, in place of colours: the same for
  // every request on one design's indices.
  std::optional<ColourSetting> colourSetting;
  AnalysisParts parts;
  // A solve's trial point rather than the user's request: what the lens
  // cannot have there at a wavelength, and an overflow or a division by zero
  // of its traces, is a UserError of kind Evaluation, "... at wavelength N".
  bool trial = false;
};

// The input ray through the system as the run traces it.
struct InputRayTrace {
  std::optional<TypedRay> typed; // absent: the design's own ray
  Double reducedAngle = 0;       // as entry 9 stores it
  Double outputAngle = 0, outputHeight = 0;
  // Absent when the ray leaves parallel to the axis (or on it), or when
  // height / reduced angle is beyond a SINGLE.
  std::optional<Single> focalDistance;    // the results-file value, height / reduced angle
  std::optional<Double> crossingDistance; // where it crosses the axis, from the last vertex
  // The run-time error the run stops on at this ray, as its trace forms the
  // output height and the focal distance: "Division by zero" for a height
  // divided by an angle of 0, "Overflow" for 0 divided by 0, a height or a
  // focal distance beyond its kind. Absent when the run goes on.
  std::optional<std::string> runError;
  bool heightBeyond = false; // the run stops on the output height itself
};

// One wavelength. The evaluation's fields (AtWavelength) are formed with
// parts.firstOrder, the wavelength's number and metres always.
struct WavelengthAnalysis : AtWavelength {
  std::optional<InputRayTrace> ray;     // with parts.ray
  std::optional<ParaxialRays> paraxial; // with parts.pupils
};

// The back focal distance at the longest wavelength less that at the
// shortest: positive when the longer wavelength comes to focus farther
// behind the last vertex.
struct ChromaticFocalShift {
  Double shift = 0;
  Double longestMetres = 0, shortestMetres = 0; // the two wavelengths
};


struct ThirdOrder {
  std::optional<ColourPair> colours; // absent: no colour sums
  // The dispersion of every medium slot, from the input medium to the
  // output medium (empty without colour sums).
  std::vector<Double> dispersion;
  // The sums surface by surface and in total, the Lagrange invariant among
  // them (optics/seidel.h).
  SeidelAnalysis sums;
  // With parts.surfaceAberrations, in the order of the surfaces: each one's
  // transverse aberrations at the image (none when the image lies at
  // infinity, as for the total) and its wavefront coefficients in waves of
  // the primary wavelength.
  std::vector<TransverseAberrations> surfaceTransverse;
  std::vector<WavefrontCoefficients> surfaceWavefront;
};

// The primary wavelength with an aperture.
struct PrimaryAnalysis {
  Single wavelengthNumber = 1;
  ParaxialRays rays;                    // with parts.primaryPupils
  std::optional<ThirdOrder> thirdOrder; // with parts.thirdOrder
};

struct Analysis {
  bool contact = false; // with firstOrder or ray: a distance of 0, its surfaces touch
  // Every wavelength of the design in order, with firstOrder, ray or pupils.
  std::vector<WavelengthAnalysis> wavelengths;
  Double totalTrack = 0; // with firstOrder: first vertex to the last
  // With firstOrder and two wavelengths that differ, neither afocal.
  std::optional<ChromaticFocalShift> chromaticFocalShift;
  std::optional<PrimaryAnalysis> primary; // with an aperture and primaryPupils
};

// A surface value at its first sample so near 0 that its refraction passes
// a DOUBLE at a wavelength in use (RefractionBeyondDouble, model/flat.h) is
// a UserError of kind Evaluation naming the surface and the wavelength: the
// overflow the system matrix would otherwise stop on, in words. Analyse
// checks it first; a command that evaluates the design through another door
// (draw's ray drawing) checks it before.
void RefuseRefractionBeyondDouble(const Design& d);

// The request answered from the design's first samples, the surface values
// checked first (RefuseRefractionBeyondDouble).
Analysis Analyse(const Design& d, const AnalysisRequest& request);

// The request answered from the values in force in w (surfaces and
// distances as taken beforehand, a distance of 0 as contact); the indices,
// matrices and traces are formed in w. What a solve's trial asks.
Analysis AnalyseInForce(const Design& d, Workspace& w, const AnalysisRequest& request);

// The default pair of the colour sums: the shortest and the longest
// wavelength of the design (the first of equals); none when they are all
// alike.
std::optional<std::pair<Single, Single>> DefaultColourPair(const Design& d);

// The colour setting of the pair given, else of the default pair.
ColourSetting ColourSettingOf(const Design& d, const std::optional<std::pair<Single, Single>>& given);

// The index at wavelength `first` less the index at `second`, of every
// medium slot from the input medium to the output medium, each formed in
// extended precision and stored as DOUBLE.
std::vector<Double> DispersionsOf(const Design& d, Single first, Single second);

} // namespace vitraro
