#include "text/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/kinds.h"
#include "model/run_time_error.h"
#include "text/sixteen_digits.h"

namespace vitraro {
namespace {

template <typename T>
struct FormCase {
  T value;
  const char* print; // print form, blanks included
  const char* write; // write form
};

template <typename T>
void CheckForms(const FormCase<T>* cases, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const FormCase<T>& c = cases[k];
    SCOPED_TRACE(std::string("expected write form ") + c.write);
    EXPECT_EQ(PrintForm(c.value), c.print);
    EXPECT_EQ(WriteForm(c.value), c.write);
    // The digit text is the write form without its sign.
    std::string digits = c.write[0] == '-' ? c.write + 1 : c.write;
    EXPECT_EQ(DigitText(c.value), digits);
  }
}

// A SINGLE as the design holds it: computed in extended and stored once.
Single S(Extended x) { return StoreSingle(x); }
// A SINGLE value widened to DOUBLE without change of value.
Double Widened(Single x) { return static_cast<Double>(x); }

TEST(NumberTextTest, SingleForms) {
  const FormCase<Single> cases[] = {
      // The worked values of the number text.
      {0.0f, " 0 ", "0"},
      {1.0f, " 1 ", "1"},
      {-2.5f, "-2.5 ", "-2.5"},
      {S(0.1L), " .1 ", ".1"},
      {S(1.0L / 3.0L), " .3333333 ", ".3333333"},
      {S(2.0L / 3.0L), " .6666667 ", ".6666667"},
      {S(656.3L), " 656.3 ", "656.3"},
      {S(-0.001L), "-.001 ", "-.001"},
      {1234567.0f, " 1234567 ", "1234567"},
      {12345678.0f, " 1.234568E+07 ", "1.234568E+07"},
      {10000000.0f, " 1E+07 ", "1E+07"},
      {S(0.0000001L), " .0000001 ", ".0000001"},
      {S(0.00000015L), " 1.5E-07 ", "1.5E-07"},
      {S(0.000000001L), " 1E-09 ", "1E-09"},
      // Zero of either sign is not negative.
      {-0.0f, " 0 ", "0"},
      // A 5 in the eighth digit rounds up.
      {7654320.5f, " 7654321 ", "7654321"},
      {8388607.5f, " 8388608 ", "8388608"},
      {S(-7654320.5L), "-7654321 ", "-7654321"},
      // Rounding to 7 digits that carries through all of them.
      {S(9999999.5L), " 1E+07 ", "1E+07"},
      {S(1e-6L), " .000001 ", ".000001"}, // 9.999999974752427e-07 widened
      {S(1e-8L), " 1E-08 ", "1E-08"},     // the carry moves it past the border
      {S(1e11L), " 1E+11 ", "1E+11"},     // 99999997952
      {S(1e-2L), " .01 ", ".01"},
      // Seven digits are kept, the eighth decides.
      {S(0.99999994L), " .9999999 ", ".9999999"},
      {S(123.4567L), " 123.4567 ", "123.4567"},
      // Borders of the plain layouts: n + e = 7 and |e| = 7 are plain.
      {12345670.0f, " 1.234567E+07 ", "1.234567E+07"},
      {1200.0f, " 1200 ", "1200"},
      {1000000.0f, " 1000000 ", "1000000"},
      {S(0.0001234L), " .0001234 ", ".0001234"},
      {S(0.00001234567L), " 1.234567E-05 ", "1.234567E-05"},
      {S(0.0000012L), " .0000012 ", ".0000012"}, // 12 x 10^-7
      {S(0.00000012L), " 1.2E-07 ", "1.2E-07"},  // 12 x 10^-8
      // Focal distances as a run records them.
      {S(0.0983050847L), " 9.830508E-02 ", "9.830508E-02"},
      {S(-12.345678L), "-12.34568 ", "-12.34568"},
      {S(105.26316L), " 105.2632 ", "105.2632"},
      {S(-0.5123456789L), "-.5123457 ", "-.5123457"},
      {S(15000000.0L), " 1.5E+07 ", "1.5E+07"},
      {S(-2.5e-5L), "-.000025 ", "-.000025"},
      // Ends of the SINGLE range.
      {std::numeric_limits<Single>::max(), " 3.402823E+38 ", "3.402823E+38"},
      {std::numeric_limits<Single>::min(), " 1.175494E-38 ", "1.175494E-38"},
      {std::numeric_limits<Single>::denorm_min(), " 1.401298E-45 ", "1.401298E-45"},
      {-std::numeric_limits<Single>::denorm_min(), "-1.401298E-45 ", "-1.401298E-45"},
  };
  CheckForms(cases, std::size(cases));
}

TEST(NumberTextTest, DoubleForms) {
  const FormCase<Double> cases[] = {
      {0.0, " 0 ", "0"},
      {-0.0, " 0 ", "0"},
      {-1.0, "-1 ", "-1"},
      // The SINGLE's rounding error shows in a DOUBLE.
      {Widened(S(0.1L)), " .1000000014901161 ", ".1000000014901161"},
      {Widened(S(656.3L)), " 656.2999877929688 ", "656.2999877929688"},
      {Widened(S(1.0003L)), " 1.000300049781799 ", "1.000300049781799"},
      {Widened(S(1e-6L)), " 9.999999974752427D-07 ", "9.999999974752427D-07"},
      // Exactly 1234.5670166015625: the tie at the 17th digit rounds up.
      {Widened(S(1234.567L)), " 1234.567016601563 ", "1234.567016601563"},
      {-Widened(S(1234.567L)), "-1234.567016601563 ", "-1234.567016601563"},
      {1234567890123456.5, " 1234567890123457 ", "1234567890123457"},
      {1234567890123455.5, " 1234567890123456 ", "1234567890123456"},
      {0.5000000000000026, " .5000000000000026 ", ".5000000000000026"}, // ...0255351...
      {1.0000000000000002, " 1 ", "1"},                                 // the next double above 1
      // A preset wavelength: SINGLE nanometres scaled in extended.
      {StoreDouble(static_cast<Extended>(S(656.3L)) * 1e-9L), " 6.562999877929688D-07 ", "6.562999877929688D-07"},
      {5.5e-7, " .00000055 ", ".00000055"},
      {0.000000001, " .000000001 ", ".000000001"},
      // Borders: n + e = 16 and |e| = 16 are plain, one more is not.
      {1e15, " 1000000000000000 ", "1000000000000000"},
      {1e16, " 1D+16 ", "1D+16"},
      {1234567890123456.0, " 1234567890123456 ", "1234567890123456"},
      {12345678901234567.0, " 1.234567890123457D+16 ", "1.234567890123457D+16"},
      {1e-16, " .0000000000000001 ", ".0000000000000001"},
      {1e-17, " 1D-17 ", "1D-17"},
      {1.5e-16, " 1.5D-16 ", "1.5D-16"},
      // Rounding to 16 digits that carries through all of them.
      {1e-7, " .0000001 ", ".0000001"}, // 9.99999999999999954748e-08
      {1e24, " 1D+24 ", "1D+24"},       // 999999999999999983222784
      {1e23, " 9.999999999999999D+22 ", "9.999999999999999D+22"},
      // Three-digit exponents.
      {1e100, " 1D+100 ", "1D+100"},
      {1e-100, " 1D-100 ", "1D-100"},
      {-1.5e-300, "-1.5D-300 ", "-1.5D-300"},
      {1e99, " 1D+99 ", "1D+99"},
      // Ends of the DOUBLE range.
      {std::numeric_limits<Double>::max(), " 1.797693134862316D+308 ", "1.797693134862316D+308"},
      {std::numeric_limits<Double>::min(), " 2.225073858507201D-308 ", "2.225073858507201D-308"},
      {std::numeric_limits<Double>::denorm_min(), " 4.940656458412465D-324 ", "4.940656458412465D-324"},
  };
  CheckForms(cases, std::size(cases));
}

TEST(NumberTextTest, IntegerForms) {
  const FormCase<Integer> cases[] = {
      {11, " 11 ", "11"},    {-3, "-3 ", "-3"},           {0, " 0 ", "0"},
      {100, " 100 ", "100"}, {32767, " 32767 ", "32767"}, {-32768, "-32768 ", "-32768"},
  };
  CheckForms(cases, std::size(cases));
}

TEST(NumberTextTest, ValueWithoutNumberTextIsOverflow) {
  EXPECT_THROW(DigitText(std::numeric_limits<Double>::infinity()), RunTimeError);
  EXPECT_THROW(PrintForm(-std::numeric_limits<Single>::infinity()), RunTimeError);
  EXPECT_THROW(WriteForm(std::numeric_limits<Double>::quiet_NaN()), RunTimeError);
}

// Reference digits from the exact decimal expansion (glibc's printf prints a
// double exactly when given enough places), rounded half up by hand.
struct Rounded {
  std::string digits; // trailing zeros dropped
  int lead;           // decimal exponent of the first digit
};

Rounded ExactRounded(double magnitude, int places) {
  static char text[1000];
  std::snprintf(text, sizeof text, "%.800e", magnitude);
  std::string all;
  all += text[0];
  const char* p = text + 2;
  while (*p != 'e') all += *p++;
  int lead = std::atoi(p + 1);
  auto round_at = [&](std::string& d, std::size_t keep) {
    bool up = d[keep] >= '5';
    d.resize(keep);
    if (!up) return;
    std::size_t k = keep;
    while (k > 0 && d[k - 1] == '9') d[--k] = '0';
    if (k > 0) {
      ++d[k - 1];
    } else {
      d.insert(d.begin(), '1');
      d.pop_back();
      ++lead;
    }
  };
  round_at(all, 16);
  if (places < 16) round_at(all, static_cast<std::size_t>(places));
  while (all.size() > 1 && all.back() == '0') all.pop_back();
  return {all, lead};
}

// Digits and exponent that a digit text shows, whatever its layout.
Rounded Shown(const std::string& text) {
  std::string digits;
  int lead = 0;
  std::size_t letter = text.find_first_of("ED");
  if (letter != std::string::npos) {
    for (std::size_t k = 0; k < letter; ++k)
      if (text[k] != '.') digits += text[k];
    lead = std::stoi(text.substr(letter + 1));
  } else if (text[0] == '.') {
    std::size_t k = 1;
    while (text[k] == '0') ++k;
    digits = text.substr(k);
    lead = -static_cast<int>(k);
  } else {
    std::size_t point = text.find('.');
    lead = static_cast<int>(point == std::string::npos ? text.size() : point) - 1;
    for (char c : text)
      if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, lead};
}

void ExpectAsExactRounding(double magnitude, const std::string& text, int places) {
  Rounded want = ExactRounded(magnitude, places);
  Rounded got = Shown(text);
  EXPECT_EQ(got.digits, want.digits) << "value " << text << " (%.17g " << magnitude << ")";
  EXPECT_EQ(got.lead, want.lead) << "value " << text;
}

// Compares the digit text of many values against the exact expansion, so
// that the short cut through 25 correctly rounded digits is checked where it
// matters: floats between 1024 and 2048 with an odd last bit have exactly 17
// significant digits ending in 5, a tie at the 16-digit rounding when widened.
TEST(NumberTextTest, DigitsMatchExactExpansion) {
  std::mt19937_64 random(20240611);
  int ties = 0;
  for (int k = 0; k < 3000; ++k) {
    double d = std::bit_cast<double>(random());
    if (std::isfinite(d) && d != 0) ExpectAsExactRounding(std::fabs(d), DigitText(d), 16);

    float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f) && f != 0) ExpectAsExactRounding(std::fabs(f), DigitText(f), 7);

