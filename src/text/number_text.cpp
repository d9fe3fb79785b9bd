#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "model/run_time_error.h"

namespace vitraro {

namespace {

// A positive value as significant digits d1..dn (d1 not 0) and the decimal
// exponent of d1, so that the value is d1.d2...dn times 10 to the power lead.
struct Digits {
  char d[16];
  int n;
  int lead;
};

// Reads "d.ddd...e+XX" as written by std::to_chars in scientific format: the
// first `count` digits go to `out`, the exponent is returned.
int ReadScientific(const char* text, const char* end, char* out, int count) {
  out[0] = text[0];
  for (int k = 1; k < count; ++k) out[k] = text[k + 1];
  const char* e = static_cast<const char*>(std::memchr(text, 'e', end - text));
  int exponent = 0;
  const char* p = e + 1;
  if (*p == '+') ++p;
  std::from_chars(p, end, exponent);
  return exponent;
}

// Adds one to the last of the `count` digits; a carry through all of them
// leaves "1000..." and raises the exponent by one.
void RoundUp(Digits& g, int count) {
  int k = count - 1;
  while (k >= 0 && g.d[k] == '9') g.d[k--] = '0';
  if (k >= 0) {
    ++g.d[k];
  } else {
    g.d[0] = '1';
    ++g.lead;
  }
}

// The exact value of v (positive, finite) rounded to 16 significant digits,
// an exact half rounding up. std::to_chars rounds a tie to even, so the
// decision is made from digits 17 onwards: 25 correctly rounded digits settle
// it unless they show a tail of exactly 5 followed by zeros, in which case the
// exact expansion (at most 767 significant digits) decides.
Digits SixteenDigits(double v) {
  Digits g{};
  char text[40];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 24);
  (void)ec;
  char all[25];
  g.lead = ReadScientific(text, end, all, 25);
  std::memcpy(g.d, all, 16);
  int tail = std::memcmp(all + 16, "500000000", 9);
  bool up;
  if (tail != 0) {
    up = tail > 0;
  } else {
    char exact[800];
    auto [xend, xec] = std::to_chars(exact, exact + sizeof exact, v, std::chars_format::scientific, 766);
    (void)xec;
    char first[17];
    g.lead = ReadScientific(exact, xend, first, 17);
    std::memcpy(g.d, first, 16);
    up = first[16] >= '5';
  }
  if (up) RoundUp(g, 16);
  g.n = 16;
  return g;
}

// Digit text of a non-zero finite value with at most `places` significant
// digits; `letter` marks the exponent layout.
std::string FloatDigits(double magnitude, int places, char letter) {
  Digits g = SixteenDigits(magnitude);
  if (places < 16) {
    bool up = g.d[places] >= '5';
    g.n = places;
    if (up) RoundUp(g, places);
  }
  while (g.n > 1 && g.d[g.n - 1] == '0') --g.n;
  const int n = g.n;
  const int e = g.lead - (n - 1); // value = D * 10^e
  std::string s;
  s.reserve(24);
  if (std::abs(e) > places || n + e > places) {
    s += g.d[0];
    if (n > 1) {
      s += '.';
      s.append(g.d + 1, n - 1);
    }
    s += letter;
    s += g.lead < 0 ? '-' : '+';
    int shown = std::abs(g.lead);
    char num[8];
    auto [nend, nec] = std::to_chars(num, num + sizeof num, shown);
    (void)nec;
    if (shown < 10) s += '0';
    s.append(num, nend);
  } else if (n + e <= 0) {
    s += '.';
    s.append(-(n + e), '0');
    s.append(g.d, n);
  } else if (e >= 0) {
    s.append(g.d, n);
    s.append(e, '0');
  } else {
    s.append(g.d, n + e);
    s += '.';
    s.append(g.d + n + e, -e);
  }
  return s;
}

std::string FloatText(double x, int places, char letter) {
  if (!std::isfinite(x)) throw RunTimeError("Overflow");
  if (x == 0) return "0";
  return FloatDigits(std::fabs(x), places, letter);
}

// Zero of either sign counts as not negative.
bool IsNegative(double x) { return x < 0; }

std::string Printed(bool negative, std::string digits) {
  digits.insert(digits.begin(), negative ? '-' : ' ');
  digits += ' ';
  return digits;
}

std::string Written(bool negative, std::string digits) {
  if (negative) digits.insert(digits.begin(), '-');
  return digits;
}

} // namespace

std::string DigitText(Single x) { return FloatText(static_cast<double>(x), 7, 'E'); }
std::string DigitText(Double x) { return FloatText(x, 16, 'D'); }
std::string DigitText(Integer x) {
  int v = x;
  return std::to_string(v < 0 ? -v : v);
}

std::string PrintForm(Single x) { return Printed(IsNegative(x), DigitText(x)); }
std::string PrintForm(Double x) { return Printed(IsNegative(x), DigitText(x)); }
std::string PrintForm(Integer x) { return Printed(x < 0, DigitText(x)); }

std::string WriteForm(Single x) { return Written(IsNegative(x), DigitText(x)); }
std::string WriteForm(Double x) { return Written(IsNegative(x), DigitText(x)); }
std::string WriteForm(Integer x) { return Written(x < 0, DigitText(x)); }

} // namespace vitraro
