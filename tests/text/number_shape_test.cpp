/*
 * Checks how strictly text is taken as a number. One table pairs texts with the shape ShapeOf must
 * report; a second runs through ReadDoubleLength, which also takes units, and its refusals through
 * ParseStrictNumber as well. Two direct calls then check the values the strict parser returns.
 */
#include "text/number_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "text/length_text.h"

namespace vitraro {
namespace {

// Unfinished means that more characters could still complete the text, as with "1E" or "&H", and
// the empty text counts as such; nothing added to "1E5.5" would mend it. Blanks and units are not
// set aside here: " 1" and "550nm" are no numbers, though the length reader below accepts " 7 "
// and "5mm".
TEST(NumberShape, TellsANumberFromTheStartOfOneAndFromNone) {
  const struct {
    const char* text;
    NumberShape shape;
  } cases[] = {
      // As the program writes numbers.
      {"1", NumberShape::Complete},
      {"-.05", NumberShape::Complete},
      {"1.000300049781799", NumberShape::Complete},
      {"6.562999877929688D-07", NumberShape::Complete},
      {"1.234568E+07", NumberShape::Complete},
      {"1D+100", NumberShape::Complete},
      {"1.797693134862316D+308", NumberShape::Complete},
      // As the input rule reads them besides.
      {"+3", NumberShape::Complete},
      {"1.", NumberShape::Complete},
      {"1.5e2", NumberShape::Complete},
      {"1.5d-2", NumberShape::Complete},
      {"&H1F", NumberShape::Complete},
      {"&hff", NumberShape::Complete},
      {"&O17", NumberShape::Complete},
      {"&17", NumberShape::Complete},
      {"12!", NumberShape::Complete},
      {"7%", NumberShape::Complete},
      // Cut short.
      {"", NumberShape::Unfinished},
      {"-", NumberShape::Unfinished},
      {"+.", NumberShape::Unfinished},
      {".", NumberShape::Unfinished},
      {"1E", NumberShape::Unfinished},
      {"5.5E-", NumberShape::Unfinished},
      {"5.5D+", NumberShape::Unfinished},
      {"&", NumberShape::Unfinished},
      {"&H", NumberShape::Unfinished},
      {"&o", NumberShape::Unfinished},
      // No number.
      {"abc", NumberShape::NotANumber},
      {"550nm", NumberShape::NotANumber},
      {"inf", NumberShape::NotANumber},
      {"nan", NumberShape::NotANumber},
      {"-nan", NumberShape::NotANumber},
      {"1.5.3", NumberShape::NotANumber},
      {"E5", NumberShape::NotANumber},
      {"1E5.5", NumberShape::NotANumber},
      {"1Ex", NumberShape::NotANumber},
      {"&H1G", NumberShape::NotANumber},
      {"&O8", NumberShape::NotANumber},
      {"1!!", NumberShape::NotANumber},
      {"--1", NumberShape::NotANumber},
      {"0x10", NumberShape::NotANumber},
      {"1\r", NumberShape::NotANumber},
      {" 1", NumberShape::NotANumber},
  };
  for (const auto& c : cases) EXPECT_EQ(ShapeOf(c.text), c.shape) << "'" << c.text << "'";
}

// What the command line and the tables read as a number is a number whole:
// the dialogue's input rule reads the start of "1e" or "5D" and drops the
// blank of "1 2"; here they are no numbers, and a unit still follows one.
TEST(NumberShape, TheCommandLineTakesANumberOnlyWhole) {
  const struct {
    const char* text;
    bool accepted;
    // Compared only for accepted texts; the 0 in a refused row is a filler.
    double metres;
  } lengths[] = {
      {"5mm", true, 0.005},  {" 7 ", true, 7},    {"1.5E-3", true, 0.0015}, {"2 cm", true, 0.02}, {"&H10", true, 16},
      {"1 2", false, 0},     {"1e", false, 0},    {"1e-", false, 0},        {"5D", false, 0},    {".", false, 0},
      {"1 2 mm", false, 0},  {"-", false, 0},     {"1.5.3", false, 0},      {"", false, 0},
  };
  for (const auto& c : lengths) {
    std::string why;
    const std::optional<Double> x = ReadDoubleLength(c.text, why);
    EXPECT_EQ(x.has_value(), c.accepted) << "'" << c.text << "' " << why;
    // A failed EXPECT does not end the loop, so this guard keeps an empty optional from being
    // read.
    if (x) {
      EXPECT_DOUBLE_EQ(*x, c.metres) << c.text;
    } else {
      EXPECT_EQ(why, "is not a number") << c.text;
    }
    const ParsedAnswer plain = ParseStrictNumber(c.text, ValueKind::Double);
    // Only refusals are checked with both readers, because an accepted row may hold a unit, as
    // "5mm" does.
    if (!c.accepted) {
      EXPECT_FALSE(plain.accepted) << c.text;
    }
  }
  EXPECT_EQ(std::get<Double>(ParseStrictNumber(" 4 ", ValueKind::Double).values.front()), 4);
  // The last argument is a power of ten: 70 with -3 gives 0.07. EXPECT_EQ demands exactly the
  // DOUBLE of that literal, whereas EXPECT_DOUBLE_EQ above allows a few units in the last place.
  EXPECT_EQ(std::get<Double>(ParseStrictNumber("70", ValueKind::Double, -3).values.front()), 0.07);
}

} // namespace
} // namespace vitraro
