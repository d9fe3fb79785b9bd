// The shape of a number written in the input rule's syntax without blanks
// inside, and a number read only when it has that shape whole: what the
// command line and the tables take, where the dialogue's input rule would
// read the beginning of a text ("1e" as 1, "1 2" as 12, "5D" as 5) or
// drop its blanks.
#pragma once

#include <string_view>

#include "text/answer.h"

namespace vitraro {

// How much of a number a text is: a whole number, the beginning of one that
// stops too early ("-", ".", "1E", "1E+", "&H"), or no number at all.
enum class NumberShape { Complete, Unfinished, NotANumber };
NumberShape ShapeOf(std::string_view text);

// The number the text is, read by the input rule as the kind asked, and
// scaled by 10^power as ParseScaledNumber scales it, when the text, blanks
// around it aside, is a whole number of that shape; otherwise not accepted,
// with no message (the caller says "is not a number").
ParsedAnswer ParseStrictNumber(std::string_view text, ValueKind kind, int power = 0);

} // namespace vitraro
