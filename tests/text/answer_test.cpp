#include "text/answer.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/run_time_error.h"

namespace vitraro {
namespace {

using K = ValueKind;
const std::vector<ValueKind> kOneSingle{K::Single};
const std::vector<ValueKind> kOneDouble{K::Double};
const std::vector<ValueKind> kTwoDoubles{K::Double, K::Double};
const std::vector<ValueKind> kOneText{K::Text};
const std::vector<ValueKind> kOneInteger{K::Integer};
const std::vector<ValueKind> kDoubleAndText{K::Double, K::Text};

Value S(Single x) { return x; }
Value D(Double x) { return x; }
Value I(int x) { return static_cast<Integer>(x); }
Value T(std::string x) { return x; }

// The float just above 1, and a decimal a hair above the midpoint between 1
// and it: its nearest double is the midpoint itself, so rounding through a
// double would give 1 (tie to even) instead of the float above.
const Single kAboveOne = std::nextafter(1.0f, 2.0f);
const char* const kHairAboveMidpoint = "1.00000005960464477539062500001";

struct AnswerCase {
  std::string line;
  std::vector<ValueKind> kinds;
  bool accepted;
  std::string message;       // when refused
  std::vector<Value> values; // when accepted
};

void CheckAnswers(const std::vector<AnswerCase>& cases) {
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE("answer [" + c.line + "]");
    ParsedAnswer got = ParseAnswer(c.line, c.kinds);
    EXPECT_EQ(got.accepted, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(got.values, c.values);
    } else {
      EXPECT_EQ(got.message, c.message);
      EXPECT_EQ(got.overflow, c.message == "Overflow"); // the refusal's kind goes with its message
      EXPECT_TRUE(got.values.empty());
    }
  }
}

AnswerCase Ok(std::string line, std::vector<ValueKind> kinds, std::vector<Value> values) {
  return {std::move(line), std::move(kinds), true, "", std::move(values)};
}
AnswerCase Refused(std::string line, std::vector<ValueKind> kinds, std::string message = "") {
  return {std::move(line), std::move(kinds), false, std::move(message), {}};
}

TEST(AnswerTest, OneSingleNumberSyntax) {
  CheckAnswers({
      Ok("5", kOneSingle, {S(5)}),
      Ok("  12  ", kOneSingle, {S(12)}),
      Ok("\t12\t", kOneSingle, {S(12)}),
      Ok("-2.5", kOneSingle, {S(-2.5f)}),
      Ok("+.5", kOneSingle, {S(0.5f)}),
      Ok("7.", kOneSingle, {S(7)}),
      Ok("1 000", kOneSingle, {S(1000)}),
      Ok("1 2", kOneSingle, {S(12)}),
      Ok("- 1 . 5 e 2", kOneSingle, {S(-150)}),
      Ok("1.5e2", kOneSingle, {S(150)}),
      Ok("1.5E2", kOneSingle, {S(150)}),
      Ok("1.5D2", kOneSingle, {S(150)}),
      Ok("1.5d+2", kOneSingle, {S(150)}),
      Ok("15E-1", kOneSingle, {S(1.5f)}),
      Ok("1E", kOneSingle, {S(1)}),
      Ok("1E-", kOneSingle, {S(1)}),
      Ok("000123.4500", kOneSingle, {S(123.45f)}),
      Ok(".", kOneSingle, {S(0)}),
      Ok("", kOneSingle, {S(0)}),
      Ok(" \t ", kOneSingle, {S(0)}),
      Refused("12abc", kOneSingle),
      Refused("abc", kOneSingle),
      Refused("1.2.3", kOneSingle),
      Refused("1,2", kOneSingle),
      Refused(",", kOneSingle),
      Refused("E5", kOneSingle),
      Refused("--5", kOneSingle),
  });
}

TEST(AnswerTest, RadixForms) {
  CheckAnswers({
      Ok("&H1F", kOneSingle, {S(31)}),
      Ok("&h1f", kOneSingle, {S(31)}),
      Ok(" & H 1F ", kOneSingle, {S(31)}),
      Ok("&O17", kOneSingle, {S(15)}),
      Ok("&o17", kOneSingle, {S(15)}),
      Ok("&17", kOneSingle, {S(15)}),
      Ok("&HFFFF", kOneSingle, {S(65535)}),
      Ok("&HFFFFFFFFFFFFFFFF", kOneDouble, {D(18446744073709551615.0)}),
      Ok("&777777777777777777777", kOneDouble, {D(9223372036854775807.0)}),
      Ok("&H7FFF", kOneInteger, {I(32767)}),
      Refused("&H8000", kOneInteger, "Overflow"),
      Refused(std::string("&H1") + std::string(40, '0'), kOneSingle, "Overflow"),
      Refused("&18", kOneSingle), // 8 is no octal digit
      Refused("&H1F.5", kOneSingle),
      Refused("-&H1F", kOneSingle),
  });
}

TEST(AnswerTest, TypeMarks) {
  CheckAnswers({
      Ok("5!", kOneSingle, {S(5)}),
      Ok("5.5#", kOneSingle, {S(5.5f)}),
      Ok("5%", kOneSingle, {S(5)}),
      Ok("5 %", kOneSingle, {S(5)}),
      Ok("5.0%", kOneSingle, {S(5)}),
      Ok("1.5E1%", kOneSingle, {S(15)}),
      Ok("-32768%", kOneSingle, {S(-32768)}),
      Ok("40000&", kOneSingle, {S(40000)}),
      Ok("-2147483648&", kOneDouble, {D(-2147483648.0)}),
      Ok("&H1F%", kOneSingle, {S(31)}),
      Refused("5.5%", kOneSingle, "Type mismatch"),
      Refused("40000%", kOneSingle, "Type mismatch"),
      Refused("32768%", kOneSingle, "Type mismatch"),
      Refused("&HFFFF%", kOneSingle, "Type mismatch"),
      Refused("2147483648&", kOneDouble, "Type mismatch"),
      Refused("1E20&", kOneDouble, "Type mismatch"),
      Refused("5.5&", kOneDouble, "Type mismatch"),
      Refused("40000&", kOneInteger, "Overflow"),
      Refused("5%%", kOneSingle),
      Refused("5%x", kOneSingle),
  });
}

TEST(AnswerTest, RangeOfTheKindAsked) {
  const std::string longest_number = "1" + std::string(254, '0'); // 255 characters
  CheckAnswers({
      Refused("1E39", kOneSingle, "Overflow"),
      Refused("-1E39", kOneSingle, "Overflow"),
      Refused("1E400000000000000000000", kOneSingle, "Overflow"),
      Refused("3.4028236E38", kOneSingle, "Overflow"),
      Ok("3.4028234E38", kOneSingle, {S(std::numeric_limits<float>::max())}),
      Ok("1E39", kOneDouble, {D(1e39)}),
      Ok("1D308", kOneDouble, {D(1e308)}),
      Refused("1D309", kOneDouble, "Overflow"),
      Refused("-1D309", kOneDouble, "Overflow"),
      // The largest DOUBLE's own 16-digit text rounds past it, yet reads as it.
      Ok("1.797693134862316D+308", kOneDouble, {D(std::numeric_limits<double>::max())}),
      Ok("-1.797693134862316D308", kOneDouble, {D(-std::numeric_limits<double>::max())}),
      Refused("1.7976931348623161D308", kOneDouble, "Overflow"),
      // Too small for the kind: the nearest denormal, or 0.
      Ok("1E-40", kOneSingle, {S(1e-40f)}),
      Ok("1E-50", kOneSingle, {S(0)}),
      Ok("1E-400000000000000000000", kOneSingle, {S(0)}),
      Ok("1D-320", kOneDouble, {D(1e-320)}),
      Ok("1D-400", kOneDouble, {D(0)}),
      Ok("0E999999", kOneSingle, {S(0)}),
      Ok("000.000E999999", kOneDouble, {D(0)}),
      Refused("0.00001E999999", kOneDouble, "Overflow"),
      Ok(longest_number, kOneDouble, {D(1e254)}),
      Refused(longest_number, kOneSingle, "Overflow"),
  });
  ASSERT_EQ(longest_number.size(), 255u);
}

TEST(AnswerTest, RoundsOnceToTheKindAsked) {
  CheckAnswers({
      Ok("1.00000001", kOneSingle, {S(1.0f)}),
      Ok("0.1", kOneSingle, {S(0.1f)}),
      Ok("0.1", kOneDouble, {D(0.1)}),
      Ok("1.33", kOneDouble, {D(1.33)}),
      Ok("1.33", kOneSingle, {S(1.33f)}),
      Ok("656.3", kOneSingle, {S(656.3f)}),
      Ok(kHairAboveMidpoint, kOneSingle, {S(kAboveOne)}),
  });
  // The guard above only means something if the detour through a double
  // really lands on the tie.
  ASSERT_EQ(static_cast<float>(std::stod(kHairAboveMidpoint)), 1.0f);
}

TEST(AnswerTest, IntegerRoundsToNearestEven) {
  CheckAnswers({
      Ok("7", kOneInteger, {I(7)}),
      Ok("2.5", kOneInteger, {I(2)}),
      Ok("3.5", kOneInteger, {I(4)}),
      Ok("-2.5", kOneInteger, {I(-2)}),
      Ok("2.4999", kOneInteger, {I(2)}),
      Ok("2.5000000000000000001", kOneInteger, {I(3)}),
      Ok(".5", kOneInteger, {I(0)}),
      Ok(".51", kOneInteger, {I(1)}),
      Ok("0.0001", kOneInteger, {I(0)}),
      Ok("1.5E1", kOneInteger, {I(15)}),
      Ok("32767", kOneInteger, {I(32767)}),
      Ok("32767.4", kOneInteger, {I(32767)}),
      Ok("-32768.5", kOneInteger, {I(-32768)}),
      Ok("", kOneInteger, {I(0)}),
      Refused("32767.5", kOneInteger, "Overflow"),
      Refused("-32769", kOneInteger, "Overflow"),
      Refused("1E20", kOneInteger, "Overflow"),
  });
}

TEST(AnswerTest, TwoValues) {
  CheckAnswers({
      Ok("1,2", kTwoDoubles, {D(1), D(2)}),
      Ok(" 1 , 2 ", kTwoDoubles, {D(1), D(2)}),
      Ok("\t3\t,\t4\t", kTwoDoubles, {D(3), D(4)}),
      Ok(",5", kTwoDoubles, {D(0), D(5)}),
      Ok("  ,5", kTwoDoubles, {D(0), D(5)}),
      Ok("-1.5E-3,&H10", kTwoDoubles, {D(-0.0015), D(16)}),
      Ok("1.5,hello world", kDoubleAndText, {D(1.5), T("hello world")}),
      Ok(",\"\"", kDoubleAndText, {D(0), T("")}),
      Refused("", kTwoDoubles),
      Refused("   ", kTwoDoubles),
      Refused("1,", kTwoDoubles),
      Refused("1, ", kTwoDoubles),
      Refused(",", kTwoDoubles),
      Refused("1,2,3", kTwoDoubles),
      Refused("1 2", kTwoDoubles),
      Refused("1;2", kTwoDoubles),
      Refused("1,,2", kTwoDoubles),
      Refused("1.5,", kDoubleAndText),
      // The form of the whole answer is judged before any value's size, and
      // then the values from left to right.
      Refused("1D309,abc", kTwoDoubles),
      Refused("1D309,2", kTwoDoubles, "Overflow"),
      Refused("1,1D309", kTwoDoubles, "Overflow"),
      Refused("5.5%,1D309", kTwoDoubles, "Type mismatch"),
  });
}

TEST(AnswerTest, OneText) {
  const std::string longest_text(255, 'x');
  CheckAnswers({
      Ok("", kOneText, {T("")}),
      Ok("   ", kOneText, {T("")}),
      Ok("abc", kOneText, {T("abc")}),
      Ok("  abc  ", kOneText, {T("abc")}),
      Ok("a b  c", kOneText, {T("a b  c")}),
      Ok("\tlens.dat", kOneText, {T("lens.dat")}),
      Ok("12abc", kOneText, {T("12abc")}),
      Ok("ab\"c", kOneText, {T("ab\"c")}),
      Ok("\"a,b\"", kOneText, {T("a,b")}),
      Ok("  \" a,b \"  ", kOneText, {T(" a,b ")}),
      Ok("\"\"", kOneText, {T("")}),
      Ok("\"abc", kOneText, {T("abc")}),
      Ok(longest_text, kOneText, {T(longest_text)}),
      Refused("a,b", kOneText),
      Refused("a,", kOneText),
      Refused("\"a\"b", kOneText),
      Refused("\"a\",b", kOneText),
  });
}

struct LeadingCase {
  std::string text;
  ValueKind kind;
  Value expected;
};

TEST(AnswerTest, LeadingNumberOfAFileItem) {
  const std::vector<LeadingCase> cases = {
      {"12abc", K::Single, S(12)},
      {"abc", K::Single, S(0)},
      {"", K::Single, S(0)},
      {"", K::Double, D(0)},
      {"", K::Integer, I(0)},
      {"-", K::Single, S(0)},
      {"1.2.3", K::Single, S(1.2f)},
      {"1E5x", K::Single, S(100000)},
      {"5.5%", K::Single, S(5.5f)},
      {"40000%", K::Double, D(40000)},
      {"-.001", K::Single, S(-0.001f)},
      {"656.3", K::Single, S(656.3f)},
      {"1.234568E+07", K::Single, S(12345680)},
      {"1E-09", K::Single, S(1e-9f)},
      {"1D+100", K::Double, D(1e100)},
      {"1.000300049781799", K::Double, D(1.000300049781799)},
      {"6.562999877929688D-07", K::Double, D(6.562999877929688e-07)},
      {".1000000014901161", K::Double, D(0.1000000014901161)},
      {"&H1F", K::Double, D(31)},
      {"&17", K::Single, S(15)},
      {"\t2\t5", K::Single, S(25)},
      {"1E-50", K::Single, S(0)},
      {kHairAboveMidpoint, K::Single, S(kAboveOne)},
      {"7", K::Integer, I(7)},
      {"2.5", K::Integer, I(2)},
      {"-3.5", K::Integer, I(-4)},
  };
  for (const LeadingCase& c : cases) {
    SCOPED_TRACE("item [" + c.text + "]");
    EXPECT_EQ(LeadingNumber(c.text, c.kind), c.expected);
  }
}

TEST(AnswerTest, LeadingNumberTooLargeIsOverflow) {
  const std::vector<std::pair<std::string, ValueKind>> cases = {
      {"1E39", K::Single},   {"-1E39", K::Single},    {"1D309", K::Double},
      {"40000", K::Integer}, {"32767.5", K::Integer}, {"&H8000", K::Integer},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE("item [" + text + "]");
    try {
      LeadingNumber(text, kind);
      ADD_FAILURE() << "no run-time error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Message(), "Overflow");
    }
  }
}

} // namespace
} // namespace vitraro
