#include "optics/focal_run.h"

#include <string>

#include "editing/input_ray.h"
#include "editing/media.h"
#include "optics/evaluate.h"

namespace vitraro {

namespace {

constexpr int kResults = 1; // the results file's channel

// A first distance sample of exactly 0 is run, and kept, as 1e-6 taken in
// single precision.
constexpr Single kSmallestDistance = 1e-6f;

// Gives a varied surface or distance its sample j and records it in the
// results file with the wavelength being run.
void GiveCurvature(Session& s, Double wavelength, long surface, long j) {
  Design& d = s.design;
  d.CurrentCurvature(surface) = d.CurvatureSamples(surface, j);
  s.files.WriteRecord(kResults, {wavelength, d.CurrentCurvature(surface)});
}

void GiveDistance(Session& s, Double wavelength, long distance, long j) {
  Design& d = s.design;
  d.CurrentDistance(distance) = d.DistanceSamples(distance, j);
  s.files.WriteRecord(kResults, {wavelength, d.CurrentDistance(distance)});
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
void ScanOneParameter(Session& s, Double wavelength, long i) {
  Design& d = s.design;
  const Single last = d.MatrixCount;
  for (long t = 1; t <= last; t += 2) {
    const long surface = (t + 1) / 2;
    const long distance = (t - 1) / 2;
    if (d.CurvatureSampleCount(surface) > 1)
      GiveCurvature(s, wavelength, surface, i);
    else if (d.DistanceSampleCount(distance) > 1)
      GiveDistance(s, wavelength, distance, i);
  }
}

// Two or three varied parameters (options 2 and 3): surface and distance are
// looked at independently. The sweep counters are handed out in scan order,
// fastest first: the first varied parameter met takes counters[0], the next
// counters[1], and so on; once the last counter is reached every later varied
// parameter takes it too.
void ScanSeveralParameters(Session& s, Double wavelength, const long* counters, int lastCounter) {
  Design& d = s.design;
  int k = 0;
  const Single last = d.MatrixCount;
  for (long t = 1; t <= last; t += 2) {
    const long surface = (t + 1) / 2;
    const long distance = (t - 1) / 2;
    if (d.CurvatureSampleCount(surface) > 1) {
      GiveCurvature(s, wavelength, surface, counters[k]);
      if (k < lastCounter) ++k;
    }
    if (d.DistanceSampleCount(distance) > 1) {
      GiveDistance(s, wavelength, distance, counters[k]);
      if (k < lastCounter) ++k;
    }
  }
}

// The index of every medium at wavelength w into CurrentIndex. An index of 0
// at the first wavelength is reported and the index menu offered; the value
// taken afterwards is not looked at again.
void TakeIndices(Session& s, Single w) {
  Design& d = s.design;
  Console& c = s.console;
  const Extended last = Extended(d.MediumCount) - 1;
  for (Single m = 0; m <= last; m = StoreSingle(Extended(m) + 1)) {
    if (d.RefractiveIndex(m, 1) == 0) {
      c.ClearScreen();
      c.MoveCursor(10, 1);
      c.Print("Fatal Error. Index of Refraction N(");
      c.Print(m);
      c.Print(")=0", true);
      c.PrintLine("Press a key to change index and continue...");
      c.WaitForKey();
      ChooseIndexToSet(s);
    }
    d.CurrentIndex(m) = d.RefractiveIndex(m, w);
  }
}

} // namespace

void CalculateFocalDistance(Session& s) {
  Design& d = s.design;
  Console& c = s.console;

  if (d.InputRayAngle == 0 && d.InputRayHeight == 0) SetInputRay(s);

  c.ClearScreen();
  c.MoveCursor(10, 1);
  const std::string name = c.AskText("File to store output: ");
  // Written in place, so that the lines before a run-time error stay.
  s.files.OpenForWriting(name, kResults, Replacement::InPlace);

  const Single surfaces = d.SurfaceCount;
  for (Single x = 1; x <= surfaces; x = StoreSingle(Extended(x) + 1)) d.CurrentCurvature(x) = d.CurvatureSamples(x, 0);
  const Single distances = d.DistanceCount;
  for (Single x = 1; x <= distances; x = StoreSingle(Extended(x) + 1)) {
    if (d.DistanceSamples(x, 0) == 0) d.DistanceSamples(x, 0) = Double{kSmallestDistance};
    d.CurrentDistance(x) = d.DistanceSamples(x, 0);
  }

  const Extended lastPass = Extended(d.WavelengthCount) - 1;
  for (Single pass = 0; pass <= lastPass; pass = StoreSingle(Extended(pass) + 1)) {
    const Single w = StoreSingle(Extended(pass) + 1);
    TakeIndices(s, w);
    const Double wavelength = d.Wavelength(w);

    // The sweep counters run over samples 0..100 or 0..10 whatever the
    // parameters' own sample counts.
    if (d.VariedCount == 0) {
      EvaluateSystem(s);
    } else if (d.VariedCount == 1) {
      for (long i = 0; i <= 100; ++i) {
        ScanOneParameter(s, wavelength, i);
        EvaluateSystem(s);
      }
    } else if (d.VariedCount == 2) {
      for (long a = 0; a <= 10; ++a) {
        for (long b = 0; b <= 10; ++b) {
          const long counters[] = {b, a};
          ScanSeveralParameters(s, wavelength, counters, 1);
          EvaluateSystem(s);
        }
      }
    } else if (d.VariedCount == 3) {
      for (long A = 0; A <= 10; ++A) {
        for (long B = 0; B <= 10; ++B) {
          for (long C = 0; C <= 10; ++C) {
            const long counters[] = {C, B, A};
            ScanSeveralParameters(s, wavelength, counters, 2);
            EvaluateSystem(s);
          }
        }
      }
    }
  }

  s.files.CloseChannel(kResults);
}

} // namespace vitraro
