#include "commands/command_line.h"
#include "commands/units_option.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <new>
#include <optional>

#include "commands/command.h"
#include "commands/help_layout.h"
#include "files/results_file.h"
#include "model/check.h"
#include "model/user_error.h"
#include "text/letter_case.h"

namespace vitraro {

namespace {

// The commands, in the order "vitraro --help" lists them, each by the name
// its subcommand takes.
struct NamedCommand {
  std::string_view name;
  AddCommand add;
};
const NamedCommand kCommands[] = {
    {"info", AddInfoCommand},       {"sweep", AddSweepCommand},   {"table", AddTableCommand},
    {"solve", AddSolveCommand},     {"draw", AddDrawCommand},     {"plot", AddPlotCommand},
    {"glasses", AddGlassesCommand}, {"import", AddImportCommand}, {"export", AddExportCommand},
    {"aberrations", AddAberrationsCommand},
    {"fan", AddFanCommand},
    {"spot", AddSpotCommand},
    {"trace", AddTraceCommand},
};

const char kHelpCommand[] = "help";
// The hidden argument the completion scripts call: without a command the
// commands, one a line; with one its options, each with its metavariable
// after a tab when it takes a value.
const char kCompletionWords[] = "--completion-words";

const char kRunHelp[] = "Run 'vitraro --help' for the commands, 'vitraro help COMMAND' for one of them.\n";

// A message of the program on standard error, "vitraro: " before it: on a
// terminal wrapped between words at 80 columns, its continuation indented;
// to a file or a pipe one line, for the programs that read it.
void Say(std::ostream& err, const std::string& message) {
  const std::string line = "vitraro: " + message;
  err << (StandardErrorIsTerminal(err) ? Wrapped(line, kHelpColumns, 2) : line) << "\n";
}

// An argument as it would be typed at the shell: quoted when it holds
// anything but letters, digits and . , / : = @ + - _.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) ||
           std::string_view(".,/:=@+-_").find(ch) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  for (char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return names;
}

bool IsCommand(const CLI::App& app, const std::string& word) {
  const std::vector<std::string> names = CommandNames(app);
  return std::find(names.begin(), names.end(), word) != names.end();
}

// Whether the word is an option rather than a file name: "-" alone is
// standard input.
bool IsOptionWord(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// A first word that names no command: a command further on was put after its
// arguments (or options); otherwise the command closest to the word, if one
// is close.
int RefuseUnknownCommand(const CLI::App& app, const std::vector<std::string>& arguments, std::ostream& err) {
  const auto later = std::find_if(arguments.begin() + 1, arguments.end(),
                                  [&app](const std::string& word) { return IsCommand(app, word); });
  if (later != arguments.end() && *later != kHelpCommand) {
    std::string line = "vitraro " + *later;
    for (auto at = arguments.begin(); at != arguments.end(); ++at)
      if (at != later) line += " " + ShellWord(*at);
    Say(err, "the command comes first: " + line);
    err << kRunHelp;
    return kCommandUsage;
  }
  if (IsOptionWord(arguments[0])) {
    Say(err, "unknown option \"" + arguments[0] + "\"; give a command first: vitraro COMMAND ...");
    err << kRunHelp;
    return kCommandUsage;
  }
  std::string message = "unknown command \"" + arguments[0] + "\"";
  if (const auto nearest = NearestWord(arguments[0], CommandNames(app))) {
    message += "; did you mean \"" + *nearest + "\"?";
  } else {
    message += "; the commands are";
    const std::vector<std::string> names = CommandNames(app);
    for (std::size_t k = 0; k < names.size(); ++k) message += (k ? ", " : " ") + names[k];
  }
  Say(err, message);
  err << kRunHelp;
  return kCommandUsage;
}

// vitraro help [COMMAND]: the program's help, or the command's.
int Help(CLI::App& app, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() == 1) {
    out << app.help();
    return kCommandDone;
  }
  if (arguments.size() > 2) {
    Say(err, "help takes one command at most: vitraro help [COMMAND]");
    err << kRunHelp;
    return kCommandUsage;
  }
  if (!IsCommand(app, arguments[1])) return RefuseUnknownCommand(app, {arguments[1]}, err);
  out << app.get_subcommand(arguments[1])->help();
  return kCommandDone;
}

// The words the completion scripts offer.
int CompletionWords(const CLI::App& app, const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.size() == 1) {
    for (const std::string& name : CommandNames(app)) out << name << "\n";
    return kCommandDone;
  }
  if (arguments.size() > 2 || !IsCommand(app, arguments[1])) return kCommandUsage;
  for (const CLI::Option* option : app.get_subcommand(arguments[1])->get_options()) {
    if (option->get_positional()) continue;
    const bool takesValue = option->get_type_size() != 0 && !option->get_type_name().empty();
    // A value of fixed words has them after a second tab.
    std::string value = takesValue ? "\t" + option->get_type_name() : "";
    const std::vector<std::string> words = OptionWords(*option);
    for (std::size_t k = 0; k < words.size(); ++k) value += (k == 0 ? "\t" : " ") + words[k];
    for (const std::string& s : option->get_snames()) out << "-" << s << value << "\n";
    for (const std::string& l : option->get_lnames()) out << "--" << l << value << "\n";
  }
  return kCommandDone;
}

// The option's name as the command line spells it ("-o" for -o,--output),
// else its long name.
std::string TypedName(const CLI::Option& option, const std::vector<std::string>& arguments) {
  for (auto at = arguments.rbegin(); at != arguments.rend(); ++at) {
    std::string word = at->substr(0, at->find('='));
    if (IsOptionWord(word) && option.check_name(word)) return word;
  }
  return option.get_name();
}

// An option given without its value: "-o needs its value: -o RESULTS".
std::optional<std::string> MissingValue(const CLI::ParseError& error, const CLI::App& command,
                                        const std::vector<std::string>& arguments) {
  const std::string what = error.what();
  if (!dynamic_cast<const CLI::ArgumentMismatch*>(&error) || !what.ends_with(" missing")) return std::nullopt;
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional() || !what.starts_with(option->get_name() + ": ")) continue;
    const std::string name = TypedName(*option, arguments);
    std::string message = name;
    message += " needs its value: ";
    message += name;
    message += " ";
    message += option->get_type_name();
    return message;
  }
  return std::nullopt;
}

