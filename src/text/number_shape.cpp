#include "text/number_shape.h"

namespace vitraro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }


// Reads a number text from its start: the shape of what stands there.
class ShapeScanner {
public:
  explicit ShapeScanner(std::string_view text) : text_(text) {}

  NumberShape Scan() {
    if (At() == '&') {
      ++pos_;
      if (!Radix()) return Stopped();
    } else if (!Decimal()) {
      return Stopped();
    }
    if (IsMark(At())) ++pos_;
    return pos_ == text_.size() ? NumberShape::Complete : NumberShape::NotANumber;
  }

private:
  char At() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  // A number that cannot be finished here: at the end of the text it was
  // cut short, before another character it is none.
  NumberShape Stopped() const { return pos_ == text_.size() ? NumberShape::Unfinished : NumberShape::NotANumber; }
  // Characters while they pass the test; how many.
  template <typename Test>
  std::size_t Run(Test test) {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && test(text_[pos_])) ++pos_;
    return pos_ - from;
  }

  // After "&": "H" and hexadecimal digits, or an optional "O" and octal digits.
  bool Radix() {
    if (At() == 'H' || At() == 'h') {
      ++pos_;
      return Run(IsHexDigit) > 0;
    }
    if (At() == 'O' || At() == 'o') ++pos_;
    return Run(IsOctalDigit) > 0;
  }

  // A sign, digits with at most one point (one digit at least), and an
  // exponent letter with its digits.
  bool Decimal() {
    if (At() == '+' || At() == '-') ++pos_;
    std::size_t digits = Run(IsDigit);
    if (At() == '.') {
      ++pos_;
      digits += Run(IsDigit);
    }
    if (digits == 0) return false;
    const char letter = At();
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
      ++pos_;
      if (At() == '+' || At() == '-') ++pos_;
      return Run(IsDigit) > 0;
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string_view WithoutBlanksAround(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

NumberShape ShapeOf(std::string_view text) { return ShapeScanner(text).Scan(); }

ParsedAnswer ParseStrictNumber(std::string_view text, ValueKind kind, int power) {
  const std::string_view number = WithoutBlanksAround(text);
  if (ShapeOf(number) != NumberShape::Complete) return ParsedAnswer{};
  return ParseScaledNumber(number, kind, power);
}

} // namespace vitraro
