// The first step of every SINGLE and DOUBLE number text: the exact value of
// a positive finite number rounded to 16 significant digits, an exact half
// rounding up.
#pragma once

#include <cstdint>

namespace vitraro {

// The value is digits times 10 to the power (lead - 15): digits has exactly
// 16 decimal digits (10^15 <= digits < 10^16), the first standing for
// 10 to the power lead.
struct SixteenDigits {
  std::uint64_t digits;
  int lead;
  bool operator==(const SixteenDigits&) const = default;
};

// The common way: one scaling by an exact power of ten in extended
// precision, whose rounding error is too small to matter unless the value
// lies next to a half; those values, and values beyond the exact powers,
// are taken the exact way.
SixteenDigits RoundToSixteenDigits(double v);

// Always from the decimal expansion itself (up to 767 significant digits).
SixteenDigits RoundToSixteenDigitsExactly(double v);

} // namespace vitraro
