// The one shared state of a run: the design, the workspace of its
// evaluations, the console and the file channels, and the start-up's own
// values.
#pragma once

#include <string>

#include "console/console.h"
#include "files/channels.h"
#include "model/design.h"
#include "optics/workspace.h"

namespace vitraro {

struct Session {
  explicit Session(Terminal& terminal) : console(terminal) {}

  Design design;
  Console console;
  Channels files;

  // The working arrays of the design's evaluations, made for its counts when
  // first asked for: start-up asks right after sizing the design's sample
  // tables, so that a design too large for them ends the start-up there.
  Workspace& Work() {
    if (!workMade_) {
      CreateWorkspace(work_, design);
      workMade_ = true;
    }
    return work_;
  }

  // Start-up: the answer to the old-data question, whether the design comes
  // from a file, and that file's name.
  std::string OldDataAnswer;
  Single UsingOldDesign = 0;
  std::string DesignFileName;

private:
  Workspace work_;
  bool workMade_ = false;
};

} // namespace vitraro
