#include "commands/command_line.h"

#include <CLI/CLI.hpp>

#include <new>

#include "commands/command.h"
#include "files/results_file.h"

namespace vitraro {

namespace {

// The commands, in the order "vitraro --help" lists them.
const AddCommand kCommands[] = {
    AddInfoCommand,
    AddSweepCommand,
    AddTableCommand,
    AddSolveCommand,
    AddDrawCommand,
    AddPlotCommand,
};

} // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CLI::App app("Paraxial design of multi-element lens systems.\n"
               "Without arguments vitraro starts the dialogue at the terminal (80x24 at least);\n"
               "with a command it answers from the files the dialogue writes.",
               "vitraro");
  app.set_version_flag("--version", std::string("vitraro ") + VITRARO_VERSION);
  app.require_subcommand(1);
  app.fallthrough(false);

  CommandStreams streams{out, err};
  CommandAction action;
  for (AddCommand add : kCommands)
    if (add) add(app, streams, action);

  // "--help" and "--version" of the program stand alone.
  if (arguments.size() > 1 && (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "--version")) {
    err << "vitraro: unexpected argument '" << arguments[1] << "' after " << arguments[0] << "\n";
    err << "Run 'vitraro --help' for the commands, 'vitraro COMMAND --help' for one of them.\n";
    return kCommandUsage;
  }
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kCommandDone;
  } catch (const CLI::CallForVersion&) {
    out << app.version() << "\n";
    return kCommandDone;
  } catch (const CLI::ParseError& error) {
    // A subcommand's own --help is a ParseError of success.
    if (error.get_exit_code() == 0) {
      CLI::App* asked = &app;
      for (CLI::App* sub : app.get_subcommands()) asked = sub;
      out << asked->help();
      return kCommandDone;
    }
    err << "vitraro: " << error.what() << "\n";
    err << "Run 'vitraro --help' for the commands, 'vitraro COMMAND --help' for one of them.\n";
    return kCommandUsage;
  }
  if (!action) return kCommandUsage;
  try {
    return action();
  } catch (const CommandRefusal& refusal) {
    err << "vitraro: " << refusal.what() << "\n";
    return kCommandRefused;
  } catch (const ResultsRefusal& refusal) {
    err << "vitraro: " << refusal.what() << "\n";
    return kCommandRefused;
  } catch (const CLI::ValidationError& error) {
    err << "vitraro: " << error.what() << "\n";
    return kCommandUsage;
  } catch (const RunTimeError& error) {
    err << "vitraro: " << ErrorLine(error) << "\n";
    return kCommandRefused;
  } catch (const std::bad_alloc&) {
    err << "vitraro: Out of memory\n";
    return kCommandRefused;
  }
}

} // namespace vitraro