    std::uint32_t odd = std::bit_cast<std::uint32_t>(1024.0f) | 1u | (static_cast<std::uint32_t>(random()) & 0x7FFFFEu);
    float tie = std::bit_cast<float>(odd);
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.40e", static_cast<double>(tie));
    if (exact[17] == '5' && std::string(exact + 18, 23).find_first_not_of('0') == std::string::npos) ++ties;
    ExpectAsExactRounding(tie, DigitText(static_cast<double>(tie)), 16);
    ExpectAsExactRounding(tie, DigitText(tie), 7);
  }
  EXPECT_GT(ties, 1000); // the tie path was really taken
}

// The 16 digits of a value as the reference rounding gives them: the digit
// string padded to 16 places.
SixteenDigits ReferenceSixteen(double magnitude) {
  Rounded r = ExactRounded(magnitude, 16);
  r.digits.resize(16, '0');
  return {std::stoull(r.digits), r.lead};
}

// Values of every kind the quick way has to get right, each checked against
// the exact way and against the reference rounding: random values over the
// whole range the exact powers of ten cover and beyond, values within a few
// units of a 16-digit half (the quick way must step aside for them), exact
// halves at many magnitudes (which must round up), values next to a power of
// ten (where the first digit or the carry changes), and SINGLE values widened.
TEST(NumberTextTest, SixteenDigitsTheQuickWayAgreeWithTheExpansion) {
  std::mt19937_64 random(20261223);
  std::vector<double> values;
  // Random values from 1e-14 to 1e44, uniform in the exponent.
  std::uniform_real_distribution<double> exponent(-14, 44);
  for (int k = 0; k < 6000; ++k) values.push_back(std::pow(10.0, exponent(random)));
  // Random bits with a random decimal exponent: every mantissa pattern.
  for (int k = 0; k < 3000; ++k) {
    const double unit = std::bit_cast<double>((random() & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    values.push_back(std::ldexp(unit, static_cast<int>(random() % 180) - 50));
  }
  // Next to a 16-digit half: 17 digits ending in 5, and a few units on either side.
  char text[64];
  for (int k = 0; k < 3000; ++k) {
    std::snprintf(text, sizeof text, "%llu.%015llu5e%d", static_cast<unsigned long long>(1 + random() % 9),
                  static_cast<unsigned long long>(random() % 1000000000000000ull),
                  static_cast<int>(random() % 56) - 14);
    const double near = std::strtod(text, nullptr);
    double v = near;
    for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 7; ++step, v = std::nextafter(v, HUGE_VAL)) values.push_back(v);
  }
  // Exact halves: t / 2^j with t odd and t 5^j of 17 digits, so that the
  // expansion is those 17 digits ending in 5.
  int halves = 0;
  for (int j = 1; j <= 23; ++j) {
    long double five = std::pow(5.0L, j);
    for (int k = 0; k < 60; ++k) {
      const long double low = 1e16L / five, high = std::min(1e17L / five, 0x1p53L);
      if (low >= high) break;
      std::uint64_t t = static_cast<std::uint64_t>(low + (high - low) * (random() % 1000000) / 1e6L) | 1u;
      if (t * five < 1e16L || t * five >= 1e17L || t >= (1ull << 53)) continue;
      values.push_back(std::ldexp(static_cast<double>(t), -j));
      ++halves;
    }
  }
  // Whole numbers and a half: I + 0.5 for 16-digit I below 2^52.
  for (int k = 0; k < 500; ++k) {
    values.push_back(static_cast<double>(1000000000000000ull + random() % 3500000000000000ull) + 0.5);
    ++halves;
  }
  // Next to powers of ten, and to the largest 16 digits before them.
  for (int j = -16; j <= 44; ++j) {
    for (const char* form : {"1e%d", "9.9999999999999995e%d", "9.999999999999999e%d", "5e%d", "2.5e%d"}) {
      std::snprintf(text, sizeof text, form, j);
      double v = std::strtod(text, nullptr);
      for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0);
      for (int step = 0; step < 9; ++step, v = std::nextafter(v, HUGE_VAL)) values.push_back(v);
    }
  }
  // SINGLE values widened: random ones, and the floats of 17 digits ending in 5.
  for (int k = 0; k < 3000; ++k) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f) && f != 0) values.push_back(std::fabs(f));
    values.push_back(std::bit_cast<float>(std::bit_cast<std::uint32_t>(1024.0f) | 1u |
                                          (static_cast<std::uint32_t>(random()) & 0x7FFFFEu)));
  }
  EXPECT_GT(halves, 1000);

  for (double v : values) {
    ASSERT_TRUE(std::isfinite(v) && v > 0) << v;
    const SixteenDigits quick = RoundToSixteenDigits(v);
    const SixteenDigits exact = RoundToSixteenDigitsExactly(v);
    const SixteenDigits reference = ReferenceSixteen(v);
    ASSERT_EQ(exact.digits, reference.digits) << std::hexfloat << v;
    ASSERT_EQ(exact.lead, reference.lead) << std::hexfloat << v;
    ASSERT_EQ(quick.digits, exact.digits) << std::hexfloat << v;
    ASSERT_EQ(quick.lead, exact.lead) << std::hexfloat << v;
  }
}

