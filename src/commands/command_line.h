// The commands beside the dialogue, run from the shell: each reads the files
// the dialogue writes and answers on standard output, never asking a
// question and never waiting for a key.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace vitraro {

// The exit statuses of a command.
inline constexpr int kCommandDone = 0;
inline constexpr int kCommandRefused = 1; // a refused input or a run-time error
inline constexpr int kCommandUsage = 2;   // the command line itself is wrong
inline constexpr int kCommandUnmet = 3;   // a least-squares solve wrote the nearest it could come to its goals

// Parses the arguments (without the program's name) and runs the command
// they name; "--help" and "--version" answer at once. Returns the exit status.
// A command that reads standard input (a file named "-") reads `in`.
int RunCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err);
// The same, standard input being the program's.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace vitraro
