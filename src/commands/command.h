// What every command is: the streams it is given, the refusal that ends it
// with its message (a UserError), and the subcommand it adds to the parser.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/run_time_error.h"
#include "model/user_error.h"

namespace vitraro {

// "FILE: message" of a run-time error met while reading or writing a file,
// with the reason in words where the message is terse: "out/r.txt: Path not
// found (there is no folder out)".
std::string FileRefusal(const std::string& path, const RunTimeError& error);

// All the bytes of a file a command reads whole (a glass catalogue, a lens
// file), opened as the design files are; a file that cannot be opened or
// read is refused with FileRefusal's message.
std::string FileBytes(const std::string& path);

// Whether the stream is the program's standard error and that a terminal.
bool StandardErrorIsTerminal(std::ostream& err);

// What a command is given besides its arguments.
struct CommandStreams {
  std::ostream& out;
  std::ostream& err;
  std::istream* in = &std::cin; // what a file named "-" reads
};

// Each command adds its subcommand to the parser, with its options and the
// action that runs it once the arguments are parsed; the action returns the
// exit status, or raises a UserError: its message goes to standard error and
// the command ends with status 1, whatever its kind (a command's own
// refusals are of kind Command). The commands themselves are listed in
// command_line.cpp.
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
// glasses: the glasses by name with nd, vd and their indices (glasses.cpp).
void AddGlassesCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
// import and export: a design from and to a prescription table (JSON or
// CSV) or a lens file of the commercial lens programs
// (prescription_commands.cpp).
void AddImportCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
void AddExportCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
// The lens files (lens_files.cpp): whether a name is one's (".zmx", any
// case), what import reports of a lens it has written as a design file, and
// the export of a lens as one.
struct LoadedLens;
bool IsLensFileName(const std::string& path);
// `input` names the file read (empty: standard input).
void ImportReport(const std::string& input, const std::string& output, const LoadedLens& lens, std::ostream& out);
int ExportLensFile(const std::string& design, const std::string& output, CommandStreams streams,
                   const std::optional<std::string>& wavelength = std::nullopt);
// aberrations: the third-order (Seidel) sums of a design surface by surface.
void AddAberrationsCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
// fan: the transverse ray aberration fans of real rays (fan.cpp).
void AddFanCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
// spot: the spot diagram of real rays at each field and wavelength (spot.cpp).
void AddSpotCommand(CLI::App& app, CommandStreams streams, CommandAction& action);
// trace: one real ray traced exactly through the lens (trace.cpp).
void AddTraceCommand(CLI::App& app, CommandStreams streams, CommandAction& action);

} // namespace vitraro
