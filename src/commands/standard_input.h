// A file named "-" on the command line: standard input, read whole before it
// is read as the file would be, and named "standard input" in messages.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace vitraro {

inline constexpr char kStandardInputName[] = "standard input";

inline bool IsStandardInput(const std::string& path) { return path == "-"; }

// Far more than any design or results file holds: input that goes on past it
// (a device that never ends) is refused instead of filling the memory.
inline constexpr std::size_t kLongestInput = std::size_t{64} << 20;

// All of `in`, as bytes. Refused (UserErrorKind::Command, naming standard input) when
// it is the program's standard input and a terminal, where a command would
// wait for keys, when it fails, or when it is longer than kLongestInput.
std::string ReadStandardInput(std::istream& in, const std::string& what);

} // namespace vitraro
