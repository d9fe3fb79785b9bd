// The focal-distance run without its dialogue: the design's values into the
// workspace, then for every wavelength in use the fixed design or every
// combination of samples of the varied surfaces and distances, evaluated in
// turn. What the run meets on its way (a zero index, a parameter taking a
// sample, each stage of each evaluation) goes to a receiver, which writes the
// results file, shows the screen or collects the numbers.
#pragma once

#include <vector>

#include "model/design.h"
#include "model/slots.h"
#include "optics/system.h"
#include "optics/workspace.h"

namespace vitraro {

// A varied surface or distance given a sample before an evaluation: the
// parameter line of the results file (wavelength, value).
struct ParameterLine : ParameterSlot {
  Double wavelength = 0;
  Double value = 0;
  long sample = 0;
};

class SweepReceiver : public EvaluationReceiver {
public:
  // Medium m has an index of 0 at the first wavelength, met as the pass of
  // wavelength w takes its indices. The receiver may set it; the index taken
  // then is RefractiveIndex(m, w) as it stands afterwards.
  virtual void ZeroIndex(Single medium) { (void)medium; }
  virtual void ParameterGiven(const ParameterLine& line) { (void)line; }
  // A wavelength pass starts (w = 1, 2, ...), after its indices are taken.
  virtual void WavelengthStarted(Single w) { (void)w; }
};

// The dialogue's run keeps what it runs in the design: every first distance
// sample of exactly 0 replaced for good by kSmallestDistance.
void ReplaceZeroFirstDistances(Design& d);

// A varied surface or distance in the order the run's scan looks at them,
// the sweep counter it follows (0 the fastest), and whether the run gives it
// samples at all: under option 1 a varied distance right after a varied
// surface is never given one.
struct ScannedParameter : ParameterSlot {
  int counter = 0;
  bool given = true;
};
// The varied parameters of the design's option in scan order; none for an
// option other than 1, 2 or 3.
std::vector<ScannedParameter> ScanOrder(const Design& d);

// The value the run gives a varied surface or distance as its sample j:
// sample 0 of a distance of the design (slots 1 to DistanceCount) taken as
// the run takes every first sample, a 0 as kSmallestDistance.
Double SampleGiven(const Design& d, ParameterSlot p, long j);

// The sample a varied parameter following sweep counter `counter` takes at
// evaluation e (0, 1, ...) of a wavelength pass under option 1, 2 or 3:
// option 1 counts samples 0..100, options 2 and 3 count 0..10 on each
// counter, counter 0 the fastest.
long SampleAt(Single option, int counter, long evaluation);

// Runs the whole sweep of the design in the workspace: sample 0 of every
// surface and distance (a first distance sample of 0 taken as
// kSmallestDistance), then the wavelength passes. The variation option
// decides the run: 0 one evaluation, 1 101 evaluations, 2 121, 3 1331 per
// wavelength; any other value none. The sweep only reads the design; an index
// the receiver sets at ZeroIndex is read as it stands afterwards.
void RunSweep(const Design& d, Workspace& w, SweepReceiver& receiver);

} // namespace vitraro
