#include "commands/standard_input.h"

#include <unistd.h>

#include <iostream>
#include <new>

#include "commands/command.h"

namespace vitraro {

std::string ReadStandardInput(std::istream& in, const std::string& what) {
  if (&in == &std::cin && ::isatty(STDIN_FILENO) == 1)
    throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + " is a terminal: give the " + what +
                                                " through a pipe or with '< FILE'");
  std::string text;
  try {
    char buffer[65536];
    while (in) {
      in.read(buffer, sizeof buffer);
      text.append(buffer, static_cast<std::size_t>(in.gcount()));
      if (text.size() > kLongestInput)
        throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + " goes on past " +
                                                    std::to_string(kLongestInput >> 20) + " MiB, far more than any " +
                                                    what);
    }
  } catch (const std::bad_alloc&) {
    throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + ": Out of memory");
  }
  if (in.bad()) throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + ": it cannot be read");
  return text;
}

} // namespace vitraro
