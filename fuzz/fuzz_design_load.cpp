// The whole start-up of old data on any design file: either the design is
// loaded with numbers everywhere, or the program stops through its fatal
// display with a message; never a crash, a hang or an out-of-bounds access.
// The same bytes read strictly, as the commands read a design: either refused
// naming a line (or the file), or loaded to a design the dialogue can make,
// the very design the dialogue's load gives when every line ends with CR LF;
// written back, it reads again to the same design and writes the same bytes.
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/scripted_terminal.h"
#include "dialogue/session.h"
#include "files/design_file.h"
#include "files/strict_reading.h"
#include "fuzz_support.h"
#include "program/program.h"

using namespace vitraro;

namespace {

void CheckTable(const Table<Double, 2>& t) {
  for (long i = 0; i <= t.Upper(0); ++i)
    for (long j = 0; j <= t.Upper(1); ++j) fuzz::MustBeFinite(t(i, j));
}

bool Same(Double x, Double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

// The same counts and the same bits in every value a design file holds.
bool SameDesign(const Design& a, const Design& b) {
  if (a.ElementCount != b.ElementCount || a.MatrixCount != b.MatrixCount || a.SurfaceCount != b.SurfaceCount ||
      a.DistanceCount != b.DistanceCount || a.MediumCount != b.MediumCount || a.WavelengthCount != b.WavelengthCount ||
      a.VariedCount != b.VariedCount)
    return false;
  for (Single s : CountSingle(1, a.SurfaceCount)) {
    if (a.CurvatureSampleCount(s) != b.CurvatureSampleCount(s)) return false;
    for (int k = 0; k < a.CurvatureSampleCount(s); ++k)
      if (!Same(a.CurvatureSamples(s, k), b.CurvatureSamples(s, k))) return false;
  }
  for (Single x : CountSingle(1, a.DistanceCount)) {
    if (a.DistanceSampleCount(x) != b.DistanceSampleCount(x)) return false;
    for (int k = 0; k < a.DistanceSampleCount(x); ++k)
      if (!Same(a.DistanceSamples(x, k), b.DistanceSamples(x, k))) return false;
  }
  for (Single m : CountSingle(0, StoreSingle(Extended(a.MediumCount) - 1)))
    for (Single w : CountSingle(1, a.WavelengthCount))
      if (!Same(a.RefractiveIndex(m, w), b.RefractiveIndex(m, w))) return false;
  for (Single w : CountSingle(1, a.WavelengthCount))
    if (!Same(a.Wavelength(w), b.Wavelength(w))) return false;
  return true;
}

// A sample count the option gives a parameter.
bool FitsTheOption(Integer n, Single option) {
  return n == 1 || (option == 1 && n == 101) || ((option == 2 || option == 3) && n == 11);
}

// A scratch directory for the designs written back, removed at the end.
const std::string& ScratchDirectory() {
  static const std::string dir = [] {
    char name[] = "/tmp/vitraro-fuzz-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    static std::string made = name;
    std::atexit([] { std::filesystem::remove_all(made); });
    return made;
  }();
  return dir;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every line feed follows a carriage return: the dialogue parts the lines
// as the strict reading does.
bool LineEndsAreCrLf(std::string_view bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1))
    if (at == 0 || bytes[at - 1] != '\r') return false;
  return true;
}

void CheckStrictLoad(const fuzz::MemoryFile& file, std::string_view bytes, int dialogueStatus, const Design& dialogue) {
  Design d;
  try {
    LoadDesignFileStrictly(file.name(), d);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::DesignFile || !refusal.Fault() || refusal.Line() < 0 ||
        std::string_view(refusal.what()).empty())
      std::abort();
    return;
  } catch (const RunTimeError&) {
    return;
  }
  if (d.VariedCount != 0 && d.VariedCount != 1 && d.VariedCount != 2 && d.VariedCount != 3) std::abort();
  for (Single s : CountSingle(1, d.SurfaceCount)) {
    if (!FitsTheOption(d.CurvatureSampleCount(s), d.VariedCount)) std::abort();
    for (int k = 0; k < d.CurvatureSampleCount(s); ++k) fuzz::MustBeFinite(d.CurvatureSamples(s, k));
  }
  for (Single x : CountSingle(1, d.DistanceCount)) {
    if (!FitsTheOption(d.DistanceSampleCount(x), d.VariedCount)) std::abort();
    for (int k = 0; k < d.DistanceSampleCount(x); ++k) fuzz::MustBeFinite(d.DistanceSamples(x, k));
  }
  CheckTable(d.RefractiveIndex);
  for (int w = 0; w <= 3; ++w) fuzz::MustBeFinite(d.Wavelength(w));
  if (LineEndsAreCrLf(bytes) && (dialogueStatus != 0 || !SameDesign(d, dialogue))) std::abort();

  // Written back, the design reads again strictly. Its numbers are written
  // to 7 or 16 digits, so a value read from a longer text comes back as the
  // one nearest its shorter text; from then on text and design stay as they
  // are: the design read back writes the same bytes and reads back the same.
  const std::string first = ScratchDirectory() + "/first.txt", second = ScratchDirectory() + "/second.txt";
  WriteDesignFile(first, d);
  Design again, third;
  LoadDesignFileStrictly(first, again);
  for (Single s : CountSingle(1, d.SurfaceCount))
    if (again.CurvatureSampleCount(s) != d.CurvatureSampleCount(s)) std::abort();
  for (Single x : CountSingle(1, d.DistanceCount))
    if (again.DistanceSampleCount(x) != d.DistanceSampleCount(x)) std::abort();
  WriteDesignFile(second, again);
  if (Contents(first) != Contents(second)) std::abort();
  LoadDesignFileStrictly(second, third);
  if (!SameDesign(third, again)) std::abort();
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
  CheckStrictLoad(file, std::string_view(reinterpret_cast<const char*>(data), size), status, s.design);
  return 0;
}
