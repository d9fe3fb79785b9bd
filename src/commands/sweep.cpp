// vitraro sweep DESIGN --ray ANGLE,HEIGHT -o RESULTS [--csv FILE]
//
// The focal-distance run of entry 6 without its dialogue: the same
// evaluations in the same order, the same results file. No screen, no
// prompt: the input ray comes from the command line, and what the dialogue
// would ask (an index of 0 at the first wavelength) ends the command.
#include <memory>

#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/ray_option.h"
#include "commands/results_table.h"
#include "commands/table.h"
#include "commands/text_output.h"
#include "files/channels.h"
#include "model/input_ray.h"
#include "optics/sweep.h"

namespace vitraro {

namespace {

constexpr int kResults = 1; // the results file's channel, as in the dialogue

struct SweepOptions {
  std::string design, ray, results, csv;
  CLI::Option* csvGiven = nullptr;
};

// Where the lines of the results file go: the file on its channel, written
// in place as the dialogue writes it, or standard output. The text is also
// kept when the labelled table is to follow.
class ResultsLines {
public:
  ResultsLines(const std::string& path, std::ostream& out, bool keep) : toOut_(path == "-"), out_(out), keep_(keep) {
    if (!toOut_) files_.OpenForWriting(path, kResults, Replacement::InPlace);
  }

  void Write(std::initializer_list<Number> numbers) {
    if (toOut_ || keep_) {
      const std::size_t from = text_.size();
      AppendWrittenRecord(text_, numbers);
      if (toOut_) out_.write(text_.data() + from, static_cast<std::streamsize>(text_.size() - from));
      if (!keep_) text_.clear();
    }
    if (!toOut_) files_.WriteRecord(kResults, numbers);
  }

  // The run ended: the file is finished.
  void Close() {
    if (toOut_) out_.flush();
    else files_.CloseChannel(kResults);
  }
  // The run failed: the file keeps the lines written so far.
  void Abandon() {
    if (toOut_) out_.flush();
    else files_.CloseAll();
  }

  const std::string& Text() const { return text_; }

private:
  bool toOut_;
  std::ostream& out_;
  bool keep_;
  std::string text_;
  Channels files_;
};

// The run's lines to the results file. An index of 0, where the dialogue
// offers the index menu, was refused with the design before the run; met
// here all the same, it ends the run with the same refusal.
class HeadlessReceiver : public SweepReceiver {
public:
  HeadlessReceiver(const Design& d, ResultsLines& lines) : d_(d), lines_(lines) {}

  void ZeroIndex(Single) override { RefuseZeroDivisors(d_); }
  void ParameterGiven(const ParameterLine& line) override { lines_.Write({line.wavelength, line.value}); }
  void Evaluated(const Evaluation& result) override { lines_.Write({result.focalDistance}); }

private:
  const Design& d_;
  ResultsLines& lines_;
};

int RunSweepCommand(const SweepOptions& o, CommandStreams streams) {
  std::vector<NamedFile> outputs = {{"-o", "results file", o.results}};
  if (o.csvGiven->count() > 0) outputs.push_back({"--csv", "CSV table", o.csv});
  CheckCommandFiles({{"DESIGN", "design file", o.design}}, outputs);
  const auto [angle, height] = ParseRay(o.ray);
  Design d = LoadDesignForCommand(o.design);
  SetInputRay(d, angle, height);

  std::unique_ptr<ResultsLines> lines;
  try {
    lines = std::make_unique<ResultsLines>(o.results, streams.out, !o.csv.empty());
  } catch (const RunTimeError& error) {
    throw CommandRefusal(FileRefusal(o.results, error));
  }
  HeadlessReceiver receiver(d, *lines);
  try {
    Workspace work(d);
    RunSweep(d, work, receiver);
    lines->Close();
  } catch (const RunTimeError& error) {
    lines->Abandon();
    // The line the dialogue shows for it.
    throw CommandRefusal(ErrorLine(error));
  } catch (...) {
    lines->Abandon();
    throw;
  }

  if (!o.csv.empty()) WriteTextOutput(o.csv, "CSV table", ResultsCsv(ReadResultsTable(d, lines->Text())), streams.out);
  return kCommandDone;
}

} // namespace

void AddSweepCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand(
      "sweep", "Entry 6 (Calculate Focal Distance) without the dialogue: the same results file");
  auto o = std::make_shared<SweepOptions>();
  sub->add_option("DESIGN", o->design, "design file saved by entry 8")->required();
  sub->add_option("--ray", o->ray,
                  "input ray as entry 9 asks it: angle (radians) and height (metres), e.g. 0,.001")
      ->required()
      ->type_name("ANGLE,HEIGHT");
  sub->add_option("-o,--output", o->results, "results file to write ('-' for standard output)")
      ->required()
      ->type_name("RESULTS");
  o->csvGiven = sub->add_option("--csv", o->csv, "also write the labelled table as CSV ('-' for standard output)")
      ->type_name("FILE");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunSweepCommand(*o, streams); }; });
}

} // namespace vitraro
