#include "dialogue/options.h"

#include <cmath>

#include "dialogue/geometry.h"
#include "model/slots.h"

namespace vitraro {

namespace {

void PrintOptionLines(Console& c) {
  c.PrintLine("0> Make all parameters constant");
  c.PrintLine("1> Look at one parameter over 100 points");
  c.PrintLine("2> Vary two parameters over 10 points each");
  c.PrintLine("3> Look at three parameters over 10 points each");
  c.PrintLine();
}

// An option is one of the whole numbers 0 to 3; anything else shows the
// option screen again.
bool IsOption(Single option) { return option >= 0 && option <= 3 && option == std::floor(option); }

} // namespace

void IntroduceOptions(Session& s) {
  Console& c = s.console;
  c.MoveCursor(10, 1);
  c.PrintLine("     You have four options to look at the effects of changes");
  c.PrintLine("     of parameters on lens designs. You may look at one");
  c.PrintLine("     parameter over 100 points and up to 3 wavelengths, 2");
  c.PrintLine("     parameters over 10 points each and up to 3 wavelengths,");
  c.PrintLine("     or 3 parameters over 10 points each and up to 3 wavelengths.");
  c.PrintLine("     You may also keep all parameters constant and look at up to");
  c.PrintLine("     3 wavelengths.");
  c.PrintLine();
  c.PrintLine();
  c.PrintLine("Press a key to begin.");
  c.WaitForKey();
  do {
    c.ClearScreen();
    c.MoveCursor(10, 5);
    c.PrintLine("Choose Option:");
    c.MoveCursor(12, 1);
    PrintOptionLines(c);
    s.design.VariedCount = c.AskSingle("Choice: ");
  } while (!IsOption(s.design.VariedCount));
  if (!SelectVariedParameters(s)) ChangeOptions(s);
}

void ChangeOptions(Session& s) {
  Console& c = s.console;
  for (;;) {
    do {
      c.ClearScreen();
      c.MoveCursor(10, 1);
      c.PrintLine("Choose Option:");
      c.PrintLine(" ");
      PrintOptionLines(c);
      s.design.VariedCount = c.AskSingle("Choice: ");
    } while (!IsOption(s.design.VariedCount));
    if (SelectVariedParameters(s)) return;
  }
}

bool SelectVariedParameters(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  ResetSampleCounts(d);
  if (d.VariedCount == 0) return true;

  const Single passes = d.VariedCount;
  for ([[maybe_unused]] Single pass : CountSingle(1, passes)) {
    c.ClearScreen();
    c.PrintLine();
    c.MoveCursor(10, 1);
    c.PrintLine("Select Parameter To Vary:");
    c.PrintLine();
    c.PrintLine("     1> Curvature");
    c.PrintLine("     2> Element Thickness");
    c.PrintLine("     3> Element Spacing");
    c.PrintLine(" ");
    const Single kind = c.AskSingle("Choice: ");
    if (kind != 1 && kind != 2 && kind != 3) return false;

    c.ClearScreen();
    c.MoveCursor(10, 1);
    Single slot = 0;
    SampleTables tables = SampleTables::Curvature;
    std::string_view rangePrompt;
    if (kind == 1) {
      const Single element = AskItemNumber(c, "Which element: ", d.ElementCount);
      const Single surface = AskItemNumber(c, "Which surface (1 or 2):", 2);
      slot = StoreSingle(SurfaceOf(element, surface));
      rangePrompt = "Curvature range (low,high)";
    } else if (kind == 2) {
      const Single element = AskItemNumber(c, "Thickness of which element: ", d.ElementCount);
      slot = StoreSingle(ThicknessOf(element));
      tables = SampleTables::Distance;
      rangePrompt = "Thickness Range (low,high): ";
    } else {
      const Single element = AskItemNumber(c, "Highest number element adjoining this space: ", d.ElementCount);
      slot = StoreSingle(SpacingBefore(element));
      tables = SampleTables::Distance;
      rangePrompt = "Distance Range (low,high): ";
    }

    Integer& count = tables == SampleTables::Curvature ? d.CurvatureSampleCount(slot) : d.DistanceSampleCount(slot);
    if (d.VariedCount == 1)
      count = 101;
    else if (d.VariedCount == 2 || d.VariedCount == 3)
      count = 11;

    auto [low, high] = c.AskTwoDoubles(rangePrompt);
    Table<Double, 2>& samples = tables == SampleTables::Curvature ? d.CurvatureSamples : d.DistanceSamples;
    samples(slot, 0) = low;
    samples(slot, count - 1) = high;
    if (count > 1) FillRange(d, tables, slot);
  }
  return true;
}

} // namespace vitraro