// A word the command does not take: an option it has not (with the nearest
// it has, when one is near), an argument too many, or the value given to an
// option that takes none (table's --csv).
std::string Unexpected(const CLI::App& command, const std::string& word, const std::vector<std::string>& arguments) {
  if (!IsOptionWord(word)) {
    const auto at = std::find(arguments.begin(), arguments.end(), word);
    if (at != arguments.begin() && at != arguments.end() && IsOptionWord(*(at - 1)))
      for (const CLI::Option* option : command.get_options())
        if (!option->get_positional() && option->get_expected_max() == 0 && option->check_name(*(at - 1)))
          return "unexpected argument \"" + word + "\": " + *(at - 1) + " takes no value";
    std::string last;
    for (const CLI::Option* option : command.get_options())
      if (option->get_positional()) last = HelpName(*option);
    return "unexpected argument \"" + word + "\"" + (last.empty() ? "" : " after " + last);
  }
  const std::string name = word.substr(0, word.find('='));
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& s : option->get_snames()) names.push_back("-" + s);
    for (const std::string& l : option->get_lnames()) names.push_back("--" + l);
  }
  std::string message = "unknown option \"" + name + "\" of " + command.get_name();
  if (const auto nearest = NearestWord(name, names)) message += "; did you mean \"" + *nearest + "\"?";
  return message;
}

// The message of a parse error; an argument or option the command requires
// is named as its help names it, an option without its value as typed.
std::string ParseMessage(const CLI::ParseError& error, const std::vector<CLI::App*>& chosen,
                         const std::vector<std::string>& arguments) {
  if (chosen.empty()) return error.what();
  const CLI::App& command = *chosen.back();
  // A misspelt option is what is wrong when a required one is missing too
  // (sweep -ray 0,.001: --ray is missing because -ray is no option).
  for (const std::string& word : command.remaining())
    if (IsOptionWord(word)) return Unexpected(command, word, arguments);
  // An option of one value given more than once (--epd 1mm --epd 2mm),
  // named as it was typed.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
    for (const CLI::Option* option : command.get_options())
      if (!option->get_positional() && option->get_items_expected_max() == 1 && option->count() > 1)
        return TypedName(*option, arguments) + " is given " +
               (option->count() == 2 ? std::string("twice") : std::to_string(option->count()) + " times") +
               ": give it once";
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    const std::vector<const CLI::Option*> options = command.get_options();
    for (bool positional : {true, false})
      for (const CLI::Option* option : options)
        if (option->get_positional() == positional && option->get_required() && option->count() == 0)
          return HelpName(*option) + " is required";
  }
  if (const auto missing = MissingValue(error, command, arguments)) return *missing;
  if (dynamic_cast<const CLI::ExtrasError*>(&error) && !command.remaining().empty())
    return Unexpected(command, command.remaining().front(), arguments);
  return error.what();
}

} // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunCommandLine(arguments, std::cin, out, err);
}

