// Text a command writes: to standard output or to a file that takes the
// place of an old one only once it is complete.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace vitraro {

// Writes the text to the file at path, or to out when path is "-". A file
// takes the place of an old one of that name only once it is complete; a
// failure is refused with "FILE: message".
void WriteTextOutput(const std::string& path, std::string_view text, std::ostream& out);

} // namespace vitraro
