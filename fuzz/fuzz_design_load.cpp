// The whole start-up of old data on any design file: either the design is
// loaded with numbers everywhere, or the program stops through its fatal
// display with a message; never a crash, a hang or an out-of-bounds access.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/scripted_terminal.h"
#include "dialogue/session.h"
#include "fuzz_support.h"
#include "program/program.h"

using namespace vitraro;

namespace {

void CheckTable(const Table<Double, 2>& t) {
  for (long i = 0; i <= t.Upper(0); ++i)
    for (long j = 0; j <= t.Upper(1); ++j) fuzz::MustBeFinite(t(i, j));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::MemoryFile file(data, size);
  ScriptedTerminal keys;
  // Old data from the file; then Quit at the menu, or a key at the fatal display.
  keys.Answer({"y", file.name(), "12"}).Press(' ');
  Session s(keys);
  std::string lastError;
  int status = 0;
  try {
    status = RunProgram(s, lastError);
  } catch (const ScriptExhausted&) {
    std::abort(); // the start-up asked something it should not
  }
  if (status == 0) {
    const Design& d = s.design;
    CheckTable(d.CurvatureSamples);
    CheckTable(d.DistanceSamples);
    CheckTable(d.RefractiveIndex);
    for (int w = 0; w <= 3; ++w) fuzz::MustBeFinite(d.Wavelength(w));
    for (long slot = 0; slot <= d.CurvatureSampleCount.Upper(); ++slot)
      if (slot > 0 && (d.CurvatureSampleCount(slot) < 1 || d.CurvatureSampleCount(slot) > 101)) std::abort();
    for (long slot = 0; slot <= d.DistanceSampleCount.Upper(); ++slot)
      if (slot > 0 && (d.DistanceSampleCount(slot) < 1 || d.DistanceSampleCount(slot) > 101)) std::abort();
  } else if (lastError.find(" in module VITRARO  at address ") == std::string::npos) {
    std::abort();
  }
  return 0;
}
