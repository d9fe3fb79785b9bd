// A results file plotted against a design, both from the input as for the
// results-file target (the design file's bytes, a NUL, the results file's
// bytes): whatever the table holds, the plot's layout, its SVG and its
// terminal text come out with finite numbers, or there is nothing to plot;
// never a crash, a hang or undefined behaviour.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "commands/design_input.h"
#include "commands/picture_output.h"
#include "files/results_file.h"
#include "fuzz_support.h"
#include "pictures/plot_layout.h"
#include "pictures/plot_writers.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::DesignAndResults input(data, size);
  if (!input.Usable()) return 0;
  const std::string_view results = input.results();
  Sweep sweep;
  try {
    const Design d = LoadDesignForCommand(input.designName());
    sweep = SweepOf(d, ReadResultsTable(d, results));
  } catch (const UserError&) { // the design's, or the results file's
    return 0;
  } catch (const RunTimeError&) {
    return 0;
  }
  const Plot plot = LayOutPlot(sweep);
  if (!plot.nothing.empty()) return 0;
  for (const Panel& panel : plot.panels)
    for (const Curve& c : panel.curves)
      for (const Polyline& b : c.branches)
        for (Point q : b) {
          fuzz::MustBeFinite(q.x), fuzz::MustBeFinite(q.y);
          if (!plot.frame.Holds(q)) std::abort();
        }
  fuzz::MustHaveFiniteNumbers(PlotSvg(plot, "fuzz"));
  PlotText(plot, "fuzz", {80, 24, ColourMode::Palette});
  fuzz::MustFitWidth(PlotText(plot, "fuzz", {40, 24, ColourMode::None, CharacterSet::Ascii}), 40);
  return 0;
}
