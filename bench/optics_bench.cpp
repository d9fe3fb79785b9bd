// The cost of the optics without a real terminal, against the cost of its
// bare arithmetic: the heaviest sweep (the 40-element design, 159 matrices,
// three wavelengths, three varied parameters: 3,993 evaluations, 15,972
// results lines) as plain 80-bit arithmetic, one evaluation of the design,
// the sweep with nothing shown or written, and the whole focal-distance run.
//
// Every figure is also given per evaluation as a ratio to the arithmetic
// floor, measured in the same run: the machines these run on are shared, so
// an absolute time means little. Unless told otherwise the benchmarks run
// eleven times each, interleaved at random.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "dialogue/focal_run.h"
#include "dialogue/session.h"
#include "files/channels.h"
#include "files/results_file.h"
#include "heaviest_sweep.h"
#include "optics/sweep.h"
#include "optics/system.h"

namespace vitraro {
namespace {

// A scratch results file in $TMPDIR (else /tmp), removed at the end. The
// file system matters: rewriting the same file over and over costs ext4 far
// more than tmpfs.
struct TempFile {
  TempFile() {
    const char* directory = std::getenv("TMPDIR");
    std::string pattern = std::string(directory && *directory ? directory : "/tmp") + "/vitraro-bench-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    name = pattern;
  }
  ~TempFile() { ::unlink(name.c_str()); }
  std::string name;
};

// The floor: the same chain of matrices as the heaviest sweep evaluates, in
// plain 80-bit arithmetic on plain arrays. Every element matrix cell and
// every product cell is formed in extended precision and stored as DOUBLE,
// the determinant and the output ray likewise, the focal distance as
// SINGLE; there is no table, no check, no screen and no file.
class ArithmeticFloor {
public:
  explicit ArithmeticFloor(const Design& d)
      : media_(static_cast<int>(d.MediumCount)), surfaces_(static_cast<int>(d.SurfaceCount)),
        positions_(static_cast<int>(d.MatrixCount)), angle_(d.InputRayAngle), height_(d.InputRayHeight), index_(media_),
        curvature_(surfaces_ + 1), distance_(surfaces_), element_((positions_ + 1) * 4),
        product_((positions_ + 1) * 4) {
    for (int w = 1; w <= d.WavelengthCount; ++w) {
      std::vector<double> at(media_);
      for (int m = 0; m < media_; ++m) at[m] = d.RefractiveIndex(m, w);
      indices_.push_back(at);
    }
    for (int s = 1; s <= surfaces_; ++s) curvature_[s] = d.CurvatureSamples(s, 0);
    for (int x = 1; x < surfaces_; ++x) distance_[x] = d.DistanceSamples(x, 0);
    for (const heaviest::VariedRange& r : heaviest::kVaried) {
      const Table<Double, 2>& samples = r.tables == SampleTables::Curvature ? d.CurvatureSamples : d.DistanceSamples;
      std::vector<double> values(11);
      for (int j = 0; j <= 10; ++j) values[j] = samples(r.slot, j);
      samples_.push_back(values);
    }
  }

