#include "optics/sweep.h"

#include <optional>
#include <vector>

#include "model/slots.h"

namespace vitraro {

namespace {

// Gives a varied surface or distance its sample j and hands the parameter
// line to the receiver.
void GiveCurvature(const Design& d, Workspace& w, SweepReceiver& r, Double wavelengthMetres, long surface, long j) {
  w.CurrentCurvature(surface) = SampleGiven(d, {true, surface}, j);
  r.ParameterGiven({{true, surface}, wavelengthMetres, w.CurrentCurvature(surface), j});
}

void GiveDistance(const Design& d, Workspace& w, SweepReceiver& r, Double wavelengthMetres, long distance, long j) {
  w.CurrentDistance(distance) = SampleGiven(d, {false, distance}, j);
  r.ParameterGiven({{false, distance}, wavelengthMetres, w.CurrentDistance(distance), j});
}

// The scan visits, for the refractions t = 1, 3, 5, ... last, the surface of
// t and then the distance of the translation just before it: surface 1,
// distance 0, surface 2, distance 1, ... so each distance comes right after
// the surface that follows it in the light's path.
// Distance slot 0 is no distance of the design but is looked at like the
// others. The step is whole, so a whole-number counter against the SINGLE
// limit visits the same steps as a SINGLE counter would.
//
// Each varied parameter met goes to visit(parameter, counter), with the
// sweep counter it takes:
// - one varied parameter (option 1): every varied parameter takes the one
//   counter; a distance is looked at only when the surface of the same step
//   is not varied (with kReportSkipped, such a varied distance goes to
//   skipped(slot): it is never given a sample);
// - two or three (options 2 and 3): surface and distance are looked at
//   independently, and the counters are handed out in scan order, fastest
//   first: the first varied parameter met takes counter 0, the next counter
//   1, and so on; once the last counter is reached every later varied
//   parameter takes it too.
// The sample counts come as the design's own tables (every access checked)
// or as boxes checked once for the whole scan.
template <bool kReportSkipped = false, typename Last, typename Surfaces, typename Distances, typename Visit,
          typename Skipped = void (*)(long)>
void ScanVaried(Last last, const Surfaces& surfaces, const Distances& distances, bool oneParameter, int lastCounter,
                Visit visit, Skipped skipped = nullptr) {
  int k = 0;
  for (long t = 1; t <= last; t += 2) {
    const long surface = SurfaceOfPosition(t);
    const long distance = DistanceOfPosition(t - 1);
    if (oneParameter) {
      if (surfaces(surface) > 1) {
        visit(ParameterSlot{true, surface}, 0);
        if constexpr (kReportSkipped)
          if (distances(distance) > 1) skipped(distance);
      } else if (distances(distance) > 1) {
        visit(ParameterSlot{false, distance}, 0);
      }
      continue;
    }
    if (surfaces(surface) > 1) {
      visit(ParameterSlot{true, surface}, k);
      if (k < lastCounter) ++k;
    }
    if (distances(distance) > 1) {
      visit(ParameterSlot{false, distance}, k);
      if (k < lastCounter) ++k;
    }
  }
}

// A varied parameter as the scan meets it, and which sweep counter it takes.
struct Varied : ParameterSlot {
  int counter;
};

// The scan made once: the varied parameters in scan order with their
// counters. The sample counts do not change while a wavelength pass runs, so
// the list stands for every scan of the pass. False when the count of
// matrices is not a whole odd number or the sample-count tables do not hold
// every slot the scan looks at: the scan then looks at them one by one and
// meets the error where it lies.
bool ListVaried(const Design& d, bool oneParameter, int lastCounter, std::vector<Varied>& list) {
  list.clear();
  const long last = WholeOddCount(d.MatrixCount);
  if (last == 0) return false;
  const auto surfaces = d.CurvatureSampleCount.Within({1}, {SurfaceOfPosition(last)});
  const auto distances = d.DistanceSampleCount.Within({0}, {DistanceOfPosition(last - 1)});
  if (!surfaces || !distances) return false;
  ScanVaried(last, surfaces, distances, oneParameter, lastCounter, [&](ParameterSlot p, int counter) {
    list.push_back({p, counter});
  });
  return true;
}

// Gives a varied parameter the sample of its counter.
void Give(const Design& d, Workspace& w, SweepReceiver& r, Double wavelengthMetres, ParameterSlot p, long j) {
  if (p.surface)
    GiveCurvature(d, w, r, wavelengthMetres, p.slot, j);
  else
    GiveDistance(d, w, r, wavelengthMetres, p.slot, j);
}

// The parameters of one pass and how each scan of it gives them their
// samples: from the list when it could be made, else by the checked scan.
class PassScan {
public:
  PassScan(const Design& d, Workspace& w, SweepReceiver& r, Double wavelengthMetres, bool oneParameter, int lastCounter)
      : d_(d), w_(w), r_(r), wavelength_(wavelengthMetres), oneParameter_(oneParameter), lastCounter_(lastCounter),
        listed_(ListVaried(d, oneParameter, lastCounter, list_)) {}

