#include "model/run_time_error.h"

#include <cstdio>

namespace vitraro {

RunTimeError::RunTimeError(const std::string& message, SourcePlace where)
    : std::runtime_error(message),
      segment(static_cast<std::uint16_t>(where.group())),
      offset(static_cast<std::uint16_t>(where.line())) {}

std::string RunTimeError::Place() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", unsigned{segment}, unsigned{offset});
  return text;
}

std::string ErrorLine(const RunTimeError& error) {
  return error.Message() + " in module VITRARO  at address " + error.Place();
}

} // namespace vitraro
