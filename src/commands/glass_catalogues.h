// The glass catalogues a command is given: --catalog FILE.agf, repeatable,
// on every command that takes glass names.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "glasses/glass.h"

namespace vitraro {

// Adds --catalog FILE.agf (repeatable) to the command.
void AddCatalogOption(CLI::App& command, std::vector<std::string>& paths);

// The glasses of the catalogues in the order given, each glass's maker the
// file's name without its folder and extension. A file that cannot be read
// or is no catalogue is refused (UserErrorKind::Command, "FILE: message"); a glass
// left out for its formula is noted on err ("vitraro: FILE: line 12: ...").
std::vector<Glass> ReadUserCatalogues(const std::vector<std::string>& paths, std::ostream& err);

// The glass a name on the command line stands for, among the dialogue's, the
// user's and the shipped glasses; an unknown name is a usage error naming
// the nearest names.
Glass GlassOfArgument(const std::string& name, const std::vector<Glass>& user);

} // namespace vitraro
