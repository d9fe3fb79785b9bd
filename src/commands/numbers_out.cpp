#include "commands/numbers_out.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "text/length_text.h"

namespace vitraro {

Double Nanometres(Double metres) { return StoreDouble(Extended(metres) * 1e9L); }

std::string Readable(double x, int digits) {
  if (x == 0) return "0"; // a negative zero too
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, x);
  return text;
}

std::string ReadableNanometres(Double metres, int digits) {
  const Extended nanometres = Extended(metres) * 1e9L;
  if (std::fabs(nanometres) <= std::numeric_limits<Double>::max()) return Readable(Nanometres(metres), digits);
  char text[48];
  std::snprintf(text, sizeof text, "%.*Lg", digits, nanometres);
  return text;
}

namespace {
// The shortest text that reads back to the same value of its kind.
template <typename T>
std::string Shortest(T x) {
  if (x == 0) return "0";
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, x).ptr;
  return std::string(text, end);
}

// 10^n in extended precision, exact for the powers a unit takes.
Extended TenTo(int n) {
  Extended x = 1;
  for (int k = 0; k < std::abs(n); ++k) x *= 10;
  return n < 0 ? 1 / x : x;
}

// The decimal digits (no point) times 10^exponent, the first digit standing
// before the point, written as Readable writes a number: plain from 1e-04 up
// to below 1e+10, with an exponent otherwise.
std::string DecimalLayout(bool negative, const std::string& digits, int exponent) {
  std::string text = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  if (exponent < -4 || exponent >= 10) {
    text += digits.substr(0, 1);
    if (count > 1) text += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + tail;
  }
  if (exponent < 0) return text + "0." + std::string(-exponent - 1, '0') + digits;
  if (count <= exponent + 1) return text + digits + std::string(exponent + 1 - count, '0');
  return text + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// The product or quotient as a DOUBLE, an infinity when it lies beyond one
// (a length near the largest DOUBLE in nanometres), never a run-time error.
Double Scaled(Double x, int power) {
  const Extended scaled = power < 0 ? Extended(x) / TenTo(-power) : Extended(x) * TenTo(power);
  if (std::fabs(scaled) > std::numeric_limits<Double>::max()) return std::copysign(HUGE_VAL, x);
  return StoreDouble(scaled);
}

} // namespace

namespace {

// The shortest decimal that gives x back in its kind, its point moved
// `shift` places to the right.
template <typename T>
std::string ShortestMoved(T x, int shift) {
  if (x == 0) return "0";
  if (!std::isfinite(x)) return Readable(x);
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  // d.ddde-XX: the digits without the point, then the exponent.
  const std::string scientific(text, end);
  const bool negative = scientific[0] == '-';
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (std::size_t k = negative ? 1 : 0; k < e; ++k)
    if (scientific[k] != '.') digits += scientific[k];
  return DecimalLayout(negative, digits, std::atoi(scientific.c_str() + e + 1) + shift);
}

} // namespace

std::string ShortestSingle(Single x, int shift) { return ShortestMoved(x, shift); }

std::string ExactLength(Double metres, const ReportUnit& unit) {
  return unit.power == 0 ? Exact(metres) : ShortestMoved(metres, -unit.power);
}

std::string WavelengthNanometres(Double metres, int digits) {
  const Extended nanometres = Extended(metres) * 1e9L;
  if (std::fabs(nanometres) <= std::numeric_limits<Single>::max()) {
    // Within the rounding of the conversion to metres (a few units in the
    // last place of a DOUBLE) of a SINGLE number of nanometres.
    const auto single = static_cast<Single>(nanometres);
    if (std::fabs(nanometres - single) <= std::ldexp(std::fabs(nanometres), -50)) return ShortestSingle(single);
  }
  return ReadableNanometres(metres, digits);
}

std::string ReadableDesignDouble(Double x, int digits) {
  if (std::isfinite(x) && std::fabs(x) <= std::numeric_limits<Single>::max()) {
    // Within the rounding of the design file's sixteen digits (a few units
    // in the last place of a DOUBLE) of a SINGLE.
    const auto single = static_cast<Single>(x);
    if (std::fabs(Extended(x) - single) <= std::ldexp(std::fabs(x), -50)) return Readable(x, 7);
  }
  return Readable(x, digits);
}

std::optional<ReportUnit> FindReportUnit(std::string_view word) {
  for (const LengthUnit& u : LengthUnits())
    if (word == u.word) return ReportUnit{u.word, u.power};
  return std::nullopt;
}

Double InUnit(Double metres, const ReportUnit& unit) { return Scaled(metres, -unit.power); }

Double PerUnit(Double perMetre, const ReportUnit& unit) { return Scaled(perMetre, unit.power); }

std::string ReadableLength(Double metres, const ReportUnit& unit, int digits) {
  return Readable(InUnit(metres, unit), digits) + " " + unit.word;
}

std::string SingleLength(Single metres, const ReportUnit& unit) {
  return ShortestSingle(metres, -unit.power) + " " + unit.word;
}

std::string Exact(double x) { return Shortest(x); }
std::string Exact(float x) { return Shortest(x); }

} // namespace vitraro