  // The whole sweep; each focal distance goes to `focal` when it is given.
  void Run(std::vector<float>* focal = nullptr) {
    double* varied[3] = {&curvature_[heaviest::kVaried[0].slot], &distance_[heaviest::kVaried[1].slot],
                         &curvature_[heaviest::kVaried[2].slot]};
    for (const std::vector<double>& at : indices_) {
      index_ = at;
      for (int a = 0; a <= 10; ++a) {
        for (int b = 0; b <= 10; ++b) {
          for (int c = 0; c <= 10; ++c) {
            *varied[0] = samples_[0][c];
            *varied[1] = samples_[1][b];
            *varied[2] = samples_[2][a];
            const float f = Evaluate();
            if (focal) focal->push_back(f);
            benchmark::DoNotOptimize(f);
            benchmark::ClobberMemory();
          }
        }
      }
    }
  }

private:
  // Out of line, so that its code does not depend on where it is called.
  [[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] float Evaluate() {
    double* e = element_.data();
    double* p = product_.data();
    for (int s = 1; 2 * s - 1 <= positions_; ++s) {
      double* m = e + 4 * (2 * s - 1);
      m[0] = 1;
      m[1] = static_cast<double>((static_cast<long double>(index_[s]) - index_[s - 1]) / curvature_[s]);
      m[2] = 0;
      m[3] = 1;
    }
    for (int x = 1; 2 * x <= positions_ - 1; ++x) {
      double* m = e + 4 * (2 * x);
      m[0] = 1;
      m[1] = 0;
      m[2] = static_cast<double>(-static_cast<long double>(distance_[x]) / index_[x]);
      m[3] = 1;
    }
    // The product before is carried along as the four values just stored.
    double p11 = p[4] = e[4], p12 = p[5] = e[5], p21 = p[6] = e[6], p22 = p[7] = e[7];
    for (int q = 2; q <= positions_; ++q) {
      const double* m = e + 4 * q;
      double* after = p + 4 * q;
      const long double e11 = m[0], e12 = m[1], e21 = m[2], e22 = m[3];
      const double q11 = after[0] = static_cast<double>(e11 * p11 + e12 * p21);
      const double q12 = after[1] = static_cast<double>(e11 * p12 + e12 * p22);
      const double q21 = after[2] = static_cast<double>(e21 * p11 + e22 * p21);
      const double q22 = after[3] = static_cast<double>(e21 * p12 + e22 * p22);
      p11 = q11, p12 = q12, p21 = q21, p22 = q22;
    }
    const double* s = p + 4 * positions_;
    const double determinant = static_cast<double>(static_cast<long double>(s[0]) * s[3] -
                                                   static_cast<long double>(s[2]) * s[1]);
    benchmark::DoNotOptimize(determinant);
    const double angle = static_cast<double>(static_cast<long double>(s[0]) * angle_ +
                                             static_cast<long double>(s[1]) * height_);
    const double height = static_cast<double>(static_cast<long double>(s[2]) * angle_ +
                                              static_cast<long double>(s[3]) * height_);
    return static_cast<float>(static_cast<long double>(height) / angle);
  }

  int media_, surfaces_, positions_;
  double angle_, height_;
  std::vector<std::vector<double>> indices_;
  std::vector<std::vector<double>> samples_;
  std::vector<double> index_, curvature_, distance_, element_, product_;
};

// The focal distances of a sweep, nothing else.
class FocalDistances : public SweepReceiver {
public:
  void Evaluated(const Evaluation& e) override { values.push_back(e.focalDistance); }
  std::vector<float> values;
};

void BM_ArithmeticFloor(benchmark::State& state) {
  Design d;
  heaviest::FillHeaviestSweep(d);
  ArithmeticFloor floor(d);
  // The floor must be the sweep's own arithmetic: the same focal distances,
  // bit for bit, as the sweep of the design.
  std::vector<float> mine;
  floor.Run(&mine);
  FocalDistances sweep;
  Workspace work(d);
  RunSweep(d, work, InputRayOf(d), sweep);
  if (mine.size() != sweep.values.size() ||
      std::memcmp(mine.data(), sweep.values.data(), mine.size() * sizeof(float)) != 0) {
    state.SkipWithError("the floor's focal distances differ from the sweep's");
    return;
  }
  for (auto _ : state) floor.Run();
  state.SetItemsProcessed(state.iterations() * heaviest::kEvaluations);
  state.counters["evaluations"] = heaviest::kEvaluations;
}
BENCHMARK(BM_ArithmeticFloor)->Unit(benchmark::kMillisecond);

// The evaluation alone: no session, no terminal, no file.
void BM_EvaluateSystem(benchmark::State& state) {
  Design d;
  heaviest::FillDesign(d, 1);
  Workspace work(d);
  for (int m = 0; m <= 80; ++m) work.CurrentIndex(m) = d.RefractiveIndex(m, 1);
  for (int x = 1; x <= 80; ++x) work.CurrentCurvature(x) = d.CurvatureSamples(x, 0);
  for (int x = 1; x <= 79; ++x) work.CurrentDistance(x) = d.DistanceSamples(x, 0);
  for (auto _ : state) {
    const Evaluation e = EvaluateSystem(d, work, InputRayOf(d));
    benchmark::DoNotOptimize(e.focalDistance);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["evaluations"] = 1;
}
BENCHMARK(BM_EvaluateSystem);

// The heaviest sweep with nothing shown and nothing written: the optics
// core, its tables and the sweep's own bookkeeping.
void BM_RunSweepAlone(benchmark::State& state) {
  Design d;
  heaviest::FillHeaviestSweep(d);
  Workspace work(d);
  SweepReceiver none;
  for (auto _ : state) RunSweep(d, work, InputRayOf(d), none);
  state.SetItemsProcessed(state.iterations() * heaviest::kEvaluations);
  state.counters["evaluations"] = heaviest::kEvaluations;
}
BENCHMARK(BM_RunSweepAlone)->Unit(benchmark::kMillisecond);

// The results file of the heaviest sweep alone: the parameter and focal
// distance lines of a recorded run, written to the file by the results
// file's writer on its channel as the run writes them, with no optics and no
// screen.
class RecordedLines : public SweepReceiver {
public:
  void ParameterGiven(const ParameterLine& line) override { lines.push_back({false, line, {}}); }
  void Evaluated(const Evaluation& e) override { lines.push_back({true, {}, e}); }
  struct Line {
    bool focal;
    ParameterLine parameter;
    Evaluation evaluation;
  };
  std::vector<Line> lines;
};

void BM_ResultsFileAlone(benchmark::State& state) {
  Design d;
  heaviest::FillHeaviestSweep(d);
  RecordedLines run;
  Workspace work(d);
  RunSweep(d, work, InputRayOf(d), run);
  TempFile results;
  Channels files;
  ResultsWriter writer(files);
  for (auto _ : state) {
    OpenResultsFile(files, results.name);
    for (const RecordedLines::Line& line : run.lines) {
      if (line.focal)
        writer.Evaluated(line.evaluation);
      else
        writer.ParameterGiven(line.parameter);
    }
    CloseResultsFile(files);
  }
  if (run.lines.size() != static_cast<std::size_t>(heaviest::kResultsLines))
    state.SkipWithError("the recorded run is not the heaviest sweep's");
  state.SetItemsProcessed(state.iterations() * heaviest::kEvaluations);
  state.counters["evaluations"] = heaviest::kEvaluations;
}
BENCHMARK(BM_ResultsFileAlone)->Unit(benchmark::kMillisecond);

// The whole focal-distance run of the heaviest sweep: the five screen lines
// of every evaluation on the screen model, the results file on disk.
void BM_CalculateFocalDistance(benchmark::State& state) {
  ScriptedTerminal keys;
  Session s(keys);
  heaviest::FillHeaviestSweep(s.design);
  TempFile results;
  for (auto _ : state) {
    keys.Answer({results.name});
    CalculateFocalDistance(s);
    keys.screens.clear(); // the screens of the file prompt, kept by the test terminal
  }
  // What the last run wrote: every line, and the focal-distance lines (one
  // per evaluation, the only lines without a comma).
  std::ifstream in(results.name, std::ios::binary);
  std::string line;
  long lines = 0, evaluations = 0;
  while (std::getline(in, line)) {
    ++lines;
    if (line.find(',') == std::string::npos) ++evaluations;
  }
  if (evaluations != heaviest::kEvaluations || lines != heaviest::kResultsLines)
    state.SkipWithError("the results file is not the heaviest sweep's");
  state.SetItemsProcessed(state.iterations() * evaluations);
  state.counters["evaluations"] = static_cast<double>(evaluations);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CalculateFocalDistance)->Unit(benchmark::kMillisecond);

// Shows the runs as the chosen display does, then the real time per
// evaluation of each benchmark (the median of its runs) and its ratio to the
// floor's.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
  RatioReporter(benchmark::BenchmarkReporter* display, std::ostream& out) : display_(display), out_(out) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const auto evaluations = run.counters.find("evaluations");
      if (evaluations == run.counters.end() || evaluations->second.value <= 0) continue;
      const std::string name = run.run_name.function_name;
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
      const double time = run.real_accumulated_time / static_cast<double>(run.iterations) / evaluations->second.value;
      perEvaluation_[name].push_back(time);
      sequence_.push_back({name, time});
    }
  }