  void GiveSamples(const long* counters) {
    if (listed_) {
      for (const Varied& v : list_) Give(d_, w_, r_, wavelength_, v, counters[v.counter]);
      return;
    }
    ScanVaried(d_.MatrixCount, d_.CurvatureSampleCount, d_.DistanceSampleCount, oneParameter_, lastCounter_,
               [&](ParameterSlot p, int counter) { Give(d_, w_, r_, wavelength_, p, counters[counter]); });
  }

private:
  const Design& d_;
  Workspace& w_;
  SweepReceiver& r_;
  Double wavelength_;
  bool oneParameter_;
  int lastCounter_;
  std::vector<Varied> list_;
  bool listed_;
};

// The index of every medium at wavelength w into CurrentIndex, from medium
// `from` on. A medium of index 0 at the first wavelength stops the taking
// before its index and is returned, unless it is `from` and was returned
// already: its index is then taken as it stands, not looked at again.
std::optional<Single> TakeCheckedIndices(const Design& d, Workspace& work, Single w, Single from, bool fromReturned) {
  for (Single m : CountSingle(from, Extended(d.MediumCount) - 1)) {
    if (!(fromReturned && m == from) && d.RefractiveIndex(m, 1) == 0) return m;
    work.CurrentIndex(m) = d.RefractiveIndex(m, w);
  }
  return std::nullopt;
}

// One wavelength pass, its indices taken: the fixed design or every
// combination of samples the option asks for, evaluated in turn.
void RunPass(const Design& d, Workspace& work, const Ray& input, SweepReceiver& r, Single w) {
  r.WavelengthStarted(w);
  const Double wavelength = d.Wavelength(w);
  auto evaluate = [&] { EvaluateSystem(d, work, input, r); };

  // The sweep counters run over samples 0..100 or 0..10 whatever the
  // parameters' own sample counts.
  if (d.VariedCount == 0) {
    evaluate();
  } else if (d.VariedCount == 1) {
    PassScan scan(d, work, r, wavelength, true, 0);
    for (long i = 0; i <= 100; ++i) {
      scan.GiveSamples(&i);
      evaluate();
    }
  } else if (d.VariedCount == 2) {
    PassScan scan(d, work, r, wavelength, false, 1);
    for (long a = 0; a <= 10; ++a) {
      for (long b = 0; b <= 10; ++b) {
        const long counters[] = {b, a};
        scan.GiveSamples(counters);
        evaluate();
      }
    }
  } else if (d.VariedCount == 3) {
    PassScan scan(d, work, r, wavelength, false, 2);
    for (long A = 0; A <= 10; ++A) {
      for (long B = 0; B <= 10; ++B) {
        for (long C = 0; C <= 10; ++C) {
          const long counters[] = {C, B, A};
          scan.GiveSamples(counters);
          evaluate();
        }
      }
    }
  }
}

} // namespace

void ReplaceZeroFirstDistances(Design& d) {
  for (Single x : CountSingle(1, d.DistanceCount)) d.DistanceSamples(x, 0) = FirstDistance(d.DistanceSamples(x, 0));
}

std::vector<ScannedParameter> ScanOrder(const Design& d) {
  std::vector<ScannedParameter> order;
  const int lastCounter = d.VariedCount == 1 ? 0 : d.VariedCount == 2 ? 1 : d.VariedCount == 3 ? 2 : -1;
  if (lastCounter < 0) return order;
  ScanVaried<true>(
      d.MatrixCount, d.CurvatureSampleCount, d.DistanceSampleCount, lastCounter == 0, lastCounter,
      [&](ParameterSlot p, int counter) {
        order.push_back({p, counter, true});
      },
      [&](long slot) {
        order.push_back({{false, slot}, 0, false});
      });
  return order;
}

Double SampleGiven(const Design& d, ParameterSlot p, long j) {
  if (p.surface) return d.CurvatureSamples(p.slot, j);
  const Double sample = d.DistanceSamples(p.slot, j);
  return j == 0 && p.slot >= 1 && p.slot <= d.DistanceCount ? FirstDistance(sample) : sample;
}

long SampleAt(Single option, int counter, long evaluation) {
  if (option == 1) return evaluation;
  for (int c = 0; c < counter; ++c) evaluation /= 11;
  return evaluation % 11;
}

std::optional<Single> SweepRun::Go(const Design& d, SweepReceiver& r) {
  if (over_) return std::nullopt;
  if (!started_) {
    TakeFirstSamples(d, work_);
    started_ = true;
  }
  for (Single pass : CountSingle(pass_, Extended(d.WavelengthCount) - 1)) {
    pass_ = pass;
    const Single w = StoreSingle(Extended(pass) + 1);
    const std::optional<Single> zero = TakeCheckedIndices(d, work_, w, medium_, stopped_);
    stopped_ = zero.has_value();
    if (zero) {
      medium_ = *zero;
      return zero;
    }
    medium_ = 0;
    RunPass(d, work_, input_, r, w);
  }
  over_ = true;
  return std::nullopt;
}

void RunSweep(const Design& d, Workspace& w, const Ray& input, SweepReceiver& r) {
  SweepRun run(w, input);
  while (const std::optional<Single> medium = run.Go(d, r)) r.ZeroIndex(*medium);
}

} // namespace vitraro
