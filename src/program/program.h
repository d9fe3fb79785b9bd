// A whole run of the program on a session: start-up, then the main menu
// until Quit, a fatal run-time error or a break.
#pragma once

#include <string>

#include "dialogue/session.h"

namespace vitraro {

// Returns the exit status: 0 after Quit, non-zero after a fatal error or a
// break. The error line of a fatal error goes to lastError.
int RunProgram(Session& s, std::string& lastError);

// From the program's start until the main menu (which it then runs).
void StartUp(Session& s);

// The twelve-entry menu, as a loop; returns only by ending the program.
void MainMenu(Session& s);

} // namespace vitraro
