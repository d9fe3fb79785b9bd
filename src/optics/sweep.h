// The focal-distance run without its dialogue: the design's values into the
// workspace, then for every wavelength in use the fixed design or every
// combination of samples of the varied surfaces and distances, evaluated in
// turn with the input ray given. What the run meets on its way (a parameter
// taking a sample, each stage of each evaluation) goes to a receiver, which
// writes the results file, shows the screen or collects the numbers. The run
// only reads the design; where it meets a medium of index 0 at the first
// wavelength it stops and says so, and its caller, who owns the design, may
// set the index before the run goes on.
#pragma once

#include <optional>
#include <vector>

#include "model/design.h"
#include "model/slots.h"
#include "optics/system.h"
#include "optics/workspace.h"

namespace vitraro {

// A varied surface or distance given a sample before an evaluation: the
// parameter line of the results file (wavelength, value).
struct ParameterLine : ParameterSlot {
  Double wavelengthMetres = 0;
  Double value = 0;
  long sample = 0;
};

class SweepReceiver : public EvaluationReceiver {
public:
  // RunSweep met a medium with an index of 0 at the first wavelength as a
  // pass took its indices; the run goes on with the index as it stands.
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

// The whole sweep of a design in a workspace, with the input ray given:
// sample 0 of every surface and distance (a first distance sample of 0 taken
// as kSmallestDistance), then the wavelength passes, each taking the index of
// every medium at its wavelength before its evaluations. The variation option
// decides the run: 0 one evaluation, 1 101 evaluations, 2 121, 3 1331 per
// wavelength; any other value none.
//
// Where a pass meets a medium whose index at the first wavelength is 0, the
// run stops before taking that medium's index and Go returns its slot. Each
// Go reads the design as it stands when called and keeps no hold on it
// between calls, so that the caller may set indices of the design in between
// (its counts stay as they were); going on, the run takes the stopped
// medium's index as it then stands without looking at it again, and the
// media after it as they come. A run that ended in a run-time error does not
// go on.
class SweepRun {
public:
  SweepRun(Workspace& w, const Ray& input) : work_(w), input_(input) {}

  // Runs on from where the run stopped (or from its start) to its end, or to
  // the next medium of index 0 at the first wavelength: then its slot.
  std::optional<Single> Go(const Design& d, SweepReceiver& receiver);

private:
  Workspace& work_;
  Ray input_;
  bool started_ = false, over_ = false;
  Single pass_ = 0;      // the wavelength pass the run is in, 0 for the first
  Single medium_ = 0;    // the medium whose index the pass takes next
  bool stopped_ = false; // at medium_, whose zero index Go has returned
};

// The whole run, each medium of index 0 at the first wavelength handed to
// the receiver's ZeroIndex as it is met and then taken as it stands.
void RunSweep(const Design& d, Workspace& w, const Ray& input, SweepReceiver& receiver);

} // namespace vitraro
