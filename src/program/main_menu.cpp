#include <new>

#include "dialogue/focal_run.h"
#include "dialogue/geometry.h"
#include "dialogue/input_ray.h"
#include "dialogue/make_report.h"
#include "dialogue/media.h"
#include "dialogue/options.h"
#include "dialogue/review.h"
#include "dialogue/save_load.h"
#include "dialogue/wavelengths.h"
#include "program/fatal.h"
#include "program/program.h"

namespace vitraro {

void MainMenu(Session& s) {
  Console& c = s.console;
  for (;;) {
    c.ClearScreen();
    c.MoveCursor(4, 1);
    c.PrintLine("         Main Menu:");
    c.PrintLine("         ");
    c.PrintLine("         1> Set Curvature");
    c.PrintLine("         2> Set Element Thickness");
    c.PrintLine("         3> Set Element Spacing");
    c.PrintLine("         4> Set Index of Refraction");
    c.PrintLine("         5> Review Design Parameters");
    c.PrintLine("         6> Calculate Focal Distance");
    c.PrintLine("         7> Change Options");
    c.PrintLine("         8> Save Design Parameters");
    c.PrintLine("         9> Set Input To System");
    c.PrintLine("        10> Change Wavelength Size or Number");
    c.PrintLine("        11> Make Report on Current Design ");
    c.PrintLine("        12> Quit ");
    c.PrintLine("         ");
    const Single selection = c.AskSingle("         Selection: ");

    // A run-time error inside an operation is reported and the menu comes
    // back, with the design as the operation left it.
    try {
      if (selection == 1) {
        SetCurvature(s);
      } else if (selection == 2) {
        SetElementThickness(s);
      } else if (selection == 3) {
        SetElementSpacing(s);
      } else if (selection == 4) {
        ChooseIndexToSet(s);
      } else if (selection == 5) {
        ReviewDesign(s);
      } else if (selection == 6) {
        CalculateFocalDistance(s);
      } else if (selection == 7) {
        ChangeOptions(s);
      } else if (selection == 8) {
        SaveDesign(s);
      } else if (selection == 9) {
        SetInputRay(s);
      } else if (selection == 10) {
        ChangeWavelengths(s);
      } else if (selection == 11) {
        MakeReport(s);
      } else if (selection == 12) {
        EndProgram(s.files);
      }
    } catch (const RunTimeError& error) {
      ReportErrorToMenu(c, s.files, error);
    } catch (const std::bad_alloc&) {
      ReportErrorToMenu(c, s.files, RunTimeError(ErrorKind::OutOfMemory));
    }
  }
}

} // namespace vitraro
