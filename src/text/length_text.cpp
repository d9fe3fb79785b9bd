#include "text/length_text.h"

#include <iterator>
#include <variant>

#include "text/answer.h"
#include "text/number_shape.h"

namespace vitraro {

namespace {

// The micro sign (U+00B5) and the Greek small mu (U+03BC) look alike; a
// keyboard gives either.
const LengthUnit kUnits[] = {
    {"m", 0}, {"cm", -2}, {"mm", -3}, {"um", -6}, {"nm", -9}, {"\u00b5m", -6}, {"\u03bcm", -6},
};
// The ASCII words, the ones the messages name.
constexpr std::size_t kShownUnits = 5;

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsLetterStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

std::string UnknownUnit(std::string_view word) {
  std::string lower(word);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower != word && FindLengthUnit(lower))
    return "has an unknown unit \"" + std::string(word) + "\"; units are lower case: did you mean \"" + lower + "\"?";
  return "has an unknown unit \"" + std::string(word) +
         "\" (a length is in m, cm, mm, um or nm, or a bare number in the unit of the report)";
}

template <typename T>
std::optional<T> ReadLength(std::string_view text, ValueKind kind, std::string& why) {
  const std::size_t extent = NumberExtent(text);
  if (extent == 0) {
    why = "is not a number";
    return std::nullopt;
  }
  const std::string_view number = TrimBlanks(text.substr(0, extent));
  const std::string_view unit = TrimBlanks(text.substr(extent));
  int power = 0;
  if (!unit.empty()) {
    if (!IsLetterStart(unit.front())) {
      why = "is not a number";
      return std::nullopt;
    }
    // An exponent letter without digits belongs to the number by the input
    // rule ("1d" is 1); before a unit it more likely starts the unit's word
    // ("1dm"), which is then refused rather than read as "1d" metres.
    const char last = number.back();
    if (number.front() != '&' && (last == 'e' || last == 'E' || last == 'd' || last == 'D')) {
      why = UnknownUnit(std::string(1, last) + std::string(unit));
      return std::nullopt;
    }
    const std::optional<LengthUnit> found = FindLengthUnit(unit);
    if (!found) {
      why = UnknownUnit(unit);
      return std::nullopt;
    }
    power = found->power;
  }
  // The number whole, as the command line takes it: "1 2", "1e" and "5D"
  // are no numbers here, though the dialogue's input rule reads 12, 1 and 5.
  const ParsedAnswer answer = ParseStrictNumber(number, kind, power);
  if (!answer.accepted) {
    why = answer.overflow          ? "is too large (Overflow)"
          : answer.message.empty() ? "is not a number"
                                   : "does not hold the mark behind it (" + answer.message + ")";
    return std::nullopt;
  }
  return std::get<T>(answer.values.front());
}

} // namespace

std::span<const LengthUnit> LengthUnits() { return std::span<const LengthUnit>(kUnits, kShownUnits); }

std::optional<LengthUnit> FindLengthUnit(std::string_view word) {
  for (const LengthUnit& u : kUnits)
    if (word == u.word) return u;
  return std::nullopt;
}

std::optional<Single> ReadSingleLength(std::string_view text, std::string& why) {
  return ReadLength<Single>(text, ValueKind::Single, why);
}

std::optional<Double> ReadDoubleLength(std::string_view text, std::string& why) {
  return ReadLength<Double>(text, ValueKind::Double, why);
}

} // namespace vitraro
