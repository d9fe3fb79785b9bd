#include "program/termination.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "files/unfinished_files.h"
#include "model/check.h"

namespace vitraro {

namespace {

// Only async-signal-safe work happens in the handler: fixed buffers, unlink,
// write and _exit.
char restore[256];
volatile sig_atomic_t restoreLength = 0;
struct termios savedModes;
volatile sig_atomic_t modesSaved = 0;

void OnTermination(int signal) { TerminateNow(128 + signal, signal == SIGHUP); }

// Unfinished files removed, the terminal given back unless it is gone.
void CleanUp(bool terminalGone) {
  RemoveUnfinishedFiles();
  if (!terminalGone) {
    if (restoreLength > 0) {
      ssize_t ignored = ::write(STDOUT_FILENO, restore, static_cast<std::size_t>(restoreLength));
      (void)ignored;
    }
    if (modesSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  }
}

} // namespace

void SaveTerminalModes() { modesSaved = ::tcgetattr(STDIN_FILENO, &savedModes) == 0; }

void SetTerminalRestoreText(const std::string& restoreTerminal) {
  restoreLength = 0;
  const std::size_t length = std::min(restoreTerminal.size(), sizeof restore);
  // The bytes are written out by length, never read as a C string.
  std::memcpy(restore, restoreTerminal.data(), length); // NOLINT(bugprone-not-null-terminated-result)
  restoreLength = static_cast<sig_atomic_t>(length);
}

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) ::sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit (ulimit -f) fails as a full disk does,
  // instead of ending the program on the spot: a design held in memory
  // survives, and a file written whole under a temporary name is abandoned,
  // the old one left as it was and nothing beside it.
  ::signal(SIGXFSZ, SIG_IGN);
  // A broken invariant ends the program too: its message is written once the
  // terminal is given back.
  SetCheckFailureCleanup([] { CleanUp(false); });
}

void TerminateNow(int status, bool terminalGone) {
  CleanUp(terminalGone);
  ::_exit(status);
}

void EndForLostTerminal() { TerminateNow(128 + SIGHUP, true); }

} // namespace vitraro
