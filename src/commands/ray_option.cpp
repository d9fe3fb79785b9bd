#include "commands/ray_option.h"

#include <CLI/CLI.hpp>

#include "text/answer.h"

namespace vitraro {

std::pair<Single, Single> ParseRay(const std::string& text, const std::string& option) {
  const ValueKind kinds[] = {ValueKind::Single, ValueKind::Single};
  const ParsedAnswer answer = ParseAnswer(text, kinds);
  if (!answer.accepted) {
    const std::string why = answer.message.empty() ? "two numbers, ANGLE,HEIGHT, are expected" : answer.message;
    throw CLI::ValidationError(option, "\"" + text + "\": " + why);
  }
  return {std::get<Single>(answer.values[0]), std::get<Single>(answer.values[1])};
}

} // namespace vitraro
