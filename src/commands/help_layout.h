// The help of the program and of each command, laid out for a terminal of 80
// columns: every text wrapped between words, the usage line written as the
// manual's synopsis (the metavariable of each option, optional parts in
// brackets), and the arguments, options and commands in two columns.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace vitraro {

inline constexpr std::size_t kHelpColumns = 80;

// The text cut into lines of at most `columns` characters at blanks, each
// line after the first indented by `indent`; a word longer than a line
// stands alone on its line. Line breaks in the text are kept.
std::string Wrapped(const std::string& text, std::size_t columns, std::size_t indent = 0);

// The option as the help lists it: "-o, --output FILE.svg", "DESIGN".
std::string HelpName(const CLI::Option& option);

// "vitraro info DESIGN [--ray ANGLE,HEIGHT] [--json]" for a command, wrapped
// with its continuation lines indented.
std::string Synopsis(const CLI::App& command);

// The formatter that lays out every help; subcommands added after it is set
// on the program's parser inherit it.
std::shared_ptr<CLI::FormatterBase> HelpLayout();

} // namespace vitraro
