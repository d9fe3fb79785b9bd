#include "dialogue/wavelengths.h"

#include <cmath>

namespace vitraro {

namespace {
// The colour presets, in nanometres.
constexpr Single kRed = 656.3f;
constexpr Single kYellow = 589.3f;
constexpr Single kBlue = 486.1f;
} // namespace

void ChooseWavelengths(Session& s, Single& count) {
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 5);
  do {
    c.PrintLine("You may choose up to 3 wavelengths of light.");
    c.MoveCursor(11, 5);
    count = c.AskSingle("Number of wavelengths to use: ");
  } while (count > 3 || count < 1);

  const Single last = count;
  for (Single i : CountSingle(1, last)) {
    for (;;) {
      c.ClearScreen();
      c.MoveCursor(10, 1);
      c.PrintLine("Choose a color or enter your own wavelength:");
      c.PrintLine();
      c.PrintLine("1> RED");
      c.PrintLine("2> YELLOW");
      c.PrintLine("3> BLUE");
      c.PrintLine("4> Enter Wavelength");
      c.PrintLine();
      const Single choice = c.AskSingle("Choice: ");
      const Extended nano = std::pow(10.0L, -9.0L);
      if (choice == 1) {
        s.design.Wavelength(i) = StoreDouble(kRed * nano);
      } else if (choice == 2) {
        s.design.Wavelength(i) = StoreDouble(kYellow * nano);
      } else if (choice == 3) {
        s.design.Wavelength(i) = StoreDouble(kBlue * nano);
      } else if (choice == 4) {
        s.design.Wavelength(i) = c.AskDouble("Wavelength (meters): ");
      } else {
        continue;
      }
      break;
    }
  }
}

void ChangeWavelengths(Session& s) {
  Console& c = s.console;
  c.MoveCursor(10, 1);
  c.ClearScreen();
  c.PrintLine("If you change data here you must reenter all index of refraction");
  c.PrintLine("data. Enter c to continue with data change. Press another key to");
  c.PrintLine("abort data change.");
  c.PrintLine();
  if (Console::UpperCase(c.ReadKey()) != 'C') return;
  Single count = 0;
  ChooseWavelengths(s, count);
}

} // namespace vitraro
