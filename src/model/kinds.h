// The three number kinds of the design, and the only ways a value is narrowed,
// divided or turned into a table subscript.
#pragma once

#include <cstdint>
#include <limits>

#include "model/source_place.h"

namespace vitraro {

using Single = float;         // 32-bit IEEE
using Double = double;        // 64-bit IEEE
using Integer = std::int16_t; // 16-bit signed
using Extended = long double; // x87 80-bit

static_assert(std::numeric_limits<Single>::digits == 24);
static_assert(std::numeric_limits<Double>::digits == 53);
static_assert(std::numeric_limits<Extended>::digits == 64, "vitraro needs the x87 80-bit extended format");

// The run-time errors of the arithmetic and of the subscript rule, raised
// out of line so that the checked steps stay small.
[[noreturn]] void RaiseOverflow(SourcePlace where);
[[noreturn]] void RaiseDivisionError(Extended a, Extended b, SourcePlace where);
[[noreturn]] void RaiseSubscriptOutOfRange(SourcePlace where);

// Round an extended value once to the destination kind. A value beyond the
// kind's range, an infinity or a NaN is the run-time error "Overflow".
// (A finite result implies a finite operand, so one test does for both.)
inline Single StoreSingle(Extended x, SourcePlace where = SourcePlace::current()) {
  const Single r = static_cast<Single>(x);
  if (__builtin_isfinite(r)) [[likely]]
    return r;
  RaiseOverflow(where);
}
// A value within the range of DOUBLE rounds to a finite DOUBLE; the test is
// made on the extended value against a DOUBLE constant, so that the rounded
// value need not be looked at again. Just beyond the largest DOUBLE, the
// rounding itself decides.
[[gnu::cold]] Double StoreDoubleBeyondRange(Extended x, SourcePlace where);
inline Double StoreDouble(Extended x, SourcePlace where = SourcePlace::current()) {
  if (__builtin_fabsl(x) <= std::numeric_limits<Double>::max()) [[likely]]
    return static_cast<Double>(x);
  return StoreDoubleBeyondRange(x, where);
}
// Round to the nearest whole number (ties to even) and store as INTEGER;
// outside -32768..32767 is "Overflow".
Integer StoreInteger(Extended x, SourcePlace where = SourcePlace::current());

// Extended division: a non-zero value divided by 0 is "Division by zero",
// 0 divided by 0 is "Overflow".
inline Extended Divide(Extended a, Extended b, SourcePlace where = SourcePlace::current()) {
  if (b != 0) [[likely]] {
    const Extended r = a / b;
    if (__builtin_isfinite(r)) [[likely]]
      return r;
  }
  RaiseDivisionError(a, b, where);
}

// StoreDouble(Divide(a, b)) in one: the quotient is formed once and, when it
// lies within DOUBLE, rounded at once; anything else (a divisor of 0
// included, whose quotient is no finite number) goes the long way, which
// raises the error of the division or of the rounding.
inline Double StoreDoubleQuotient(Extended a, Extended b, SourcePlace where = SourcePlace::current()) {
  const Extended r = a / b;
  if (__builtin_fabsl(r) <= std::numeric_limits<Double>::max()) [[likely]]
    return static_cast<Double>(r);
  return StoreDouble(Divide(a, b, where), where);
}

// The subscript rule: a number used as a table subscript is rounded to the
// nearest whole number, a half going to the even one. Beyond the range of a
// table subscript it is "Subscript out of range".
long SubscriptOf(Extended x, SourcePlace where = SourcePlace::current());

} // namespace vitraro
