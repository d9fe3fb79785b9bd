// A results file read against a design, both from the input: the design
// file's bytes, a NUL, the results file's bytes. Either the design is
// refused, or the results file is refused naming its line, or the table has
// one row per evaluation of the design's run with a finite value in every
// cell; never a crash, a hang or an out-of-bounds access.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "commands/command.h"
#include "commands/design_input.h"
#include "files/results_file.h"
#include "fuzz_support.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::DesignAndResults input(data, size);
  if (!input.Usable()) return 0;
  const std::string_view results = input.results();

  Design d;
  try {
    d = LoadDesignForCommand(input.designName());
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Command) std::abort();
    return 0;
  }
  try {
    const ResultsTable table = ReadResultsTable(d, results);
    std::size_t evaluations = 0;
    if (d.VariedCount == 0)
      evaluations = 1;
    else if (d.VariedCount == 1)
      evaluations = 101;
    else if (d.VariedCount == 2)
      evaluations = 121;
    else if (d.VariedCount == 3)
      evaluations = 1331;
    std::size_t passes = 0;
    for ([[maybe_unused]] Single w : CountSingle(1, d.WavelengthCount)) ++passes;
    if (table.rows.size() != evaluations * passes) std::abort();
    for (const ResultsParameter& p : table.parameters)
      if (p.name.empty()) std::abort();
    for (const ResultsRow& row : table.rows) {
      if (row.values.size() != table.parameters.size()) std::abort();
      fuzz::MustBeFinite(row.wavelengthMetres);
      fuzz::MustBeFinite(row.focalDistance);
      for (Double v : row.values) fuzz::MustBeFinite(v);
    }
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::ResultsFile || std::strncmp(refusal.what(), "line ", 5) != 0) std::abort();
  }
  return 0;
}
