#include "program/fatal.h"

namespace vitraro {

namespace {

void ShowErrorLine(Console& console, const RunTimeError& error) {
  console.LineEnd();
  console.Print(ErrorLine(error), true);
}

[[noreturn]] void ClosingWait(Console& console, int status) {
  console.LineEnd();
  console.Print("Hit any key to return to system");
  console.Show();
  console.terminal().PauseAndDiscardKeys();
  console.WaitForKey();
  console.LineEnd();
  console.Show();
  throw ProgramEnd{status};
}

} // namespace

void FatalError(Console& console, Channels& files, const RunTimeError& error) {
  ShowErrorLine(console, error);
  files.CloseAll();
  ClosingWait(console, 1);
}

void BreakProgram(Console& console, Channels& files) {
  files.CloseAll();
  ClosingWait(console, 1);
}

void ReportErrorToMenu(Console& console, Channels& files, const RunTimeError& error) {
  ShowErrorLine(console, error);
  files.CloseAll();
  console.LineEnd();
  console.Print("Hit any key to return to menu");
  console.Show();
  console.terminal().PauseAndDiscardKeys();
  console.WaitForKey();
}

void EndProgram(Channels& files) {
  files.CloseAll();
  throw ProgramEnd{0};
}

} // namespace vitraro
