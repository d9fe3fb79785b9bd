#include "model/kinds.h"

#include <cmath>

#include "model/run_time_error.h"

namespace vitraro {

void RaiseOverflow(SourcePlace where) { throw RunTimeError(ErrorKind::Overflow, where); }

void RaiseDivisionError(Extended a, Extended b, SourcePlace where) {
  // 0 divided by 0 is no number at all, which the program reports as an overflow.
  if (b == 0 && a != 0 && !std::isnan(a)) throw RunTimeError(ErrorKind::DivisionByZero, where);
  RaiseOverflow(where);
}

void RaiseSubscriptOutOfRange(SourcePlace where) { throw RunTimeError(ErrorKind::SubscriptOutOfRange, where); }

Double StoreDoubleBeyondRange(Extended x, SourcePlace where) {
  // Up to half a unit beyond the largest DOUBLE the value still rounds to it.
  const Double r = static_cast<Double>(x);
  if (__builtin_isfinite(r)) return r;
  RaiseOverflow(where);
}

namespace {

// The nearest whole number, a half going to the even one: nearbyint without
// its cost of saving and restoring the floating-point state (the one x87
// instruction that rounds to a whole number, in the rounding to nearest the
// program runs in).
Extended NearestWhole(Extended x) { return __builtin_rintl(x); }

} // namespace

Integer StoreInteger(Extended x, SourcePlace where) {
  if (!std::isfinite(x)) RaiseOverflow(where);
  Extended r = NearestWhole(x);
  if (r < -32768.0L || r > 32767.0L) RaiseOverflow(where);
  return static_cast<Integer>(r);
}

long SubscriptOf(Extended x, SourcePlace where) {
  if (!std::isfinite(x)) RaiseSubscriptOutOfRange(where);
  Extended r = NearestWhole(x);
  if (r < -2147483648.0L || r > 2147483647.0L) RaiseSubscriptOutOfRange(where);
  return static_cast<long>(r);
}

} // namespace vitraro
