#include "commands/command.h"

namespace vitraro {

std::string FileRefusal(const std::string& path, const RunTimeError& error) { return path + ": " + error.Message(); }

} // namespace vitraro
