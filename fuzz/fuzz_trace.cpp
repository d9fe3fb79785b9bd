// vitraro trace on any lens in any form, with any field, pupil point and
// image plane typed: whatever it meets, the command ends with its status and
// a failure is said in words on standard error, never as a bare run-time
// error's line. The bytes up to the first line feed are the options' text:
// "F;PX,PY;D" (each part left out when empty), the first byte before it
// choosing the aperture and field the command is asked with beside the
// lens's own; the rest is the lens's file.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_line.h"
#include "fuzz_support.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos || end == 0) return 0;
  const unsigned choice = static_cast<unsigned char>(bytes[0]);
  const std::string options(bytes.substr(1, end - 1));
  fuzz::MemoryFile file(data + end + 1, size - end - 1);
  std::vector<std::string> arguments = {"trace", file.name(), "--json"};
  static const char* const apertures[][2] = {
      {"--epd", "10mm"}, {"--fno", "4"}, {"--stop-diameter", "1e-3"}, {"--epd", "1e300"}};
  if (choice & 4) arguments.insert(arguments.end(), {apertures[choice & 3][0], apertures[choice & 3][1]});
  if (choice & 8) arguments.insert(arguments.end(), {"--field-angle", (choice & 16) ? "89.9" : "5"});
  if (choice & 32) arguments.insert(arguments.end(), {"--units", "mm"});
  // "F;PX,PY;D"
  std::vector<std::string> parts(1);
  for (char ch : options) {
    if (ch == ';' && parts.size() < 3)
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  const char* const names[] = {"--field", "--pupil", "--focus"};
  for (std::size_t k = 0; k < parts.size(); ++k)
    if (!parts[k].empty()) arguments.insert(arguments.end(), {names[k], parts[k]});
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunCommandLine(arguments, in, out, err);
  if (status < 0 || status > 3) std::abort();
  static const std::regex bare(" in module VITRARO  at address [0-9A-F]{4}:[0-9A-F]{4}$");
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, bare)) std::abort();
  if (status != 0 && err.str().empty()) std::abort();
  if (status == 0 && out.str().empty()) std::abort();
  return 0;
}
