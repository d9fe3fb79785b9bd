// The end of the program from outside: the terminal hung up or closed, or
// the process was told to terminate. Files being written whole are
// abandoned (the old file stays), the terminal is given back where it still
// exists, and the process ends at once with a non-zero status.
#pragma once

#include <string>

namespace vitraro {

// Keeps the terminal's modes as they are before the program changes them,
// to give them back on the way out.
void SaveTerminalModes();

// Installs the handlers of SIGHUP, SIGTERM, SIGINT and SIGQUIT; SIGPIPE is
// ignored so that a failing device shows as a write error. The restore text
// is written to the terminal on the way out (empty: nothing).
void InstallTerminationHandlers(const std::string& restoreTerminal);

// A file being written whole under a temporary name: removed if the program
// is ended from outside before it is complete.
void RegisterUnfinishedFile(int slot, const std::string& path);
void ForgetUnfinishedFile(int slot);

// Ends the process now: unfinished files removed, status as given.
[[noreturn]] void TerminateNow(int status, bool terminalGone);

} // namespace vitraro
