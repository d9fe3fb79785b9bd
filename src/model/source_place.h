// Where a run-time error is raised.
#pragma once

namespace vitraro {

// Where a run-time error is raised: a source file and line, taken by default
// at the caller (like std::source_location, which not every compiler of the
// project's fuzzing builds provides).
class SourcePlace {
public:
  static constexpr SourcePlace current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return SourcePlace(file, line);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

private:
  constexpr SourcePlace(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};

} // namespace vitraro
