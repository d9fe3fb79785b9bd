/*
 * Copies the conic and semi-diameter of each prescription surface into two parallel lists, both
 * empty without a prescription.
 */
#include "commands/real_shapes.h"

namespace vitraro {

SurfaceShapes SurfaceShapesOf(const LoadedLens& lens) {
  SurfaceShapes shapes;
  if (!lens.prescription) return shapes;
  for (const PrescriptionSurface& s : lens.prescription->surfaces) {
    shapes.conic.push_back(s.conic);
    shapes.semiDiameter.push_back(s.semiDiameter);
  }
  return shapes;
}

} // namespace vitraro
