// What the commands share: a refusal that ends a command with its message,
// the design loaded as start-up loads it, the input ray read by the input
// rule, and the parameters of a design named in the user's words.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/design.h"
#include "model/run_time_error.h"

namespace vitraro {

// The command cannot go on: the message goes to standard error and the
// command ends with status 1.
struct CommandRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a command is given besides its arguments.
struct CommandStreams {
  std::ostream& out;
  std::ostream& err;
};

// Each command adds its subcommand to the parser, with its options and the
// action that runs it once the arguments are parsed; the action returns the
// exit status, or raises CommandRefusal. The commands themselves are listed
// in command_line.cpp.
using CommandAction = std::function<int()>;
using AddCommand = void (*)(CLI::App& app, CommandStreams streams, CommandAction& action);

// solve: surfaces, thicknesses or spacings changed until goals on the
// first-order data are met, the new design written.
void AddSolveCommand(CLI::App& app, CommandStreams streams, CommandAction& action);

// The design file at path, read as start-up reads old data: header, sizing,
// the whole file. A file that cannot be read or that the design model cannot
// take is refused with "FILE: message" (the message names the line).
Design LoadDesignForCommand(const std::string& path);

// The input ray as typed at entry 9: angle (radians) and height (metres),
// two SINGLE values by the input rule ("0,.001"). Refused text is a
// CLI::ValidationError naming the option and what was wrong.
std::pair<Single, Single> ParseRay(const std::string& text, const std::string& option = "--ray");

// The input ray into the design as entry 9 sets it: the reduced angle is the
// angle times the index of the input medium at the first wavelength.
void SetRay(Design& d, Single angle, Single height);

// A surface or distance slot in the user's words: "surface 2 (element 1)",
// "thickness of element 3", "spacing after element 1".
std::string ParameterName(bool surface, long slot);

// "FILE: message" of a run-time error met while reading or writing a file.
std::string FileRefusal(const std::string& path, const RunTimeError& error);

} // namespace vitraro