  // For each benchmark: the median real time per evaluation and its ratio to
  // the floor's median; the median of its runs' ratios to the floor's run
  // nearest in time (interleaved, that is a run a few moments before or
  // after, on a machine in much the same state); and its fastest run against
  // the floor's fastest (the runs least disturbed by the machine's other work).
  void Finalize() override {
    display_->Finalize();
    const auto floor = perEvaluation_.find("BM_ArithmeticFloor");
    out_ << "\nReal time per evaluation, and its ratio to the arithmetic floor: of the medians, the median\n"
            "of each run against the floor's run nearest in time, and of the fastest runs:\n";
    for (const std::string& name : order_) {
      const std::vector<double>& runs = perEvaluation_[name];
      const double median = Median(runs);
      const double fastest = *std::min_element(runs.begin(), runs.end());
      char line[200];
      if (floor != perEvaluation_.end())
        std::snprintf(line, sizeof line,
                      "%-28s %8.3f us %6.2f x floor  paired %5.2f x  fastest %8.3f us %5.2f x  (%zu runs)\n",
                      name.c_str(), median * 1e6, median / Median(floor->second), Median(PairedRatios(name)),
                      fastest * 1e6, fastest / *std::min_element(floor->second.begin(), floor->second.end()),
                      runs.size());
      else
        std::snprintf(line, sizeof line, "%-28s %8.3f us  (no floor measured)\n", name.c_str(), median * 1e6);
      out_ << line;
    }
  }

private:
  static double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }

