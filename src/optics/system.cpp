#include "optics/system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "model/flat.h"
#include "model/slots.h"

namespace vitraro {

namespace {

// The chain in the order the light meets it, each new matrix on the left:
// ProductMatrix(q) = ElementMatrix(q) x ProductMatrix(q-1). Each cell is a
// sum of two products formed in extended precision and rounded once. The
// product before is carried along as the four values just stored. Without
// kMayOverflow every cell is known to lie within DOUBLE beforehand, and its
// rounding is not checked again.
template <bool kMayOverflow, typename Count, typename Matrices>
void MultiplyChain(Count count, Matrices& element, Matrices& product) {
  auto rounded = [](Extended x, SourcePlace where = SourcePlace::current()) {
    if constexpr (kMayOverflow)
      return StoreDouble(x, where);
    else
      return static_cast<Double>(x);
  };
  Double p11 = product(1, 1, 1) = element(1, 1, 1);
  Double p12 = product(1, 1, 2) = element(1, 1, 2);
  Double p21 = product(1, 2, 1) = element(1, 2, 1);
  Double p22 = product(1, 2, 2) = element(1, 2, 2);
  const Count lastProduct = count;
  for (long q = 2; q <= lastProduct; ++q) {
    const Extended e11 = element(q, 1, 1), e12 = element(q, 1, 2);
    const Extended e21 = element(q, 2, 1), e22 = element(q, 2, 2);
    const Double q11 = product(q, 1, 1) = rounded(e11 * p11 + e12 * p21);
    const Double q12 = product(q, 1, 2) = rounded(e11 * p12 + e12 * p22);
    const Double q21 = product(q, 2, 1) = rounded(e21 * p11 + e22 * p21);
    const Double q22 = product(q, 2, 2) = rounded(e21 * p12 + e22 * p22);
    p11 = q11, p12 = q12, p21 = q21, p22 = q22;
  }
}

// Whether no product of the chain can leave DOUBLE: with every element cell
// at most B in size, each cell of ProductMatrix(q) is at most
// B (2B)^(q-1), times a factor of at most (1 + 2^-52) per step for the
// roundings; below 2^k, B gives less than 2^((k+1.001) q) for the whole
// chain, which must stay below the largest DOUBLE.
bool ChainStaysWithinDouble(Extended count, Double largestCell) {
  const int k = std::ilogb(std::max(largestCell, 1.0)) + 1;
  return Extended(count) * (k + 1.001L) < 1023;
}

// Matrix positions, surfaces and distances are whole numbers, so the loops
// below count with whole-number counters compared against the SINGLE counts
// taken once at the start: they visit exactly the positions a SINGLE counter
// in steps of 1 or 2 would, and address the tables without rounding a
// floating-point index at every access (this is the inner loop of a sweep).
//
// The tables come in as the design's own (every access checked) or as boxes
// checked once for the whole chain, with the count as the SINGLE it is or,
// when it is whole, as a whole number; the same statements run either way, so
// a value or an error comes out the same.
//
// With kCheckEach every quotient is checked as it is formed, and one that
// does not fit a DOUBLE raises its error there. Without it the quotients are
// only rounded, and whether every one of them fits is answered after both
// loops (false when one does not, and nothing is multiplied): the caller then
// forms the chain again the checked way, which writes the same cells up to
// the one at fault and raises its error there. A rounded quotient under the
// largest DOUBLE in size came from one within DOUBLE; anything else (the
// largest DOUBLE itself, an infinity, NaN) is left to the checked way.
//
// With kExactFlats a flat surface is the identity matrix: no quotient is
// formed for it.
template <bool kCheckEach, bool kExactFlats, typename Count, typename Index, typename Curvature, typename Distance,
          typename Matrices>
bool FormChain(Count count, const Index& index, const Curvature& curvature, const Distance& distance, Matrices& element,
               Matrices& product) {
  auto quotient = [](Extended a, Extended b, SourcePlace where = SourcePlace::current()) {
    if constexpr (kCheckEach)
      return StoreDoubleQuotient(a, b, where);
    else
      return static_cast<Double>(a / b);
  };
  // The largest element cell in size, the unit cells included, as the bit
  // pattern of its size: for DOUBLEs without their sign the patterns are in
  // the order of the sizes, an infinity above every finite size and every
  // NaN above that. Whole-number work, beside the floating-point work of
  // the quotients.
  constexpr std::uint64_t kSize = ~(std::uint64_t{1} << 63);
  std::uint64_t largestSize = std::bit_cast<std::uint64_t>(Double{1});
  auto measure = [&largestSize](Double cell) {
    largestSize = std::max(largestSize, std::bit_cast<std::uint64_t>(cell) & kSize);
  };

  // Refraction at surface s, between medium s-1 and medium s: the angle
  // changes by the height times (index after - index before) / surface value.
  const Count lastRefraction = count;
  for (long p = 1; p <= lastRefraction; p += 2) {
    const long surface = SurfaceOfPosition(p);
    const Double value = curvature(surface);
    const Double power = element(p, 1, 2) = kExactFlats && IsFlat(value)
                                                ? Double{0}
                                                : quotient(Extended(index(surface)) - index(surface - 1), value);
    element(p, 1, 1) = 1;
    element(p, 2, 1) = 0;
    element(p, 2, 2) = 1;
    measure(power);
  }

  // Translation across distance d, which lies in medium d: the height changes
  // by minus the distance / index times the angle.
  const auto lastTranslation = [count] {
    if constexpr (std::is_integral_v<Count>)
      return count - 1;
    else
      return Extended(count) - 1;
  }();
  for (long p = 2; p <= lastTranslation; p += 2) {
    const long across = DistanceOfPosition(p);
    const Double reduced = element(p, 2, 1) = quotient(-Extended(distance(across)), index(across));
    element(p, 1, 1) = 1;
    element(p, 1, 2) = 0;
    element(p, 2, 2) = 1;
    measure(reduced);
  }
  // Whether one is no size below the largest DOUBLE.
  if (!kCheckEach && largestSize >= std::bit_cast<std::uint64_t>(std::numeric_limits<Double>::max())) return false;

  const Double largest = std::bit_cast<Double>(largestSize);
  if (ChainStaysWithinDouble(count, largest))
    MultiplyChain<false>(count, element, product);
  else
    MultiplyChain<true>(count, element, product);
  return true;
}

template <typename Count, typename Matrices>
Matrix2 SystemMatrixOf(Count count, Matrices& product) {
  const long system = [count] {
    if constexpr (std::is_integral_v<Count>)
      return static_cast<long>(count);
    else
      return SubscriptOf(count);
  }();
  return Matrix2{product(system, 1, 1), product(system, 1, 2), product(system, 2, 1), product(system, 2, 2)};
}

template <bool kExactFlats>
Matrix2 FormSystemMatrixOf(const Design& d, Workspace& w) {
  // A whole odd count of 3 or more (4N-1 for a whole number N of elements)
  // touches positions 1..count, surfaces and media 0..(count+1)/2 (up to that
  // of the last refraction) and distances 1..(count-1)/2 (up to that of the
  // last translation): when the tables hold all of them, they are checked
  // once here. Any other count, or tables too small for it, goes the checked
  // way and meets its error where it lies.
  const Single count = d.MatrixCount;
  const long positions = WholeOddCount(count);
  if (positions >= 3) {
    const long surfaces = SurfaceOfPosition(positions);
    const long distances = DistanceOfPosition(positions - 1);
    const auto index = w.CurrentIndex.Within({0}, {surfaces});
    const auto curvature = w.CurrentCurvature.Within({1}, {surfaces});
    const auto distance = w.CurrentDistance.Within({1}, {distances});
    auto element = w.ElementMatrix.Within({1, 1, 1}, {positions, 2, 2});
    auto product = w.ProductMatrix.Within({1, 1, 1}, {positions, 2, 2});
    if (index && curvature && distance && element && product &&
        FormChain<false, kExactFlats>(positions, index, curvature, distance, element, product))
      return SystemMatrixOf(positions, product);
  }
  FormChain<true, kExactFlats>(count, w.CurrentIndex, w.CurrentCurvature, w.CurrentDistance, w.ElementMatrix,
                               w.ProductMatrix);
  return SystemMatrixOf(count, w.ProductMatrix);
}

} // namespace

Matrix2 FormSystemMatrix(const Design& d, Workspace& w, FlatSurfaces flats) {
  return flats == FlatSurfaces::Exact ? FormSystemMatrixOf<true>(d, w) : FormSystemMatrixOf<false>(d, w);
}

Double DeterminantOf(const Matrix2& s) { return StoreDouble(Extended(s.a11) * s.a22 - Extended(s.a21) * s.a12); }

Evaluation EvaluateSystem(const Design& d, Workspace& w, const Ray& input, EvaluationReceiver& receiver) {
  Evaluation e;
  e.system = FormSystemMatrix(d, w);
  receiver.SystemMatrixFormed(e.system);
  e.determinant = DeterminantOf(e.system);
  receiver.DeterminantFormed(e.determinant);

  // The input ray (reduced angle, height) through the system.
  e.outputAngle = OutputAngleOf(e.system, input);
  e.outputHeight = OutputHeightOf(e.system, input);

  // Where the output ray crosses the axis, behind the last surface.
  e.focalDistance = FocalDistanceOf(e.outputAngle, e.outputHeight);
  receiver.Evaluated(e);
  return e;
}

Evaluation EvaluateSystem(const Design& d, Workspace& w, const Ray& input) {
  EvaluationReceiver none;
  return EvaluateSystem(d, w, input, none);
}

} // namespace vitraro
