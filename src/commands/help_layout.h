// The help of the program and of each command, laid out for a terminal of 80
// columns: every text wrapped between words, the usage line written as the
// manual's synopsis (the metavariable of each option, optional parts in
// brackets), and the arguments, options and commands in two columns.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <memory>
#include <string>

#include "commands/listing.h"

namespace vitraro {

// The help is as wide as every listing, its texts wrapped by Wrapped.
inline constexpr std::size_t kHelpColumns = kListingColumns;

// The option as the help lists it: "-o, --output FILE.svg", "DESIGN".
std::string HelpName(const CLI::Option& option);

// "vitraro info DESIGN [--ray ANGLE,HEIGHT] [--json]" for a command, wrapped
// with its continuation lines indented.
std::string Synopsis(const CLI::App& command);

// The formatter that lays out every help; subcommands added after it is set
// on the program's parser inherit it.
std::shared_ptr<CLI::FormatterBase> HelpLayout();

} // namespace vitraro
