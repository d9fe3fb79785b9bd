#include "optics/sweep.h"

#include <vector>

namespace vitraro {

namespace {

// Gives a varied surface or distance its sample j and hands the parameter
// line to the receiver.
void GiveCurvature(Design& d, SweepReceiver& r, Double wavelength, long surface, long j) {
  d.CurrentCurvature(surface) = d.CurvatureSamples(surface, j);
  r.ParameterGiven({wavelength, d.CurrentCurvature(surface), true, surface, j});
}

void GiveDistance(Design& d, SweepReceiver& r, Double wavelength, long distance, long j) {
  d.CurrentDistance(distance) = d.DistanceSamples(distance, j);
  r.ParameterGiven({wavelength, d.CurrentDistance(distance), false, distance, j});
}

// The scan visits, for t = 1, 3, 5, ... MatrixCount, surface (t+1)/2 and then
// distance (t-1)/2: surface 1, distance 0, surface 2, distance 1, ... so each
// distance comes right after the surface that follows it in the light's path.
// Distance slot 0 is no distance of the design but is looked at like the
// others. The step is whole, so a whole-number counter against the SINGLE
// limit visits the same steps as a SINGLE counter would.
//
// One varied parameter (option 1): every varied parameter takes sample i; a
// distance is looked at only when the surface of the same step is not varied.
void ScanOneParameter(Design& d, SweepReceiver& r, Double wavelength, long i) {
  const Single last = d.MatrixCount;
  for (long t = 1; t <= last; t += 2) {
    const long surface = (t + 1) / 2;
    const long distance = (t - 1) / 2;
    if (d.CurvatureSampleCount(surface) > 1)
      GiveCurvature(d, r, wavelength, surface, i);
    else if (d.DistanceSampleCount(distance) > 1)
      GiveDistance(d, r, wavelength, distance, i);
  }
}

// Two or three varied parameters (options 2 and 3): surface and distance are
// looked at independently. The sweep counters are handed out in scan order,
// fastest first: the first varied parameter met takes counters[0], the next
// counters[1], and so on; once the last counter is reached every later varied
// parameter takes it too.
void ScanSeveralParameters(Design& d, SweepReceiver& r, Double wavelength, const long* counters, int lastCounter) {
  int k = 0;
  const Single last = d.MatrixCount;
  for (long t = 1; t <= last; t += 2) {
    const long surface = (t + 1) / 2;
    const long distance = (t - 1) / 2;
    if (d.CurvatureSampleCount(surface) > 1) {
      GiveCurvature(d, r, wavelength, surface, counters[k]);
      if (k < lastCounter) ++k;
    }
    if (d.DistanceSampleCount(distance) > 1) {
      GiveDistance(d, r, wavelength, distance, counters[k]);
      if (k < lastCounter) ++k;
    }
  }
}

// A varied parameter as the scan meets it: a surface or a distance slot, and
// which sweep counter it takes.
struct Varied {
  bool surface;
  long slot;
  int counter;
};

// The scan of ScanOneParameter (oneParameter) or ScanSeveralParameters
// made once: the varied parameters in scan order with their counters. The
// sample counts do not change while a wavelength pass runs, so the list
// stands for every scan of the pass. False when the count of matrices is not
// a whole odd number or the sample-count tables do not hold every slot the
// scan looks at: the scan then looks at them one by one and meets the error
// where it lies.
bool ListVaried(const Design& d, bool oneParameter, int lastCounter, std::vector<Varied>& list) {
  list.clear();
  const Single count = d.MatrixCount;
  const long last = count >= 1 && count <= 65535 ? static_cast<long>(count) : 0;
  if (last == 0 || count != last || last % 2 == 0) return false;
  Design& tables = const_cast<Design&>(d);
  const auto surfaces = tables.CurvatureSampleCount.Within({1}, {(last + 1) / 2});
  const auto distances = tables.DistanceSampleCount.Within({0}, {(last - 1) / 2});
  if (!surfaces || !distances) return false;
  int k = 0;
  for (long t = 1; t <= last; t += 2) {
    const long surface = (t + 1) / 2;
    const long distance = (t - 1) / 2;
    if (oneParameter) {
      if (surfaces(surface) > 1)
        list.push_back({true, surface, 0});
      else if (distances(distance) > 1)
        list.push_back({false, distance, 0});
      continue;
    }
    if (surfaces(surface) > 1) {
      list.push_back({true, surface, k});
      if (k < lastCounter) ++k;
    }
    if (distances(distance) > 1) {
      list.push_back({false, distance, k});
      if (k < lastCounter) ++k;
    }
  }
  return true;
}

// Gives every listed parameter its sample: the sample of its counter.
void GiveListed(Design& d, SweepReceiver& r, Double wavelength, const std::vector<Varied>& list, const long* counters) {
  for (const Varied& v : list) {
    if (v.surface)
      GiveCurvature(d, r, wavelength, v.slot, counters[v.counter]);
    else
      GiveDistance(d, r, wavelength, v.slot, counters[v.counter]);
  }
}

// The index of every medium at wavelength w into CurrentIndex. An index of 0
// at the first wavelength goes to the receiver first; the value taken
// afterwards is not looked at again.
void TakeCheckedIndices(Design& d, SweepReceiver& r, Single w) {
  for (Single m : CountSingle(0, Extended(d.MediumCount) - 1)) {
    if (d.RefractiveIndex(m, 1) == 0) r.ZeroIndex(m);
    d.CurrentIndex(m) = d.RefractiveIndex(m, w);
  }
}

} // namespace

void TakeFirstSamples(Design& d) {
  for (Single x : CountSingle(1, d.SurfaceCount)) d.CurrentCurvature(x) = d.CurvatureSamples(x, 0);
  for (Single x : CountSingle(1, d.DistanceCount)) {
    if (d.DistanceSamples(x, 0) == 0) d.DistanceSamples(x, 0) = Double{kSmallestDistance};
    d.CurrentDistance(x) = d.DistanceSamples(x, 0);
  }
}

void TakeIndices(Design& d, Single w) {
  for (Single m : CountSingle(0, Extended(d.MediumCount) - 1)) d.CurrentIndex(m) = d.RefractiveIndex(m, w);
}

void RunSweep(Design& d, SweepReceiver& r) {
  TakeFirstSamples(d);

  std::vector<Varied> varied; // the parameters each scan of a pass gives samples
  for (Single pass : CountSingle(0, Extended(d.WavelengthCount) - 1)) {
    const Single w = StoreSingle(Extended(pass) + 1);
    TakeCheckedIndices(d, r, w);
    r.WavelengthStarted(w);
    const Double wavelength = d.Wavelength(w);

    // The sweep counters run over samples 0..100 or 0..10 whatever the
    // parameters' own sample counts.
    if (d.VariedCount == 0) {
      EvaluateSystem(d, r);
    } else if (d.VariedCount == 1) {
      const bool listed = ListVaried(d, true, 0, varied);
      for (long i = 0; i <= 100; ++i) {
        if (listed)
          GiveListed(d, r, wavelength, varied, &i);
        else
          ScanOneParameter(d, r, wavelength, i);
        EvaluateSystem(d, r);
      }
    } else if (d.VariedCount == 2) {
      const bool listed = ListVaried(d, false, 1, varied);
      for (long a = 0; a <= 10; ++a) {
        for (long b = 0; b <= 10; ++b) {
          const long counters[] = {b, a};
          if (listed)
            GiveListed(d, r, wavelength, varied, counters);
          else
            ScanSeveralParameters(d, r, wavelength, counters, 1);
          EvaluateSystem(d, r);
        }
      }
    } else if (d.VariedCount == 3) {
      const bool listed = ListVaried(d, false, 2, varied);
      for (long A = 0; A <= 10; ++A) {
        for (long B = 0; B <= 10; ++B) {
          for (long C = 0; C <= 10; ++C) {
            const long counters[] = {C, B, A};
            if (listed)
              GiveListed(d, r, wavelength, varied, counters);
            else
              ScanSeveralParameters(d, r, wavelength, counters, 2);
            EvaluateSystem(d, r);
          }
        }
      }
    }
  }
}

} // namespace vitraro
