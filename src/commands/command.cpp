/*
 * Words a file's run-time error with its path in front, rereads that as the refusal ending a
 * command, and tells whether a stream reaches a terminal.
 */
#include "commands/command.h"

#include <unistd.h>

#include "files/file_system.h"

namespace vitraro {

std::string FileRefusal(const std::string& path, const RunTimeError& error) {
  std::string message = path + ": " + error.Message();
  // The dialogue's words for these two are terse; the reason follows them.
  if (error.Kind() == ErrorKind::PathNotFound || error.Kind() == ErrorKind::PathFileAccessError) {
    const std::string why = WhyNotOpened(path);
    if (!why.empty()) message += " (" + why + ")";
  }
  return message;
}

std::string FileBytes(const std::string& path) {
  try {
    return ReadWholeFile(path);
  } catch (const RunTimeError& error) {
    // Left as a RunTimeError, it would reach RunAction without the path.
    throw UserError(UserErrorKind::Command, FileRefusal(path, error));
  }
}

// Compared by address: a string stream passed as err gives false whatever descriptor 2 is.
bool StandardErrorIsTerminal(std::ostream& err) { return &err == &std::cerr && ::isatty(STDERR_FILENO) == 1; }

} // namespace vitraro
