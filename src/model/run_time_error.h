// A condition the program does not handle: shown by the fatal display (or, in
// a menu operation, by the menu's recovery) with its message and its place.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/source_place.h"

namespace vitraro {

struct RunTimeError : std::runtime_error {
  explicit RunTimeError(const std::string& message,
                        SourcePlace where = SourcePlace::current());
  // The place shown after "at address ": the subsystem group and the source line.
  std::uint16_t segment;
  std::uint16_t offset;
  std::string Message() const { return what(); }
  // "XXXX:XXXX", upper-case hexadecimal.
  std::string Place() const;
};

// The line the fatal display shows for it, which the commands write to
// standard error: "<message> in module VITRARO  at address XXXX:XXXX".
std::string ErrorLine(const RunTimeError& error);

// Ctrl+C or Ctrl+Break while an answer is typed.
struct BreakRequested {};

// The program ends (entry 12, or after a fatal display); carries the exit status.
struct ProgramEnd {
  int status;
};

} // namespace vitraro
