#include "optics/evaluation.h"

namespace vitraro {

Ray AtWavelength::RayAfter(long position) const {
  const UnroundedRay& r = rays(position);
  return {StoreDouble(r.angle), StoreDouble(r.height)};
}

AtWavelength EvaluateAtWavelength(const Design& d, Workspace& w, Single wavelength, const Ray& input,
                                  EvaluationParts parts) {
  AtWavelength at;
  at.w = wavelength;
  at.wavelength = d.Wavelength(wavelength);
  TakeIndices(d, w, wavelength);
  at.index = w.CurrentIndex;
  at.system = FormSystemMatrix(d, w);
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
  at.firstOrder = FirstOrderOf(at.system, at.inputIndex, at.outputIndex);
  return at;
}

} // namespace vitraro
