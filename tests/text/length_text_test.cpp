// Lengths typed with or without a unit.
#include "text/length_text.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "text/answer.h"

namespace vitraro {
namespace {

// The DOUBLE the input rule gives the decimal text in metres.
Double Metres(const char* text) {
  const ValueKind kinds[] = {ValueKind::Double};
  return std::get<Double>(ParseAnswer(text, kinds).values.at(0));
}

TEST(LengthText, AUnitMovesTheDecimalPointOfTheNumberTyped) {
  struct Case {
    const char* text;
    const char* metres; // the same length as a bare number
  };
  const Case cases[] = {
      {".07", ".07"},           {"70mm", ".07"},        {"7cm", ".07"},   {"70000um", ".07"},
      {"70000000 nm", ".07"},   {"70 mm", ".07"},       {"0.07m", ".07"}, {"-5mm", "-.005"},
      {"1e3mm", "1"},           {"2.5D-2 m", ".025"},   {"&H64mm", ".1"}, {"656.3nm", "6.563E-7"},
      {"70\u00b5m", "7E-5"},    {"70\u03bcm", "7E-5"},  {"5%mm", ".005"}, {" 12 ", "12"},
      {"1D+300 nm", "1D+291"},  {"1E-320mm", "1E-323"},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto length = ReadDoubleLength(c.text, why);
    ASSERT_TRUE(length) << c.text << ": " << why;
    EXPECT_EQ(*length, Metres(c.metres)) << c.text;
  }
}

TEST(LengthText, TheLengthIsRoundedOnceToTheKindKept) {
  // A decimal a hair above the midpoint between 1 and the SINGLE above it:
  // rounded once it is the SINGLE above 1; through a DOUBLE first (the
  // midpoint itself) it would tie to even and be 1.
  const Single above_one = std::nextafter(1.0f, 2.0f);
  std::string why;
  EXPECT_EQ(ReadSingleLength("1000.00005960464477539062500001mm", why), above_one) << why;
  EXPECT_EQ(ReadSingleLength("100.000005960464477539062500001cm", why), above_one) << why;
  // The unit is taken before the rounding: 1E+40 is beyond SINGLE, 1E+40 nm
  // is not.
  EXPECT_EQ(ReadSingleLength("1E+40nm", why), Single(1e31)) << why;
  EXPECT_FALSE(ReadSingleLength("1E+40", why));
  EXPECT_EQ(why, "is too large (Overflow)");
}

TEST(LengthText, ARefusalSaysWhatIsWrong) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"12 parsecs",
       "has an unknown unit \"parsecs\" (a length is in m, cm, mm, um or nm, or a bare number in the unit of the report)"},
      {"100MM", "has an unknown unit \"MM\"; units are lower case: did you mean \"mm\"?"},
      {"7 CM", "has an unknown unit \"CM\"; units are lower case: did you mean \"cm\"?"},
      {"1KM", "has an unknown unit \"KM\" (a length is in m, cm, mm, um or nm, or a bare number in the unit of the report)"},
      {"1km", "has an unknown unit \"km\""},
      {"1dm", "has an unknown unit \"dm\""}, // not 1D (an exponent without digits) in metres
      {"3 em", "has an unknown unit \"em\""},
      {"1mm mm", "has an unknown unit \"mm mm\""},
      {"abc", "is not a number"},
      {"mm", "is not a number"},
      {"", "is not a number"},
      {"1,2", "is not a number"},
      {"1..2", "is not a number"},
      {"1e999mm", "is too large (Overflow)"},
      {"5.5%mm", "does not hold the mark behind it (Type mismatch)"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ReadDoubleLength(c.text, why)) << c.text;
    EXPECT_EQ(why.substr(0, std::string(c.why).size()), c.why) << c.text;
  }
}

} // namespace
} // namespace vitraro
