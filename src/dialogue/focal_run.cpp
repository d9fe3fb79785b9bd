#include "dialogue/focal_run.h"

#include <string>

#include "editing/input_ray.h"
#include "editing/media.h"
#include "optics/sweep.h"

namespace vitraro {

namespace {

constexpr int kResults = 1; // the results file's channel

// The dialogue's side of the run: the index-0 warning and the index menu,
// the parameter and focal-distance lines on the results channel, and the
// system matrix with its determinant on rows 10 to 14.
class DialogueReceiver : public SweepReceiver {
public:
  explicit DialogueReceiver(Session& s) : s_(s) {}

  void ZeroIndex(Single medium) override {
    Console& c = s_.console;
    c.ClearScreen();
    c.MoveCursor(10, 1);
    c.Print("Fatal Error. Index of Refraction N(");
    c.Print(medium);
    c.Print(")=0", true);
    c.PrintLine("Press a key to change index and continue...");
    c.WaitForKey();
    ChooseIndexToSet(s_);
  }

  void ParameterGiven(const ParameterLine& line) override {
    s_.files.WriteRecord(kResults, {line.wavelength, line.value});
  }

  // The system matrix, cell by cell, and the label of its determinant.
  void SystemMatrixFormed(const Matrix2& system) override {
    Console& c = s_.console;
    const Double cell[2][2] = {{system.a11, system.a12}, {system.a21, system.a22}};
    c.ClearScreen();
    c.MoveCursor(10, 1);
    for (Single row : CountSingle(1, 2)) {
      for (Single column : CountSingle(1, 2)) {
        c.Print("System(");
        c.Print(row);
        c.Print(",");
        c.Print(column);
        c.Print(")=");
        c.Print(cell[static_cast<int>(row) - 1][static_cast<int>(column) - 1], true);
      }
    }
    c.Print("Determinant of system matrix=");
  }

  void DeterminantFormed(Double determinant) override { s_.console.Print(determinant, true); }

  void Evaluated(const Evaluation& result) override { s_.files.WriteRecord(kResults, {result.focalDistance}); }

private:
  Session& s_;
};

} // namespace

void EvaluateSystem(Session& s) {
  DialogueReceiver receiver(s);
  EvaluateSystem(s.design, receiver);
}

void CalculateFocalDistance(Session& s) {
  Design& d = s.design;
  Console& c = s.console;

  if (d.InputRayAngle == 0 && d.InputRayHeight == 0) SetInputRay(s);

  c.ClearScreen();
  c.MoveCursor(10, 1);
  const std::string name = c.AskText("File to store output: ");
  // Written in place, so that the lines before a run-time error stay.
  s.files.OpenForWriting(name, kResults, Replacement::InPlace);
  DialogueReceiver receiver(s);
  RunSweep(d, receiver);
  s.files.CloseChannel(kResults);
}

} // namespace vitraro
