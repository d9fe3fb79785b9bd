#include "commands/help_layout.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace vitraro {

namespace {

// The widest left column; a longer name puts its text on the next line.
constexpr std::size_t kNameColumn = 26;

} // namespace

std::string HelpName(const CLI::Option& option) {
  if (option.get_positional()) return option.get_name(true, false);
  std::string name;
  for (const std::string& s : option.get_snames()) name += (name.empty() ? "-" : ", -") + s;
  for (const std::string& l : option.get_lnames()) name += (name.empty() ? "--" : ", --") + l;
  if (option.get_type_size() != 0 && !option.get_type_name().empty()) name += " " + option.get_type_name();
  return name;
}

namespace {

// The option as the synopsis writes it: its short name if it has one, with
// its metavariable; repeatable options shown repeated, optional ones in
// brackets.
std::string SynopsisPart(const CLI::Option& option) {
  if (option.get_positional()) {
    std::string name = option.get_name(true, false);
    if (option.get_expected_max() >= CLI::detail::expected_max_vector_size) name += " ...";
    return option.get_required() ? name : "[" + name + "]";
  }
  std::string name = option.get_snames().empty() ? "--" + option.get_lnames().front()
                                                 : "-" + option.get_snames().front();
  if (option.get_type_size() != 0 && !option.get_type_name().empty()) name += " " + option.get_type_name();
  if (option.get_expected_max() >= CLI::detail::expected_max_vector_size)
    return option.get_required() ? name + " [" + name + " ...]" : "[" + name + " ...]";
  return option.get_required() ? name : "[" + name + "]";
}

// The command's name as typed after the program's: "vitraro info".
std::string CommandPath(const CLI::App& command) {
  std::string path = command.get_name();
  for (const CLI::App* parent = command.get_parent(); parent; parent = parent->get_parent())
    path.insert(0, parent->get_name() + " ");
  return path;
}

// One entry of a two-column list: the name, then its text wrapped beside it
// (or below it, when the name is too wide).
void Entry(std::ostringstream& out, const std::string& name, const std::string& text, std::size_t column) {
  std::string line = "  " + name;
  if (line.size() + 2 > column) {
    out << line << "\n";
    line.clear();
  }
  line.resize(column, ' ');
  out << line << Wrapped(text, kHelpColumns, column, column) << "\n";
}

using Entries = std::vector<std::pair<std::string, std::string>>;

void List(std::ostringstream& out, const std::string& heading, const Entries& entries) {
  if (entries.empty()) return;
  std::size_t widest = 0;
  for (const auto& [name, text] : entries) widest = std::max(widest, name.size());
  const std::size_t column = std::min(widest + 4, kNameColumn);
  out << "\n" << heading << ":\n";
  for (const auto& [name, text] : entries) Entry(out, name, text, column);
}

class Layout : public CLI::Formatter {
public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::ostringstream out;
    out << Wrapped(app->get_description(), kHelpColumns) << "\n\n";
    Entries arguments, options, commands;
    for (const CLI::Option* option : app->get_options()) {
      if (option->get_group().empty()) continue; // hidden
      (option->get_positional() ? arguments : options).emplace_back(HelpName(*option), option->get_description());
    }
    for (const CLI::App* command : app->get_subcommands({}))
      if (!command->get_group().empty()) commands.emplace_back(command->get_name(), command->get_description());
    if (commands.empty()) {
      out << "Usage: " << Synopsis(*app) << "\n";
    } else {
      out << "Usage: " << app->get_name() << "\n"
          << "       " << app->get_name() << " COMMAND ARGUMENTS...\n"
          << "       " << app->get_name() << " help [COMMAND]\n";
    }
    List(out, "Arguments", arguments);
    List(out, "Options", options);
    List(out, "Commands", commands);
    if (!app->get_footer().empty()) out << "\n" << Wrapped(app->get_footer(), kHelpColumns) << "\n";
    return out.str();
  }
};

} // namespace

std::string Synopsis(const CLI::App& command) {
  std::string synopsis = CommandPath(command);
  std::vector<std::string> parts;
  for (const CLI::Option* option : command.get_options())
    if (option->get_positional()) parts.push_back(SynopsisPart(*option));
  for (const CLI::Option* option : command.get_options())
    if (!option->get_positional() && !option->get_group().empty() && option != command.get_help_ptr())
      parts.push_back(SynopsisPart(*option));
  // After "Usage: ", continuation lines start under the first argument.
  const std::size_t prefix = std::string("Usage: ").size() + synopsis.size();
  std::size_t lineLength = prefix;
  for (const std::string& part : parts) {
    if (lineLength + 1 + part.size() > kHelpColumns && lineLength > prefix) {
      synopsis += "\n" + std::string(prefix, ' ');
      lineLength = prefix;
    }
    synopsis += " " + part;
    lineLength += 1 + part.size();
  }
  return synopsis;
}

std::shared_ptr<CLI::FormatterBase> HelpLayout() { return std::make_shared<Layout>(); }

} // namespace vitraro
