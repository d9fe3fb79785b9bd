#include "program/program.h"

#include <new>

#include "program/fatal.h"

namespace vitraro {

int RunProgram(Session& s, std::string& lastError) {
  try {
    try {
      StartUp(s);
    } catch (const RunTimeError& error) {
      lastError = ErrorLine(error);
      FatalError(s.console, s.files, error);
    } catch (const std::bad_alloc&) {
      const RunTimeError error(ErrorKind::OutOfMemory);
      lastError = ErrorLine(error);
      FatalError(s.console, s.files, error);
    } catch (const BreakRequested&) {
      lastError = "*Break*";
      BreakProgram(s.console, s.files);
    }
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

} // namespace vitraro
