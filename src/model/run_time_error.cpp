#include "model/run_time_error.h"

#include <cstdio>

#include "model/check.h"

namespace vitraro {

const char* MessageOf(ErrorKind kind) {
  switch (kind) {
  case ErrorKind::Overflow:
    return "Overflow";
  case ErrorKind::DivisionByZero:
    return "Division by zero";
  case ErrorKind::SubscriptOutOfRange:
    return "Subscript out of range";
  case ErrorKind::IllegalFunctionCall:
    return "Illegal function call";
  case ErrorKind::OutOfMemory:
    return "Out of memory";
  case ErrorKind::BadFileNumber:
    return "Bad file number";
  case ErrorKind::BadFileMode:
    return "Bad file mode";
  case ErrorKind::FileAlreadyOpen:
    return "File already open";
  case ErrorKind::BadFileName:
    return "Bad file name";
  case ErrorKind::InputPastEndOfFile:
    return "Input past end of file";
  case ErrorKind::FileNotFound:
    return "File not found";
  case ErrorKind::PathNotFound:
    return "Path not found";
  case ErrorKind::PathFileAccessError:
    return "Path/File access error";
  case ErrorKind::TooManyFiles:
    return "Too many files";
  case ErrorKind::DiskFull:
    return "Disk full";
  case ErrorKind::DeviceUnavailable:
    return "Device unavailable";
  case ErrorKind::DeviceTimeout:
    return "Device timeout";
  case ErrorKind::DeviceFault:
    return "Device fault";
  case ErrorKind::DeviceIOError:
    return "Device I/O error";
  case ErrorKind::DesignFileRefusal:
    break;
  }
  VITRARO_FAIL("a run-time error of a kind without a message of its own");
}

RunTimeError::RunTimeError(ErrorKind kind, SourcePlace where) : RunTimeError(kind, MessageOf(kind), where) {}

RunTimeError::RunTimeError(ErrorKind kind, const std::string& message, SourcePlace where)
    : std::runtime_error(message), segment(static_cast<std::uint16_t>(where.group())),
      offset(static_cast<std::uint16_t>(where.line())), kind_(kind) {}

std::string RunTimeError::Place() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", unsigned{segment}, unsigned{offset});
  return text;
}

std::string ErrorLine(const RunTimeError& error) {
  return error.Message() + " in module VITRARO  at address " + error.Place();
}

} // namespace vitraro
