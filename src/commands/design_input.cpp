#include "commands/design_input.h"

#include <new>

#include "commands/command.h"
#include "files/design_file.h"

namespace vitraro {

Design LoadDesignForCommand(const std::string& path) {
  Design d;
  try {
    LoadDesignFile(path, d);
  } catch (const RunTimeError& error) {
    throw CommandRefusal(FileRefusal(path, error));
  } catch (const std::bad_alloc&) {
    throw CommandRefusal(path + ": Out of memory");
  }
  return d;
}

} // namespace vitraro
