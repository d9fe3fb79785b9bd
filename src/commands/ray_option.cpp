/*
 * Splits the text at its first comma and reads the angle as a plain number and the height as a
 * length, refusing through one lambda that quotes the text.
 */
#include "commands/ray_option.h"

#include <CLI/CLI.hpp>

#include "text/answer.h"
#include "text/number_shape.h"
#include "text/length_text.h"

namespace vitraro {

std::pair<Single, Single> ParseRay(const std::string& text, const std::string& option, const std::string& bareUnit) {
  const auto refuse = [&](const std::string& why) { return CLI::ValidationError(option, "\"" + text + "\": " + why); };
  const std::string expected = "two numbers, ANGLE,HEIGHT, are expected";
  const std::size_t comma = text.find(',');
  // The angle alone by the input rule (an empty angle is 0), the height as a
  // length, which must be given.
  const std::string_view height = comma == std::string::npos ? "" : std::string_view(text).substr(comma + 1);
  // This catches a missing comma as well as a blank height, as in "0,".
  if (height.find_first_not_of(" \t") == std::string_view::npos) throw refuse(expected);
  const std::string_view angleText = std::string_view(text).substr(0, comma);
  const bool noAngle = angleText.find_first_not_of(" \t") == std::string_view::npos;
  const ParsedAnswer angle = noAngle ? ParsedAnswer{true, "", false, {Single{0}}}
                                     : ParseStrictNumber(angleText, ValueKind::Single);
  if (!angle.accepted) throw refuse(angle.message.empty() ? expected : angle.message);
  std::string why;
  // The unit is added only to a height that is a number by itself: with mm, ".001" becomes
  // ".001mm", while "1cm" keeps its own unit.
  const bool bare = !bareUnit.empty() && ParseStrictNumber(height, ValueKind::Single).accepted;
  const std::optional<Single> h = ReadSingleLength(bare ? std::string(height) + bareUnit : std::string(height), why);
  if (!h) throw refuse("the height " + why);
  return {std::get<Single>(angle.values[0]), *h};
}

} // namespace vitraro