  // Each run of the benchmark over the floor's run nearest to it in the order
  // the runs were made (the earlier one when two are as near).
  std::vector<double> PairedRatios(const std::string& name) const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < sequence_.size(); ++i) {
      if (sequence_[i].name != name) continue;
      std::size_t best = sequence_.size();
      for (std::size_t j = 0; j < sequence_.size(); ++j) {
        if (sequence_[j].name != "BM_ArithmeticFloor") continue;
        const auto distance = [i](std::size_t k) { return k > i ? k - i : i - k; };
        if (best == sequence_.size() || distance(j) < distance(best)) best = j;
      }
      if (best < sequence_.size()) ratios.push_back(sequence_[i].time / sequence_[best].time);
    }
    return ratios;
  }

  struct Timed {
    std::string name;
    double time;
  };
  std::unique_ptr<benchmark::BenchmarkReporter> display_;
  std::ostream& out_;
  std::vector<std::string> order_;
  std::map<std::string, std::vector<double>> perEvaluation_;
  std::vector<Timed> sequence_; // every run, in the order made
};

} // namespace
} // namespace vitraro

int main(int argc, char** argv) {
  // Eleven runs of each, interleaved at random, unless told otherwise.
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsChosen = false, interleavingChosen = false, plainDisplay = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsChosen = true;
    if (std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0) interleavingChosen = true;
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 && std::strcmp(argv[i], "--benchmark_format=console"))
      plainDisplay = false;
  }
  static char repetitions[] = "--benchmark_repetitions=11";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!interleavingChosen) args.insert(args.begin() + 1, interleaving);
  if (!repetitionsChosen) args.insert(args.begin() + 1, repetitions);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  // The ratios follow the runs on standard output, or go to standard error
  // when standard output carries a machine-readable format.
  vitraro::RatioReporter reporter(benchmark::CreateDefaultDisplayReporter(), plainDisplay ? std::cout : std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