namespace {

// What "vitraro --version" answers.
constexpr char kVersion[] = "vitraro " VITRARO_VERSION;

// Whether the command line needs only the command its first word names (a
// command parsed takes no other: the words after it that name commands are
// its arguments), else every command (the program's help lists them, a word
// that names none is set against them).
bool OnlyTheFirst(const std::vector<std::string>& arguments) {
  return !arguments.empty() && std::any_of(std::begin(kCommands), std::end(kCommands),
                                           [&](const NamedCommand& c) { return c.name == arguments[0]; });
}

// The program's command line: its help and version, the commands needed with
// their options and the action that runs each once parsed, and the help
// command. Building a command's options costs more than running most
// commands on a small lens, so a command line builds only what it may use.
void AddCommands(CLI::App& app, const std::vector<std::string>& arguments, CommandStreams streams,
                 CommandAction& action) {
  app.formatter(HelpLayout());
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version", kVersion, "show the version and exit");
  app.require_subcommand(1);
  app.fallthrough(false);
  const bool onlyTheFirst = OnlyTheFirst(arguments);
  for (const NamedCommand& command : kCommands) {
    if (onlyTheFirst && command.name != arguments[0]) continue;
    command.add(app, streams, action);
    VITRARO_CHECK(app.get_subcommands({}).back()->get_name() == command.name);
  }
  CLI::App* help = app.add_subcommand(kHelpCommand, "Show the help of the program, or of one command");
  help->add_option("COMMAND")->description("the command whose arguments and options to show");
  // Set once the commands are added, which would take it as their own.
  app.footer("Run 'vitraro help COMMAND' (or 'vitraro COMMAND --help') for the arguments and options of a "
             "command, 'man vitraro' for the manual.");
}

// Parses the arguments into the app; the status to end with when they ask
// for help or the version or are wrong, else nothing (the action is set).
std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& err) {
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
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    // A subcommand's own --help is a ParseError of success.
    if (error.get_exit_code() == 0) {
      out << (chosen.empty() ? app.help() : chosen.back()->help());
      return kCommandDone;
    }
    Say(err, ParseMessage(error, chosen, arguments));
    if (!chosen.empty()) err << "Usage: " << Synopsis(*chosen.back()) << "\n";
    err << kRunHelp;
    return kCommandUsage;
  }
  return std::nullopt;
}

// A run-time error that reaches the command front: the arithmetic's said in
// words with its name in brackets (a module address means nothing to the
// user of a command); any other as the dialogue's line. (sweep gives the
// dialogue's line itself, as entry 6 shows it.)
std::string CommandErrorWords(const RunTimeError& error) {
  const std::string place = " (" + error.Message() + ")";
  if (error.Kind() == ErrorKind::Overflow)
    return "the lens cannot be evaluated with these values: a number it leads to passes the largest a DOUBLE "
           "holds (a surface value near 0, a length, aperture or field near the largest number)" + place;
  if (error.Kind() == ErrorKind::DivisionByZero)
    return "the lens cannot be evaluated with these values: they lead to a division by zero" + place;
  return ErrorLine(error);
}

// Runs the parsed command, turning each kind of refusal into its message on
// standard error and its exit status.
int RunAction(const CommandAction& action, std::ostream& err) {
  if (!action) return kCommandUsage;
  try {
    return action();
  } catch (const UserError& refusal) {
    Say(err, refusal.what());
    return kCommandRefused;
  } catch (const CLI::ValidationError& error) {
    Say(err, error.what());
    return kCommandUsage;
  } catch (const RunTimeError& error) {
    Say(err, CommandErrorWords(error));
    return kCommandRefused;
  } catch (const std::bad_alloc&) {
    Say(err, "Out of memory");
    return kCommandRefused;
  }
}

} // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  // The version alone needs no command line built.
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << kVersion << "\n";
    return kCommandDone;
  }
  CLI::App app("Paraxial design of multi-element lens systems.\n"
               "Without arguments vitraro starts the dialogue at the terminal (80x24 at least); "
               "with a command it answers from the files the dialogue writes.",
               "vitraro");
  CommandStreams streams{out, err, &in};
  CommandAction action;
  AddCommands(app, arguments, streams, action);
  if (!arguments.empty() && arguments[0] == kCompletionWords) return CompletionWords(app, arguments, out);
  const bool programOption = !arguments.empty() &&
                             (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "--version");
  // "--help" and "--version" of the program stand alone.
  if (programOption && arguments.size() > 1) {
    Say(err, "unexpected argument \"" + arguments[1] + "\" after " + arguments[0]);
    err << kRunHelp;
    return kCommandUsage;
  }
  if (!arguments.empty() && arguments[0] == kHelpCommand &&
      !(arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h")))
    return Help(app, arguments, out, err);
  if (!arguments.empty() && !programOption && !IsCommand(app, arguments[0]))
    return RefuseUnknownCommand(app, arguments, err);
  if (const std::optional<int> status = ParseArguments(app, arguments, out, err)) return *status;
  return RunAction(action, err);
}

} // namespace vitraro
