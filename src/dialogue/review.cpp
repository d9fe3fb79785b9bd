#include "dialogue/review.h"

#include "model/slots.h"

namespace vitraro {

namespace {

Single Plus(Single x, Extended y) { return StoreSingle(Extended(x) + y); }

// " <low> to <high> " of a slot: sample 0 and sample n-1 (both sample 0 for
// a constant slot).
void PrintRange(Console& c, const Table<Double, 2>& samples, const Table<Integer, 1>& counts, Single slot) {
  c.Print(samples(slot, 0));
  c.Print(" to ");
  c.Print(samples(slot, Extended(counts(slot)) - 1), true);
}

void PrintIncrement(Console& c, Single step) {
  c.Print("Increment=");
  c.Print(step, true);
}

// The screen of element e: its two surfaces' ranges, its thickness range and
// its glass at every wavelength; then a key.
void ReviewElement(Session& s, Single e) {
  const Design& d = s.design;
  Console& c = s.console;
  // Element e: surfaces 2e-1 and 2e, thickness 2e-1, glass 2e-1.
  const Single front = StoreSingle(FrontSurface(e));
  const Single back = StoreSingle(BackSurface(e));
  c.MoveCursor(5, 1);
  c.Print("Element #");
  c.Print(e, true);
  c.Print("Curvature range surface 1=");
  PrintRange(c, d.CurvatureSamples, d.CurvatureSampleCount, front);
  PrintIncrement(c, d.CurvatureStep(front));
  c.Print("Curvature range surface 2=");
  PrintRange(c, d.CurvatureSamples, d.CurvatureSampleCount, back);
  PrintIncrement(c, d.CurvatureStep(back));
  c.PrintLine();
  c.Print("Thickness range=");
  PrintRange(c, d.DistanceSamples, d.DistanceSampleCount, front);
  PrintIncrement(c, d.DistanceStep(front));
  const Single wavelengths = d.WavelengthCount;
  for (Single w : CountSingle(1, wavelengths)) {
    c.Print("N(");
    c.Print(d.Wavelength(w));
    c.Print(")=");
    c.Print(d.RefractiveIndex(front, w), true);
  }
  c.PrintLine(" ");
  c.PrintLine("Press a key for next parameter...");
  c.WaitForKey();
  c.ClearScreen();
}

// The screen of the space after element e: its range and its medium at the
// first wavelength; then a key.
void ReviewSpaceAfter(Session& s, Single e) {
  const Design& d = s.design;
  Console& c = s.console;
  // The space after element e: distance slot 2e, medium slot 2e.
  const Single back = StoreSingle(BackSurface(e));
  c.MoveCursor(5, 1);
  c.Print("Space range between elements ");
  c.Print(e);
  c.Print(" and ");
  c.Print(Plus(e, 1));
  c.Print("=");
  PrintRange(c, d.DistanceSamples, d.DistanceSampleCount, back);
  PrintIncrement(c, d.DistanceStep(back));
  c.Print("N=");
  c.Print(d.RefractiveIndex(back, 1), true);
  c.PrintLine();
  c.PrintLine("Press a key...");
  c.WaitForKey();
  c.ClearScreen();
}

} // namespace

void ReviewDesign(Session& s) {
  const Design& d = s.design;
  Console& c = s.console;

  c.ClearScreen();
  c.Print("The index or refraction of the medium before element 1 is ");
  c.Print(d.RefractiveIndex(0, 1), true);
  c.Print("The index of refraction of the medium after element ");
  c.Print(d.ElementCount);
  c.Print(" is ");
  c.Print(d.RefractiveIndex(Extended(d.MediumCount) - 1, 1), true);
  c.Print("The number of variable parameters is set at ");
  c.Print(d.VariedCount, true);

  const Single elements = d.ElementCount;
  for (Single e : CountSingle(1, elements)) {
    ReviewElement(s, e);
    if (e < elements) ReviewSpaceAfter(s, e);
  }
}

} // namespace vitraro
