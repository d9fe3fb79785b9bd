// A command run from the shell, its standard output checked: text that
// cannot be written (a full disk, a closed or failing output) ends the
// command with a message and status 1, never with the status of success.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vitraro {

// Runs the command line with standard output (std::cout) written to the
// descriptor `output`, line by line when it is a terminal, otherwise in
// blocks; messages go to err. Returns the command's exit status, or 1 when
// any of its output could not be written: then err gets one line that says
// why ("vitraro: cannot write to standard output: No space left on
// device"), unless the output is a pipe whose reader has gone (the reader
// took what it wanted, as `| head` does). With SIGXFSZ ignored, as
// InstallTerminationHandlers leaves it, a write past the file-size limit
// (ulimit -f) fails as on a full disk, for standard output and files alike.
int RunCommands(const std::vector<std::string>& arguments, int output, std::ostream& err);

} // namespace vitraro
