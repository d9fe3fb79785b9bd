#include "commands/standard_input.h"

#include <unistd.h>

#include <iostream>
#include <new>
#include <optional>

#include "commands/command.h"
#include "files/reading_rule.h"

namespace vitraro {

namespace {

// The bytes of a stream, up to its end or its first failure.
class StreamSource : public ByteSource {
public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    in_.read(buffer, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in_.gcount());
  }

private:
  std::istream& in_;
};

} // namespace

std::string ReadStandardInput(std::istream& in, const std::string& what) {
  if (&in == &std::cin && ::isatty(STDIN_FILENO) == 1)
    throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + " is a terminal: give the " + what +
                                                " through a pipe or with '< FILE'");
  std::optional<std::string> text;
  try {
    StreamSource source(in);
    text = ReadWhole(source, kLongestInput);
  } catch (const std::bad_alloc&) {
    throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + ": Out of memory");
  }
  if (!text)
    throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + " goes on past " +
                                                std::to_string(kLongestInput >> 20) + " MiB, far more than any " +
                                                what);
  if (in.bad()) throw UserError(UserErrorKind::Command, std::string(kStandardInputName) + ": it cannot be read");
  return *text;
}

} // namespace vitraro
