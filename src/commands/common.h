// What the commands share: a refusal that ends a command with its message,
// the design loaded as start-up loads it, the input ray read by the input
// rule, and the texts of numbers and files.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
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
void AddDrawCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
void AddPlotCommand(CLI::App& app, CommandStreams streams, CommandAction& action);

// The commands (info.cpp, sweep.cpp, table.cpp).
void AddInfoCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
void AddSweepCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
void AddTableCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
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

// A wavelength (metres, as the design holds it) in nanometres.
Double Nanometres(Double metres);

// A number for a person: at most `digits` significant digits, plain or with
// an "e" exponent ("0.1016949153", "-1.5e-07").
std::string Readable(double x, int digits = 10);
// A number for a program: the shortest text that reads back to the same
// DOUBLE ("0.1", "9.8333333333333339").
std::string Exact(double x);
// The same for a SINGLE: the shortest text that gives the SINGLE back
// ("0.0983051").
std::string Exact(float x);

// Writes the text to the file at path, or to out when path is "-". A file
// takes the place of an old one of that name only once it is complete; a
// failure is refused with "FILE: message".
void WriteTextOutput(const std::string& path, std::string_view text, std::ostream& out);

// "FILE: message" of a run-time error met while reading or writing a file.
std::string FileRefusal(const std::string& path, const RunTimeError& error);

} // namespace vitraro
