// The focal-distance run without its dialogue: the design's values into the
// working arrays, then for every wavelength in use the fixed design or every
// combination of samples of the varied surfaces and distances, evaluated in
// turn. What the run meets on its way (a zero index, a parameter taking a
// sample, each stage of each evaluation) goes to a receiver, which writes the
// results file, shows the screen or collects the numbers.
#pragma once

#include <vector>

#include "model/design.h"
#include "model/slots.h"
#include "optics/system.h"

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

// A first distance sample of exactly 0 is run, and kept in the design, as
// 1e-6 taken in single precision.
inline constexpr Single kSmallestDistance = 1e-6f;

// The values a run starts from: sample 0 of every surface and distance into
// CurrentCurvature and CurrentDistance, a first distance sample of exactly 0
// replaced for good by kSmallestDistance first.
void TakeFirstSamples(Design& d);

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

// The index of every medium at wavelength w into CurrentIndex, unchecked.
void TakeIndices(Design& d, Single w);

// Runs the whole sweep on the design: sample 0 of every surface and
// distance (a first distance sample of 0 replaced for good), then the
// wavelength passes. The variation option decides the run: 0 one evaluation,
// 1 101 evaluations, 2 121, 3 1331 per wavelength; any other value none.
void RunSweep(Design& d, SweepReceiver& receiver);

} // namespace vitraro
