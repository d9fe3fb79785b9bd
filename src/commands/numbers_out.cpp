#include "commands/numbers_out.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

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
} // namespace

std::string Exact(double x) { return Shortest(x); }
std::string Exact(float x) { return Shortest(x); }

} // namespace vitraro
