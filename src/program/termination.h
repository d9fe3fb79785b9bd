// The end of the program from outside: the terminal hung up or closed, or
// the process was told to terminate. Files being written whole are
// abandoned (the old file stays), the terminal is given back where it still
// exists, and the process ends at once with a non-zero status.
#pragma once

#include <string>

namespace vitraro {

// Installs the handlers of SIGHUP, SIGTERM, SIGINT and SIGQUIT; SIGPIPE is
// ignored so that a failing device shows as a write error, and SIGXFSZ so
// that a write past the file-size limit fails as on a full disk; a broken
// invariant gives the terminal back before its message. Installed first
// thing by the program, whatever it then runs.
void InstallTerminationHandlers();

// Keeps the terminal's modes as they are before the program changes them,
// to give them back on the way out.
void SaveTerminalModes();

// The text that gives the terminal back (leaving the alternate screen, the
// cursor shown), written to the terminal on the way out; empty: nothing.
void SetTerminalRestoreText(const std::string& restoreTerminal);

// Ends the process now: unfinished files removed, the terminal given back
// unless it is gone, status as given.
[[noreturn]] void TerminateNow(int status, bool terminalGone);

// Ends the process for a terminal found gone without its hang-up signal
// reaching the program: as that signal would have ended it.
[[noreturn]] void EndForLostTerminal();

} // namespace vitraro
