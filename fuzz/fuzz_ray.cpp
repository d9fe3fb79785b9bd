// The input ray of the command line (--ray ANGLE,HEIGHT) read by the input
// rule, a bare height in metres or in the unit of the report: two finite
// SINGLE values, or a usage error naming the option; never anything else.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/ray_option.h"
#include "fuzz_support.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // In metres, and with a bare height in mm as on a lens in mm.
  for (const char* bare : {"", "mm"}) {
    try {
      const auto [angle, height] = ParseRay(text, "--ray", bare);
      fuzz::MustBeFinite(angle);
      fuzz::MustBeFinite(height);
    } catch (const CLI::ValidationError& error) {
      if (std::string(error.what()).find("--ray") == std::string::npos) std::abort();
    }
  }
  return 0;
}
