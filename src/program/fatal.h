// How the program stops: the fatal run-time error display, the break of a
// typed answer, the menu's recovery from an error, and the plain end.
#pragma once

#include <string>

#include "console/console.h"
#include "files/channels.h"
#include "model/run_time_error.h"

namespace vitraro {

// Shows the error line, closes every channel, waits for a key after "Hit any
// key to return to system" and ends the program with a non-zero status
// (throws ProgramEnd).
[[noreturn]] void FatalError(Console& console, Channels& files, const RunTimeError& error);

// After "*Break*": closes every channel, the same closing wait, then the end.
[[noreturn]] void BreakProgram(Console& console, Channels& files);

// A run-time error inside a menu operation: the same error line, every
// channel closed, then "Hit any key to return to menu" and a key; the caller
// goes on with the menu.
void ReportErrorToMenu(Console& console, Channels& files, const RunTimeError& error);

// Closes every channel and ends the program with status 0; nothing is shown.
[[noreturn]] void EndProgram(Channels& files);

} // namespace vitraro
