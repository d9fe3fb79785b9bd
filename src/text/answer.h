// Reading values out of a typed answer (the input rule) and out of an item of
// a text file (the file reading rule share its number syntax).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/kinds.h"

namespace vitraro {

// The kinds are named as the number types they read; g++ warns that scoped
// enumerators shadow those types although they are reached only as ValueKind::.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class ValueKind { Single, Double, Integer, Text };
#pragma GCC diagnostic pop

using Value = std::variant<Single, Double, Integer, std::string>;

struct ParsedAnswer {
  bool accepted = false;
  // When refused: "" (plain refusal), "Overflow" or "Type mismatch" — the line
  // shown before "Redo from start".
  std::string message;
  // Refused for a number too large for its kind (the message "Overflow").
  bool overflow = false;
  std::vector<Value> values; // one per kind asked, when accepted
};

// Applies the input rule to one answer line for the kinds asked, in order.
ParsedAnswer ParseAnswer(std::string_view line, std::span<const ValueKind> kinds);

// The number syntax read as far as it goes from the start of the text (blanks
// and tabs inside ignored, E or D exponent, &H / &O / & forms, marks), for the
// file reading rule: text that is no number gives 0. The result is the
// decimal value converted to the kind asked by rounding to nearest; a
// magnitude too large for the kind raises the run-time error "Overflow".
Value LeadingNumber(std::string_view text, ValueKind kind);

} // namespace vitraro
