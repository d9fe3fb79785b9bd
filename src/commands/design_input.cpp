#include "commands/design_input.h"

#include <new>

#include "commands/command.h"
#include "files/design_file.h"
#include "files/strict_reading.h"

namespace vitraro {

Design LoadDesignForCommand(const std::string& path) {
  Design d;
  try {
    LoadDesignFileStrictly(path, d);
  } catch (const StrictRefusal& refusal) {
    throw CommandRefusal(refusal.For(path));
  } catch (const RunTimeError& error) {
    throw CommandRefusal(FileRefusal(path, error));
  } catch (const std::bad_alloc&) {
    throw CommandRefusal(path + ": Out of memory");
  }
  return d;
}

} // namespace vitraro
