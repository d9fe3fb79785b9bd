// Text a command writes: to standard output or to a file that takes the
// place of an old one only once it is complete.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace vitraro {

// Writes the text (what it is in words: "CSV table", "SVG picture") to the
// file at path, or to out when path is "-". A file takes the place of an old
// one of that name only once it is complete. A failure is refused with
// "FILE: message" and what became of the file: the old one as it was, or no
// file, never part of the text; a plain file that could only be written
// directly is removed again when it is new, emptied when it was there.
void WriteTextOutput(const std::string& path, const std::string& what, std::string_view text, std::ostream& out);

} // namespace vitraro
