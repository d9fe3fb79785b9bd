#include "model/kinds.h"

#include <cmath>

#include "console/run_time_error.h"

namespace vitraro {

Single StoreSingle(Extended x, SourcePlace where) {
  if (!std::isfinite(x)) throw RunTimeError("Overflow", where);
  Single r = static_cast<Single>(x);
  if (!std::isfinite(r)) throw RunTimeError("Overflow", where);
  return r;
}

Double StoreDouble(Extended x, SourcePlace where) {
  if (!std::isfinite(x)) throw RunTimeError("Overflow", where);
  Double r = static_cast<Double>(x);
  if (!std::isfinite(r)) throw RunTimeError("Overflow", where);
  return r;
}

Integer StoreInteger(Extended x, SourcePlace where) {
  if (!std::isfinite(x)) throw RunTimeError("Overflow", where);
  Extended r = std::nearbyint(x);
  if (r < -32768.0L || r > 32767.0L) throw RunTimeError("Overflow", where);
  return static_cast<Integer>(r);
}

Extended Divide(Extended a, Extended b, SourcePlace where) {
  if (b == 0) throw RunTimeError(a == 0 || std::isnan(a) ? "Overflow" : "Division by zero", where);
  Extended r = a / b;
  if (!std::isfinite(r)) throw RunTimeError("Overflow", where);
  return r;
}

long IndexOf(Extended x, SourcePlace where) {
  if (!std::isfinite(x)) throw RunTimeError("Subscript out of range", where);
  Extended r = std::nearbyint(x);
  if (r < -2147483648.0L || r > 2147483647.0L) throw RunTimeError("Subscript out of range", where);
  return static_cast<long>(r);
}

} // namespace vitraro
