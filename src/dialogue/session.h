// The one shared state of a run: the design, the console and the file
// channels, and the start-up's own values.
#pragma once

#include <string>

#include "files/channels.h"
#include "console/console.h"
#include "model/design.h"

namespace vitraro {

struct Session {
  explicit Session(Terminal& terminal) : console(terminal) {}

  Design design;
  Console console;
  Channels files;

  // Start-up: the answer to the old-data question, whether the design comes
  // from a file, and that file's name.
  std::string OldDataAnswer;
  Single UsingOldDesign = 0;
  std::string DesignFileName;
};

} // namespace vitraro
