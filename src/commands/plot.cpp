// vitraro plot DESIGN RESULTS [-o FILE.svg]: the focal distances of a
// results file against the parameters the run varied, as an SVG file or
// drawn in the terminal.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/picture_output.h"
#include "commands/text_output.h"
#include "files/results_file.h"
#include "pictures/plot_layout.h"
#include "pictures/plot_writers.h"

namespace vitraro {

void AddPlotCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  struct Options {
    std::string design, results;
    std::optional<std::string> output;
    std::optional<int> width;
  };
  auto options = std::make_shared<Options>();
  CLI::App* plot = app.add_subcommand("plot", "Plot the focal distances of a results file against the parameters "
                                              "the run varied, in the terminal or as SVG");
  plot->add_option("DESIGN", options->design, "the lens the results were made from, in any of its forms")->required();
  plot->add_option("RESULTS", options->results,
                   "the results file of its focal-distance run (the dialogue's or sweep's)")
      ->required();
  plot->add_option("-o,--output", options->output,
                   "write an SVG file ('-': standard output) instead of drawing in the terminal")
      ->type_name("FILE.svg");
  plot->add_option("--width", options->width,
                   "the columns of the terminal plot, 30 to 1000 (by default the terminal's width)")
      ->check(ColumnsCheck(30, 1000))
      ->type_name("COLUMNS");
  plot->callback([&action, streams, options] {
    action = [streams, options] {
      std::vector<NamedFile> outputs;
      if (options->output) outputs.push_back(SvgOutput(*options->output));
      CheckCommandFiles({{"DESIGN", "design file", options->design}, {"RESULTS", "results file", options->results}},
                        outputs);
      const Design d = LoadLensForCommand(options->design, std::cin, {}, true).design;
      const Plot layout = LayOutPlot(SweepOf(d, ReadResultsFile(d, options->results)));
      if (!layout.nothing.empty()) throw UserError(UserErrorKind::Command, options->results + ": " + layout.nothing);
      const std::string title = PictureTitle(options->results);
      if (options->output)
        WriteTextOutput(*options->output, "SVG picture", PlotSvg(layout, title), streams.out);
      else
        streams.out << PlotText(layout, title, TerminalOf(options->width));
      return kCommandDone;
    };
  });
}

} // namespace vitraro