// The 7-digit text of SINGLE values rounds from the 16 digits, digit 8 deciding:
// values whose first 8 of 16 digits end in 5 or 4, and their neighbours.
TEST(NumberTextTest, SevenDigitsOfSinglesNextToTheirHalves) {
  std::mt19937_64 random(7);
  char text[64];
  int checked = 0;
  for (int k = 0; k < 4000; ++k) {
    std::snprintf(text, sizeof text, "%llu.%06llu%se%d", static_cast<unsigned long long>(1 + random() % 9),
                  static_cast<unsigned long long>(random() % 1000000), k % 2 ? "5" : "49999999",
                  static_cast<int>(random() % 70) - 35);
    float f = std::strtof(text, nullptr);
    for (int step = 0; step < 2; ++step) f = std::nextafter(f, 0.0f);
    for (int step = 0; step < 5; ++step, f = std::nextafter(f, HUGE_VALF)) {
      if (!std::isfinite(f) || f == 0) continue;
      ExpectAsExactRounding(f, DigitText(f), 7);
      ExpectAsExactRounding(f, WriteForm(-f).substr(1), 7);
      ++checked;
    }
  }
  EXPECT_GT(checked, 15000);
}

// The quick way counts on the x87 unit rounding to nearest with 64-bit
// significands; set to anything else (53-bit significands, rounding toward
// zero), the digits must still be the exact ones.
TEST(NumberTextTest, SixteenDigitsWhateverTheExtendedUnitIsSetTo) {
  std::mt19937_64 random(11);
  std::vector<double> values;
  char text[64];
  for (int k = 0; k < 500; ++k) {
    std::snprintf(text, sizeof text, "%llu.%015llu5e%d", static_cast<unsigned long long>(1 + random() % 9),
                  static_cast<unsigned long long>(random() % 1000000000000000ull),
                  static_cast<int>(random() % 30) - 10);
    const double near = std::strtod(text, nullptr);
    values.push_back(near);
    values.push_back(std::nextafter(near, 0.0));
    values.push_back(std::nextafter(near, HUGE_VAL));
    values.push_back(std::pow(10.0, static_cast<int>(random() % 40) - 12) * (1 + (random() % 1000) / 1000.0));
  }
  unsigned short saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  for (const unsigned short control : {static_cast<unsigned short>((saved & ~0x0F00) | 0x0200),    // 53 bits
                                       static_cast<unsigned short>((saved & ~0x0F00) | 0x0F00)}) { // toward zero
    std::vector<SixteenDigits> got;
    asm volatile("fldcw %0" : : "m"(control));
    for (double v : values) got.push_back(RoundToSixteenDigits(v));
    asm volatile("fldcw %0" : : "m"(saved));
    for (std::size_t k = 0; k < values.size(); ++k) {
      const SixteenDigits want = ReferenceSixteen(values[k]);
      ASSERT_EQ(got[k].digits, want.digits) << std::hex << control << " " << std::hexfloat << values[k];
      ASSERT_EQ(got[k].lead, want.lead) << std::hex << control << " " << std::hexfloat << values[k];
    }
  }
}

} // namespace
} // namespace vitraro
