/*
 * Ends the process on a signal or on request, first deleting registered unfinished files and
 * putting the terminal back. The modes, restore text and paths are stored in static buffers
 * beforehand, so the handler only reads them and allocates nothing. Both ways out meet in
 * TerminateNow, which leaves through _exit, so no destructors or atexit functions run.
 */
#include "console/exit_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace vitraro {

namespace {

// Only async-signal-safe work happens in the handler: fixed buffers, unlink,
// write and _exit.
constexpr int kSlots = 8;
struct UnfinishedFile {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};
UnfinishedFile unfinished[kSlots];
char restore[256];
std::size_t restoreLength = 0;
struct termios savedModes;
bool modesSaved = false;

void RemoveUnfinishedFiles() {
  for (auto& f : unfinished)
    if (f.used) ::unlink(f.path);
}

// SIGHUP, 1, gives status 129 and skips all terminal output.
void OnTermination(int signal) {
  TerminateNow(128 + signal, signal == SIGHUP);
}

} // namespace

void SaveTerminalModes() { modesSaved = ::tcgetattr(STDIN_FILENO, &savedModes) == 0; }

void InstallTerminationHandlers(const std::string& restoreTerminal) {
  restoreLength = std::min(restoreTerminal.size(), sizeof restore);
  std::memcpy(restore, restoreTerminal.data(), restoreLength);
  struct sigaction action{};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  // All four stay blocked while one is handled, so a second signal cannot interrupt the cleanup.
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) ::sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

void RegisterUnfinishedFile(int slot, const std::string& path) {
  if (slot < 0 || slot >= kSlots || path.size() >= PATH_MAX) return;
  // The slot is unmarked before its path is overwritten and marked after the copy, since the
  // handler unlinks every marked slot.
  unfinished[slot].used = 0;
  std::memcpy(unfinished[slot].path, path.c_str(), path.size() + 1);
  unfinished[slot].used = 1;
}

void ForgetUnfinishedFile(int slot) {
  if (slot >= 0 && slot < kSlots) unfinished[slot].used = 0;
}

void TerminateNow(int status, bool terminalGone) {
  RemoveUnfinishedFiles();
  if (!terminalGone) {
    if (restoreLength > 0) {
      ssize_t ignored = ::write(STDOUT_FILENO, restore, restoreLength);
      (void)ignored;
    }
    if (modesSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  }
  ::_exit(status);
}

} // namespace vitraro
