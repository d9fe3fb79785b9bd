#include "optics/evaluation.h"

#include <cmath>

#include "model/counting.h"

namespace vitraro {

namespace {

// The sum of |h_s P_s| over the refractions of the chain just formed: P_s
// the power of surface s, h_s the height there of a ray entering parallel to
// the axis at height 1 (1 at the first surface, then the (2,2) cell of the
// product up to the distance before s).
Extended PowerScaleOf(const Design& d, const Workspace& w) {
  const long positions = WholeOddCount(d.MatrixCount);
  if (positions < 1 || positions > w.ElementMatrix.Upper(0) || positions > w.ProductMatrix.Upper(0)) return 0;
  Extended sum = 0;
  for (long p = 1; p <= positions; p += 2) {
    const Extended h = p == 1 ? 1 : Extended(w.ProductMatrix(p - 1, 2, 2));
    sum += std::fabs(h * w.ElementMatrix(p, 1, 2));
  }
  return sum;
}

} // namespace

Ray AtWavelength::RayAfter(long position) const {
  const UnroundedRay& r = rays(position);
  return {StoreDouble(r.angle), StoreDouble(r.height)};
}

AtWavelength EvaluateAtWavelength(const Design& d, Workspace& w, Single wavelengthNumber, const Ray& input,
                                  EvaluationParts parts) {
  AtWavelength at;
  at.wavelengthNumber = wavelengthNumber;
  at.wavelengthMetres = d.Wavelength(wavelengthNumber);
  TakeIndices(d, w, wavelengthNumber);
  at.index = w.CurrentIndex;
  at.system = FormSystemMatrix(d, w, parts.flats);
  if (parts.determinant) at.determinant = DeterminantOf(at.system);
  if (parts.trace) {
    at.output.angle = OutputAngleOf(at.system, input);
    at.output.height = OutputHeightOf(at.system, input);
    at.focalDistance = FocalDistanceOf(at.output.angle, at.output.height);
  }
  if (parts.rays) {
    // Every position the product matrices hold, formed by this evaluation or
    // not (those beyond a count that is not whole hold zeros).
    const long last = w.ProductMatrix.Upper(0);
    at.rays.Create(last);
    const Extended a = input.angle, h = input.height;
    for (long p = 0; p <= last; ++p)
      at.rays(p) = {w.ProductMatrix(p, 1, 1) * a + w.ProductMatrix(p, 1, 2) * h,
                    w.ProductMatrix(p, 2, 1) * a + w.ProductMatrix(p, 2, 2) * h};
  }
  at.inputIndex = w.CurrentIndex(0);
  at.outputIndex = w.CurrentIndex(StoreSingle(Extended(d.MediumCount) - 1));
  at.powerScale = PowerScaleOf(d, w);
  at.firstOrder = FirstOrderOf(at.system, at.inputIndex, at.outputIndex, at.powerScale);
  return at;
}

} // namespace vitraro
