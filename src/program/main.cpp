// vitraro: paraxial design of multi-element lens systems at a text terminal.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/curses_terminal.h"
#include "dialogue/session.h"
#include "program/program.h"
#include "program/termination.h"

int main(int argc, char** argv) {
  using namespace vitraro;
  // Whatever the program runs, an end from outside leaves no half-written file.
  InstallTerminationHandlers();
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::printf(
          "Usage: vitraro\n"
          "Paraxial design of multi-element lens systems: type the surfaces, thicknesses,\n"
          "spacings and refractive indices of a lens at the terminal, see the system\n"
          "matrix, trace a ray and write focal distances to a results file.\n"
          "The program takes no arguments; everything is asked at the terminal (80x24).\n");
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("vitraro %s\n", VITRARO_VERSION);
      return 0;
    }
    std::fprintf(stderr, "vitraro: unexpected argument '%s'; the program takes no arguments (see --help)\n",
                 argv[1]);
    return 2;
  }

  std::string why;
  if (!CursesTerminal::Usable(why)) {
    std::fprintf(stderr, "vitraro: %s\n", why.c_str());
    return 2;
  }
  SaveTerminalModes();
  CursesTerminal terminal;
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
