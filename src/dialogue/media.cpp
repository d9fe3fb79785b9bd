#include "dialogue/media.h"

#include <string_view>

#include "dialogue/geometry.h"
#include "dialogue/glass.h"
#include "model/design.h"
#include "model/slots.h"

namespace vitraro {

namespace {

// The medium presets, single-precision constants; a stored index holds the
// SINGLE value widened, not the decimal.
constexpr Single kAir = kAirIndex;
constexpr Single kVacuum = kVacuumIndex;
constexpr Single kWater = kWaterIndex;

void PrintMediumChoices(Console& c) {
  c.PrintLine("1> Air");
  c.PrintLine("2> Vacuum");
  c.PrintLine("3> Water");
  c.PrintLine("4> Other");
  c.PrintLine();
}

// The medium value of a choice: a preset, or for 4 an index typed in single
// precision. False for any other choice.
bool MediumOfChoice(Console& c, Single choice, Single& value) {
  if (choice == 1) {
    value = kAir;
  } else if (choice == 2) {
    value = kVacuum;
  } else if (choice == 3) {
    value = kWater;
  } else if (choice == 4) {
    value = c.AskSingle("Index of refraction: ");
  } else {
    return false;
  }
  return true;
}

// A medium has no dispersion: the same index at every wavelength in use.
void SetMedium(Design& d, Single slot, Single value) {
  const Single wavelengths = d.WavelengthCount;
  for (Single w : CountSingle(1, wavelengths)) d.RefractiveIndex(slot, w) = value;
}

// The input and output dialogues differ only in their heading and slot; the
// menu comes back until the choice is one of 1 to 4.
void ChooseEndMedium(Session& s, std::string_view heading, Single slot) {
  Console& c = s.console;
  Single value = 0;
  for (;;) {
    c.ClearScreen();
    c.MoveCursor(10, 1);
    c.PrintLine(heading);
    c.PrintLine();
    PrintMediumChoices(c);
    const Single choice = c.AskSingle("Choice: ");
    if (MediumOfChoice(c, choice, value)) break;
  }
  SetMedium(s.design, slot, value);
}

} // namespace

void ChooseIndexToSet(Session& s) {
  Console& c = s.console;
  for (;;) {
    c.ClearScreen();
    c.MoveCursor(10, 1);
    c.PrintLine("Choose index to set:");
    c.PrintLine();
    c.PrintLine("1> Lens element");
    c.PrintLine("2> Lens spacing");
    c.PrintLine("3> Input");
    c.PrintLine("4> Output");
    c.PrintLine();
    const Single choice = c.AskSingle("Choice: ");
    if (choice == 1) {
      ChooseGlassType(s);
    } else if (choice == 2) {
      ChooseSpaceMedium(s);
    } else if (choice == 3) {
      ChooseInputMedium(s);
    } else if (choice == 4) {
      ChooseOutputMedium(s);
    }
    // Out of range: the menu again. In range but not whole: back to the caller.
    if (choice < 1 || choice > 4) continue;
    return;
  }
}

void ChooseInputMedium(Session& s) { ChooseEndMedium(s, "Choose medium at input:", 0); }

void ChooseOutputMedium(Session& s) {
  const Single output = StoreSingle(Extended(s.design.MediumCount) - 1);
  ChooseEndMedium(s, "Choose medium at output:", output);
}

void ChooseSpaceMedium(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 1);
  const Single element = AskItemNumber(c, "Greatest element eumber adjoining space: ", d.ElementCount);
  // The space before element k; for k = 1 that is the input medium.
  const Single slot = StoreSingle(SpaceMediumBefore(element));

  // The menu starts on the top line.
  c.ClearScreen();
  c.PrintLine("Choose medium: ");
  c.PrintLine(" ");
  PrintMediumChoices(c);
  const Single choice = c.AskSingle("Choice: ");
  Single value = 0;
  if (!MediumOfChoice(c, choice, value)) return;
  SetMedium(d, slot, value);
}

} // namespace vitraro
