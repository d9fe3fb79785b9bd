// vitraro sweep DESIGN --ray ANGLE,HEIGHT -o RESULTS [--csv FILE]
//
// The focal-distance run of entry 6 without its dialogue: the same
// evaluations in the same order, the same results file. No screen, no
// prompt: the input ray comes from the command line, and what the dialogue
// would ask (an index of 0 at the first wavelength) ends the command. A run
// that ends before its first line leaves an existing results file as it was.
#include <string>

#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/ray_option.h"
#include "commands/table.h"
#include "commands/text_output.h"
#include "files/channels.h"
#include "files/results_file.h"
#include "model/input_ray.h"
#include "optics/sweep.h"

namespace vitraro {

namespace {

struct SweepOptions {
  std::string design, ray, results, csv;
  CLI::Option* csvGiven = nullptr;
};

// The run's lines: the results file on its channel, written in place as the
// dialogue writes it, or standard output; the text is also kept when the
// labelled table is to follow. The file is opened for the run's first line,
// so that a run that ends before it has one leaves an existing file as it
// was; an error of the file is refused naming it. An index of 0, where the
// dialogue offers the index menu, was refused with the design before the run;
// met here all the same, it ends the run with the same refusal.
class HeadlessResults : public ResultsWriter {
public:
  HeadlessResults(const Design& d, Channels& files, const std::string& path, std::ostream& out, bool keep)
      : ResultsWriter(files), d_(d), files_(files), path_(path), toOut_(path == "-"), out_(out), keep_(keep) {}

  void ZeroIndex(Single) override { RefuseZeroDivisors(d_); }

  // The run ended: the file is finished (made now, empty, when the run wrote
  // no line).
  void Close() {
    if (toOut_) {
      out_.flush();
      return;
    }
    OfTheFile([this] {
      Open();
      CloseResultsFile(files_);
    });
  }
  // The run failed: the file keeps the lines written so far.
  void Abandon() {
    if (toOut_)
      out_.flush();
    else
      files_.CloseAll();
  }

  const std::string& Text() const { return text_; }

protected:
  void WriteLine(std::initializer_list<Number> numbers) override {
    if (toOut_ || keep_) {
      const std::size_t from = text_.size();
      AppendWrittenRecord(text_, numbers);
      if (toOut_) out_.write(text_.data() + from, static_cast<std::streamsize>(text_.size() - from));
      if (!keep_) text_.clear();
    }
    if (!toOut_)
      OfTheFile([this, numbers] {
        Open();
        ResultsWriter::WriteLine(numbers);
      });
  }

private:
  void Open() {
    if (opened_) return;
    OpenResultsFile(files_, path_);
    opened_ = true;
  }
  // What the file meets ("Disk full", "Path not found") is refused as
  // "FILE: message".
  template <class Step>
  void OfTheFile(Step step) {
    try {
      step();
    } catch (const RunTimeError& error) {
      throw UserError(UserErrorKind::Command, FileRefusal(path_, error));
    }
  }

  const Design& d_;
  Channels& files_;
  std::string path_;
  bool toOut_;
  std::ostream& out_;
  bool keep_;
  bool opened_ = false;
  std::string text_;
};

int RunSweepCommand(const SweepOptions& o, CommandStreams streams) {
  std::vector<NamedFile> outputs = {{"-o", "results file", o.results}};
  if (o.csvGiven->count() > 0) outputs.push_back({"--csv", "CSV table", o.csv});
  CheckCommandFiles({{"DESIGN", "design file", o.design}}, outputs);
  const auto [angle, height] = ParseRay(o.ray);
  const Design d = LoadLensForCommand(o.design, *streams.in).design;
  const Ray input = EnteredRay(d, angle, height);

  Channels files;
  HeadlessResults results(d, files, o.results, streams.out, !o.csv.empty());
  try {
    Workspace work(d);
    RunSweep(d, work, input, results);
    results.Close();
  } catch (const RunTimeError& error) {
    results.Abandon();
    // The line the dialogue shows for it.
    throw UserError(UserErrorKind::Command, ErrorLine(error));
  } catch (...) {
    results.Abandon();
    throw;
  }

  if (o.csv.empty()) return kCommandDone;
  try {
    WriteTextOutput(o.csv, "CSV table", ResultsCsv(ReadResultsTable(d, results.Text())), streams.out);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Command) throw;
    const std::string written = o.results == "-" ? "the results went to standard output"
                                                 : "the results file " + o.results + " is complete";
    throw UserError(UserErrorKind::Command, std::string(refusal.what()) + " (" + written + ")");
  }
  return kCommandDone;
}

} // namespace

void AddSweepCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("sweep", "The focal-distance run of the dialogue (entry 6, Calculate Focal "
                                              "Distance) without the dialogue: the same results file");
  auto o = std::make_shared<SweepOptions>();
  sub->add_option("DESIGN", o->design, "the lens to run, in any of its forms")->required();
  sub->add_option("--ray", o->ray,
                  "the input ray, as the dialogue asks for it: angle in radians, height in metres or with a unit, e.g. "
                  "0,.001 or 0,1mm")
      ->required()
      ->type_name("ANGLE,HEIGHT");
  sub->add_option("-o,--output", o->results, "the results file to write ('-': standard output)")
      ->required()
      ->type_name("RESULTS");
  o->csvGiven = sub->add_option("--csv", o->csv, "also write the labelled table as CSV ('-': standard output)")
                    ->type_name("FILE");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunSweepCommand(*o, streams); }; });
}

} // namespace vitraro
