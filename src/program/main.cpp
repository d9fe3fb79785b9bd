// vitraro: paraxial design of multi-element lens systems at a text terminal.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "console/curses_terminal.h"
#include "dialogue/session.h"
#include "program/command_run.h"
#include "program/program.h"
#include "program/termination.h"

// Only the dialogue is guarded, to give the terminal back; before it an
// exception ends the program through the runtime's own report.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  using namespace vitraro;
  // Whatever the program runs, an end from outside leaves no half-written file.
  InstallTerminationHandlers();
  // With arguments: a command beside the dialogue, "--help" or "--version".
  if (argc > 1) return RunCommands(std::vector<std::string>(argv + 1, argv + argc), STDOUT_FILENO, std::cerr);

  std::string why;
  if (!CursesTerminal::Usable(why)) {
    std::fprintf(stderr, "vitraro: %s\n", why.c_str());
    return 2;
  }
  SaveTerminalModes();
  CursesTerminal terminal(EndForLostTerminal);
  SetTerminalRestoreText(terminal.RestoreText());
  if (terminal.TooSmall()) {
    terminal.Restore();
    std::fprintf(stderr, "vitraro: the terminal must be at least 80 columns by 24 rows\n");
    return 2;
  }
  Session session(terminal);
  std::string lastError;
  int status = 0;
  try {
    status = RunProgram(session, lastError);
  } catch (const std::exception& unexpected) {
    // Nothing the program knows of: the terminal is given back all the same.
    lastError = std::string("vitraro: unexpected failure: ") + unexpected.what();
    status = 3;
  }
  terminal.Restore();
  if (!lastError.empty()) std::fprintf(stderr, "%s\n", lastError.c_str());
  return status;
}
