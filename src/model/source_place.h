// Where a run-time error is raised.
#pragma once

namespace vitraro {

// The subsystem groups shown before the source line in a run-time error's
// place: one per layer, named after its folder. Every library of the program
// is built with the group of its layer (VITRARO_SUBSYSTEM), so the place does
// not depend on where a file lies within the layer.
enum class Subsystem : unsigned {
  Model = 0x1000,
  Console = 0x2000,
  Program = 0x3000,
  Dialogue = 0x4000,
  Optics = 0x5000,
  Files = 0x6000,
  Commands = 0x7000,
  Text = 0x8000,
  Pictures = 0x9000,
  Solve = 0xA000,
  Glasses = 0xB000,
  Prescription = 0xC000,
  Analysis = 0xD000,
  Other = 0x0F00,
};

#ifndef VITRARO_SUBSYSTEM
#define VITRARO_SUBSYSTEM Other
#endif

// Where a run-time error is raised: the subsystem of the code that raises it
// and the source file and line, taken by default at the caller (like
// std::source_location, which not every compiler of the project's fuzzing
// builds provides).
class SourcePlace {
public:
  static constexpr SourcePlace current(Subsystem group = Subsystem::VITRARO_SUBSYSTEM,
                                       const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return SourcePlace(group, file, line);
  }
  constexpr Subsystem group() const { return group_; }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

private:
  constexpr SourcePlace(Subsystem group, const char* file, unsigned line) : file_(file), group_(group), line_(line) {}
  // Sixteen bytes, so that a place is handed over in two registers: the
  // checked arithmetic passes one at every step and uses it only on error.
  const char* file_;
  Subsystem group_;
  unsigned line_;
};

} // namespace vitraro
