#include "dialogue/geometry.h"

#include <string_view>

#include "model/slots.h"

namespace vitraro {

Single AskItemNumber(Console& c, std::string_view prompt, Single upper) {
  Single answer = 0;
  while (answer > upper || answer < 1) answer = c.AskSingle(prompt);
  return answer;
}

namespace {

// The value part shared by the three dialogues: a constant item (sample count
// 1) gets one value in sample 0; a varied item (count above 1) gets a range,
// low end in sample 0, high end in sample n-1, and the samples between filled
// by FillRange. Any other count (slot 0 of a new design holds 0) asks nothing.
void AskValueOrRange(Session& s, SampleTables tables, Single slot, std::string_view valuePrompt,
                     std::string_view rangePrompt) {
  Design& d = s.design;
  Console& c = s.console;
  const bool curvature = tables == SampleTables::Curvature;
  Table<Double, 2>& samples = curvature ? d.CurvatureSamples : d.DistanceSamples;
  auto count = [&]() -> Integer { return curvature ? d.CurvatureSampleCount(slot) : d.DistanceSampleCount(slot); };

  if (count() == 1) samples(slot, 0) = c.AskDouble(valuePrompt);
  if (count() > 1) {
    const Integer n = count();
    const auto [low, high] = c.AskTwoDoubles(rangePrompt);
    samples(slot, 0) = low;
    samples(slot, n - 1) = high;
    FillRange(d, tables, slot);
  }
}

} // namespace

void SetCurvature(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 1);
  const Single element = AskItemNumber(c, "Which element: ", d.ElementCount);
  const Single surface = AskItemNumber(c, "Which surface: ", 2);
  const Single slot = StoreSingle(SurfaceOf(element, surface));
  AskValueOrRange(s, SampleTables::Curvature, slot, "Curvature: ", "Curvature range (low,high): ");
}

void SetElementThickness(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 1);
  const Single element = AskItemNumber(c, "Which element: ", d.ElementCount);
  const Single slot = StoreSingle(ThicknessOf(element));
  AskValueOrRange(s, SampleTables::Distance, slot, "Thickness: ", "Thickness range (low,high): ");
}

void SetElementSpacing(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 1);
  // The space is named by the greater of its two element numbers; element 1
  // names distance slot 0, ahead of the first element.
  const Single element = AskItemNumber(c, "Greatest element number adjoining space: ", d.ElementCount);
  const Single slot = StoreSingle(SpacingBefore(element));
  AskValueOrRange(s, SampleTables::Distance, slot, "Distance: ", "Distance range (low,high): ");
}

void FillRange(Design& d, SampleTables tables, Single slot) {
  const bool curvature = tables == SampleTables::Curvature;
  Table<Double, 2>& samples = curvature ? d.CurvatureSamples : d.DistanceSamples;
  Single& step = curvature ? d.CurvatureStep(slot) : d.DistanceStep(slot);
  const Integer n = curvature ? d.CurvatureSampleCount(slot) : d.DistanceSampleCount(slot);

  step = StoreSingle(Divide(Extended(samples(slot, n - 1)) - samples(slot, 0), Extended(n - 1)));
  for (int j = 1; j <= n - 2; ++j) samples(slot, j) = StoreDouble(Extended(step) + samples(slot, j - 1));
}

} // namespace vitraro
