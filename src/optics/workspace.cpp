#include "optics/workspace.h"

namespace vitraro {

Workspace::Workspace(const Design& d) { CreateWorkspace(*this, d); }

void CreateWorkspace(Workspace& w, const Design& d) {
  w.ElementMatrix.Create(d.MatrixCount, 2, 2);
  w.ProductMatrix.Create(d.MatrixCount, 2, 2);
  w.CurrentIndex.Create(Extended(d.MediumCount) - 1);
  w.CurrentCurvature.Create(d.SurfaceCount);
  w.CurrentDistance.Create(d.DistanceCount);
}

void TakeFirstSamples(const Design& d, Workspace& w, ZeroDistance rule) {
  for (Single x : CountSingle(1, d.SurfaceCount)) w.CurrentCurvature(x) = d.CurvatureSamples(x, 0);
  for (Single x : CountSingle(1, d.DistanceCount)) w.CurrentDistance(x) = FirstDistance(d.DistanceSamples(x, 0), rule);
}

void TakeIndices(const Design& d, Workspace& w, Single wavelengthNumber) {
  for (Single m : CountSingle(0, Extended(d.MediumCount) - 1))
    w.CurrentIndex(m) = d.RefractiveIndex(m, wavelengthNumber);
}

} // namespace vitraro
