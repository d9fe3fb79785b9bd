// One evaluation of a design at one wavelength, for the values in force in
// its workspace (sample 0 of every surface and distance as a run takes them,
// or the values a caller gives in their place): the indices of that
// wavelength taken, the system matrix formed, and from it what the caller
// asks for (the determinant, the input ray traced to its focal distance, the
// input ray after every matrix position) and the first-order data.
#pragma once

#include "model/design.h"
#include "model/tables.h"
#include "optics/first_order.h"
#include "optics/system.h"
#include "optics/workspace.h"

namespace vitraro {

// What an evaluation forms besides the indices, the system matrix and the
// first-order data.
struct EvaluationParts {
  bool determinant = false; // the system matrix's determinant
  bool trace = false;       // the input ray through the system and its focal distance
  bool rays = false;        // the input ray after every matrix position
  // A flat surface as no refraction at all, or as the run takes its value
  // (optics/system.h).
  FlatSurfaces flats = FlatSurfaces::Exact;
};

struct AtWavelength {
  Single wavelengthNumber = 0; // 1, 2 or 3
  Double wavelengthMetres = 0;
  // The index of every medium slot at the wavelength, as taken.
  Table<Double, 1> index;
  Double inputIndex = 0, outputIndex = 0; // medium slots 0 and MediumCount-1
  Matrix2 system;
  Double determinant = 0;   // with parts.determinant
  Ray output;               // with parts.trace: the input ray after the system
  Single focalDistance = 0; // with parts.trace: as the run writes it
  FirstOrder firstOrder;    // from the system matrix and the input and output index
  // The sum of the magnitudes of the surfaces' contributions to the power,
  // by which an afocal system is told (optics/first_order.h); 0 for a chain
  // whose count is not a whole odd number.
  Extended powerScale = 0;

  // With parts.rays: the input ray after matrix position p, ProductMatrix(p)
  // times the input ray, each component formed in extended precision and
  // rounded to DOUBLE as it is asked for ("Overflow" beyond it). A position
  // the product matrices do not have is "Subscript out of range".
  Ray RayAfter(long position) const;

  struct UnroundedRay {
    Extended angle = 0, height = 0;
  };
  Table<UnroundedRay, 1> rays; // matrix positions
};

// The stages in this order, the first that fails raising its run-time error:
// the indices at the wavelength into the workspace, the system matrix
// (FormSystemMatrix, flat surfaces as parts.flats), the determinant, the
// trace (the output ray's angle, then its height, then the focal distance,
// as EvaluateSystem forms them), the rays, the first-order data.
AtWavelength EvaluateAtWavelength(const Design& d, Workspace& w, Single wavelengthNumber, const Ray& input,
                                  EvaluationParts parts = {});

} // namespace vitraro
