// Words read with letters of either case alike.
#pragma once

#include <string>
#include <string_view>

namespace vitraro {

// The text with each letter in lower case (as the C library's tolower makes
// it), for comparing words typed in any case.
std::string Lower(std::string_view text);

} // namespace vitraro
