// The cost of the optics without a real terminal: one evaluation of the
// largest design (40 elements, 159 matrices), and a whole focal-distance run
// of that design at three wavelengths with three varied parameters
// (1331 evaluations per wavelength, 3,993 in all, 15,972 results lines).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <fstream>
#include <string>

#include "console/scripted_terminal.h"
#include "dialogue/session.h"
#include "editing/geometry.h"
#include "dialogue/focal_run.h"
#include "optics/system.h"

namespace vitraro {
namespace {

constexpr Single kElements = 40;

// The 40-element design that bench/sweep_in_terminal.sh types in: surface x
// of value 2 + x/100 (odd x) or -(2 + x/100) (even x), thicknesses 0.01,
// spacings 0.02, glasses of index 1.51, 1.52, 1.53 at the three wavelengths,
// spaces, input and output of air, input ray (0, 0.001). Values are taken
// from the same decimal text the script types.
void FillDesign(Design& d, Single wavelengths) {
  SizeNewDesign(d, kElements, wavelengths);
  const int n = static_cast<int>(kElements);
  for (int w = 1; w <= wavelengths; ++w) {
    d.Wavelength(w) = w == 1 ? 5e-7 : w == 2 ? 6e-7 : 7e-7;
    for (int e = 1; e <= n; ++e) {
      d.RefractiveIndex(2 * e - 1, w) = w == 1 ? 1.51 : w == 2 ? 1.52 : 1.53;
      if (e < n) d.RefractiveIndex(2 * e, w) = kAirIndex;
    }
  }
  for (int x = 1; x <= 2 * n; ++x) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 2 + x / 100.0);
    d.CurvatureSampleCount(x) = 1;
    d.CurvatureSamples(x, 0) = (x % 2 ? 1 : -1) * std::strtod(text, nullptr);
  }
  for (int x = 1; x < 2 * n; ++x) {
    d.DistanceSampleCount(x) = 1;
    d.DistanceSamples(x, 0) = x % 2 ? 0.01 : 0.02;
  }
  d.InputRayAngle = 0;
  d.InputRayHeight = Single{0.001f};
}

// A scratch results file, removed at the end.
struct TempFile {
  TempFile() {
    char pattern[] = "/tmp/vitraro-bench-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) ::close(fd);
    name = pattern;
  }
  ~TempFile() { ::unlink(name.c_str()); }
  std::string name;
};

// The evaluation alone: no session, no terminal, no file.
void BM_EvaluateSystem(benchmark::State& state) {
  Design d;
  FillDesign(d, 1);
  for (int m = 0; m <= 80; ++m) d.CurrentIndex(m) = d.RefractiveIndex(m, 1);
  for (int x = 1; x <= 80; ++x) d.CurrentCurvature(x) = d.CurvatureSamples(x, 0);
  for (int x = 1; x <= 79; ++x) d.CurrentDistance(x) = d.DistanceSamples(x, 0);
  for (auto _ : state) {
    const Evaluation e = EvaluateSystem(d);
    benchmark::DoNotOptimize(e.focalDistance);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateSystem);

void BM_CalculateFocalDistance(benchmark::State& state) {
  ScriptedTerminal keys;
  Session s(keys);
  Design& d = s.design;
  FillDesign(d, 3);
  // Option 3: the front surface of element 1, the thickness of element 20
  // and the back surface of element 40, 11 samples each, filled as the
  // option dialogue fills them.
  d.VariedCount = 3;
  struct Range {
    SampleTables tables;
    int slot;
    Double low, high;
  };
  for (const Range& r : {Range{SampleTables::Curvature, 1, 2.01, 2.11}, Range{SampleTables::Distance, 39, .01, .02},
                         Range{SampleTables::Curvature, 80, -2.8, -2.9}}) {
    Table<Double, 2>& samples = r.tables == SampleTables::Curvature ? d.CurvatureSamples : d.DistanceSamples;
    (r.tables == SampleTables::Curvature ? d.CurvatureSampleCount : d.DistanceSampleCount)(r.slot) = 11;
    samples(r.slot, 0) = r.low;
    samples(r.slot, 10) = r.high;
    FillRange(d, r.tables, static_cast<Single>(r.slot));
  }
  TempFile results;
  for (auto _ : state) {
    keys.Answer({results.name});
    CalculateFocalDistance(s);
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
  state.SetItemsProcessed(state.iterations() * evaluations);
  state.counters["evaluations"] = static_cast<double>(evaluations);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CalculateFocalDistance)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vitraro
