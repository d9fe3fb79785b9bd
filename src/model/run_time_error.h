// A condition the program does not handle: shown by the fatal display (or, in
// a menu operation, by the menu's recovery) with its message and its place.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/source_place.h"

namespace vitraro {

// What went wrong, for the code that handles one kind apart from the others;
// the message shown is the kind's own (MessageOf), but for a design file
// refused, whose message names the line and what is wrong with it.
enum class ErrorKind {
  // The arithmetic and the tables.
  Overflow,
  DivisionByZero,
  SubscriptOutOfRange,
  IllegalFunctionCall,
  OutOfMemory,
  // The channels.
  BadFileNumber,
  BadFileMode,
  FileAlreadyOpen,
  BadFileName,
  InputPastEndOfFile,
  // The operating system's errors on a file, and the printer's.
  FileNotFound,
  PathNotFound,
  PathFileAccessError,
  TooManyFiles,
  DiskFull,
  DeviceUnavailable,
  DeviceTimeout,
  DeviceFault,
  DeviceIOError,
  // A design file the design model cannot take.
  DesignFileRefusal,
};

// The message of a kind: "Overflow", "Division by zero", "Bad file number", …
// A design file refused has no message of its own (a broken invariant).
const char* MessageOf(ErrorKind kind);

struct RunTimeError : std::runtime_error {
  // An error of a kind shown with the kind's own message.
  explicit RunTimeError(ErrorKind kind, SourcePlace where = SourcePlace::current());
  // An error with a message of its own (a design file refused).
  RunTimeError(ErrorKind kind, const std::string& message, SourcePlace where = SourcePlace::current());
  ErrorKind Kind() const { return kind_; }
  // The place shown after "at address ": the subsystem group and the source line.
  std::uint16_t segment;
  std::uint16_t offset;
  std::string Message() const { return what(); }
  // "XXXX:XXXX", upper-case hexadecimal.
  std::string Place() const;

private:
  ErrorKind kind_;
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
