#include "optics/system.h"

namespace vitraro {

// Matrix positions, surfaces and distances are whole numbers, so the loops
// below count with whole-number counters compared against the SINGLE counts
// taken once at the start: they visit exactly the positions a SINGLE counter
// in steps of 1 or 2 would, and address the tables without rounding a
// floating-point index at every access (this is the inner loop of a sweep).
Matrix2 FormSystemMatrix(Design& d) {
  // Refraction at surface s, between medium s-1 and medium s: the angle
  // changes by the height times (index after - index before) / surface value.
  const Single lastRefraction = d.MatrixCount;
  for (long p = 1; p <= lastRefraction; p += 2) {
    const long surface = (p + 1) / 2;
    d.ElementMatrix(p, 1, 2) = StoreDouble(
        Divide(Extended(d.CurrentIndex(surface)) - d.CurrentIndex(surface - 1), d.CurrentCurvature(surface)));
    d.ElementMatrix(p, 1, 1) = 1;
    d.ElementMatrix(p, 2, 1) = 0;
    d.ElementMatrix(p, 2, 2) = 1;
  }

  // Translation across distance d, which lies in medium d: the height changes
  // by minus the distance / index times the angle.
  const Extended lastTranslation = Extended(d.MatrixCount) - 1;
  for (long p = 2; p <= lastTranslation; p += 2) {
    const long distance = p / 2;
    d.ElementMatrix(p, 2, 1) = StoreDouble(Divide(-Extended(d.CurrentDistance(distance)), d.CurrentIndex(distance)));
    d.ElementMatrix(p, 1, 1) = 1;
    d.ElementMatrix(p, 1, 2) = 0;
    d.ElementMatrix(p, 2, 2) = 1;
  }

  // The chain in the order the light meets it, each new matrix on the left:
  // ProductMatrix(q) = ElementMatrix(q) x ProductMatrix(q-1). Each cell is a
  // sum of two products formed in extended precision and rounded once. The
  // product before is carried along as the four values just stored.
  Double p11 = d.ProductMatrix(1, 1, 1) = d.ElementMatrix(1, 1, 1);
  Double p12 = d.ProductMatrix(1, 1, 2) = d.ElementMatrix(1, 1, 2);
  Double p21 = d.ProductMatrix(1, 2, 1) = d.ElementMatrix(1, 2, 1);
  Double p22 = d.ProductMatrix(1, 2, 2) = d.ElementMatrix(1, 2, 2);
  const Single lastProduct = d.MatrixCount;
  for (long q = 2; q <= lastProduct; ++q) {
    const Extended e11 = d.ElementMatrix(q, 1, 1), e12 = d.ElementMatrix(q, 1, 2);
    const Extended e21 = d.ElementMatrix(q, 2, 1), e22 = d.ElementMatrix(q, 2, 2);
    const Double q11 = d.ProductMatrix(q, 1, 1) = StoreDouble(e11 * p11 + e12 * p21);
    const Double q12 = d.ProductMatrix(q, 1, 2) = StoreDouble(e11 * p12 + e12 * p22);
    const Double q21 = d.ProductMatrix(q, 2, 1) = StoreDouble(e21 * p11 + e22 * p21);
    const Double q22 = d.ProductMatrix(q, 2, 2) = StoreDouble(e21 * p12 + e22 * p22);
    p11 = q11, p12 = q12, p21 = q21, p22 = q22;
  }

  const long system = IndexOf(d.MatrixCount);
  return Matrix2{d.ProductMatrix(system, 1, 1), d.ProductMatrix(system, 1, 2), d.ProductMatrix(system, 2, 1),
                 d.ProductMatrix(system, 2, 2)};
}

Double DeterminantOf(const Matrix2& s) { return StoreDouble(Extended(s.a11) * s.a22 - Extended(s.a21) * s.a12); }

Evaluation EvaluateSystem(Design& d, EvaluationReceiver& receiver) {
  Evaluation e;
  e.system = FormSystemMatrix(d);
  receiver.SystemMatrixFormed(e.system);
  e.determinant = DeterminantOf(e.system);
  receiver.DeterminantFormed(e.determinant);

  // The input ray (reduced angle, height) through the system.
  const Matrix2& s = e.system;
  e.outputAngle = d.OutputRayAngle = StoreDouble(Extended(s.a11) * d.InputRayAngle + Extended(s.a12) * d.InputRayHeight);
  e.outputHeight = d.OutputRayHeight =
      StoreDouble(Extended(s.a21) * d.InputRayAngle + Extended(s.a22) * d.InputRayHeight);

  // Where the output ray crosses the axis, behind the last surface.
  e.focalDistance = d.FocalDistance = StoreSingle(Divide(d.OutputRayHeight, d.OutputRayAngle));
  receiver.Evaluated(e);
  return e;
}

Evaluation EvaluateSystem(Design& d) {
  EvaluationReceiver none;
  return EvaluateSystem(d, none);
}

} // namespace vitraro
