// The lines of a text, each with its number.
#pragma once

#include <functional>
#include <string_view>

namespace vitraro {

// Hands each line of the text to `each` with its number, from 1: what
// stands before each LF, or before the end, less one CR that ends it (a line
// end is LF or CR LF). A text that ends in a line end has no empty line
// after it.
void ForEachLine(std::string_view text, const std::function<void(int number, std::string_view line)>& each);

} // namespace vitraro
