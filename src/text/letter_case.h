// Words read with letters of either case alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vitraro {

// The text with each letter in lower case (as the C library's tolower makes
// it), for comparing words typed in any case.
std::string Lower(std::string_view text);

// The number of single-character insertions, deletions, substitutions and
// swaps of two neighbours that turn one word into the other, letters of
// either case alike.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The word a mistyped one is closest to, when it is close: at most two
// edits, and fewer than half the letters of the longer word; the first of
// the closest.
std::optional<std::string> NearestWord(std::string_view word, const std::vector<std::string>& words);

} // namespace vitraro
