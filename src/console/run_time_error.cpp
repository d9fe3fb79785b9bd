#include "console/run_time_error.h"

#include <cstdio>
#include <cstring>

namespace vitraro {

namespace {

// The subsystem of a source file, from the folder it lives in.
std::uint16_t SegmentOf(const char* file) {
  static const struct {
    const char* folder;
    std::uint16_t segment;
  } kFolders[] = {{"/model/", 0x1000}, {"/console/", 0x2000}, {"/program/", 0x3000},
                  {"/editing/", 0x4000}, {"/optics/", 0x5000}, {"/files/", 0x6000}};
  // The first table entry found anywhere in the path wins, so table order decides when a path
  // holds two of these folders.
  for (const auto& f : kFolders)
    if (std::strstr(file, f.folder)) return f.segment;
  return 0x0F00;
}

} // namespace

RunTimeError::RunTimeError(const std::string& message, SourcePlace where)
    : std::runtime_error(message),
      segment(SegmentOf(where.file_name())),
      offset(static_cast<std::uint16_t>(where.line())) {}

std::string RunTimeError::Place() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", unsigned{segment}, unsigned{offset});
  return text;
}

} // namespace vitraro
