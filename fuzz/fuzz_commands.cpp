// The commands that evaluate a lens, run on any file in any form of the lens
// (a design file, a JSON or CSV prescription, a lens file, in any encoding):
// whatever they meet, a failure is said in words on standard error, never as
// a bare run-time error's line of module and address (only sweep gives that
// line, as the dialogue's entry 6 shows it), and the command ends with its
// status. The first byte chooses the command and the aperture it is asked
// with (some take the lens's own settings alone, fan and aberrations
// --real trace real rays through it, spot a pattern of them); the rest is
// the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "fuzz_support.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::MemoryFile file(data + 1, size - 1);
  static const char* const apertures[] = {"1mm", "1e308", "1e-320", "50mm"};
  const char* epd = apertures[data[0] & 3];
  std::vector<std::string> arguments;
  // solve writes its lens in the form it was given, into a folder of this
  // process's own.
  static const std::string solved = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vitraro-fuzz-commands-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    static const std::filesystem::path removed = folder;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removed, ignored);
    });
    return (folder / "solved").string();
  }();
  static const char* const formats[] = {"json", "csv", "zmx", "json"};
  switch ((data[0] >> 2) % 12) {
  case 0:
    arguments = {"info", file.name()};
    break;
  case 1:
    arguments = {"info", file.name(), "--epd", epd, "--field-angle", "10", "--json"};
    break;
  case 2:
    arguments = {"aberrations", file.name(), "--epd", epd, "--field-angle", "5", "--transverse", "--wavefront", "--real"};
    break;
  case 3:
    arguments = {"draw", file.name(), "--epd", epd, "-o", "-"};
    break;
  case 4:
    arguments = {"draw", file.name(), "--width", "40"};
    break;
  case 5: // the lens's own stop, aperture and field, or none
    arguments = {"aberrations", file.name(), "--transverse", "--units", "mm"};
    break;
  case 6:
    arguments = {"export", file.name(), "--format", formats[data[0] & 3]};
    break;
  case 8: // real rays through whatever the lens's surfaces and semi-diameters are
    arguments = {"fan", file.name(), "--epd", epd, "--field-angle", "20", "--points", "5"};
    break;
  case 9:
    arguments = {"fan", file.name(), "--json", "--points", "3", "--focus", "0.1"};
    break;
  case 10: // every ray of a small pattern at the file's fields or 0, 0.7 and 1 of 20 degrees
    arguments = {"spot", file.name(), "--epd", epd, "--field-angle", "20", "--rings", "2", "--threads", "2"};
    break;
  case 11:
    arguments = {"spot", file.name(), "--json", "--grid", "4", "--focus", (data[0] & 1) ? "best" : "0.1",
                 "--threads", "1"};
    break;
  case 7:
    arguments = {"solve", file.name(), "--vary", "surface:1", "--target", "efl=50", "-o", solved};
    break;
  default:
    return 0;
  }
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunCommandLine(arguments, in, out, err);
  if (status < 0 || status > 3) std::abort();
  // The line of a bare run-time error ends with its place; a design's text
  // quoted in a refusal is followed by what is wrong with it.
  static const std::regex bare(" in module VITRARO  at address [0-9A-F]{4}:[0-9A-F]{4}$");
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, bare)) std::abort();
  if (status != 0 && err.str().empty()) std::abort();
  return 0;
}
