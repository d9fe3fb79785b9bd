#include "dialogue/focal_run.h"

#include <optional>
#include <string>

#include "dialogue/input_ray.h"
#include "dialogue/media.h"
#include "files/results_file.h"
#include "optics/sweep.h"

namespace vitraro {

namespace {

// The dialogue's side of the run, beside the results file's lines: the
// system matrix with its determinant on rows 10 to 14.
//
// The five screen lines of an evaluation are the same text whenever they are
// made, and the next evaluation clears them: so they are held as the numbers
// they show and put on the screen only when someone can see them, that is
// when the terminal would draw them, before anything else is shown, and when
// the run ends (a run-time error included). At every one of those moments the
// screen is what printing every evaluation would have left.
class DialogueReceiver : public ResultsWriter {
public:
  explicit DialogueReceiver(Session& s) : ResultsWriter(s.files), s_(s) {}

  void SystemMatrixFormed(const Matrix2& system) override {
    held_ = Held::SystemMatrix;
    system_ = system;
  }

  void DeterminantFormed(Double determinant) override {
    held_ = Held::Determinant;
    determinant_ = determinant;
  }

  void Evaluated(const Evaluation& result) override {
    ResultsWriter::Evaluated(result);
    if (s_.console.FrameDue()) ShowHeldLines();
  }

  // The lines held, on the screen as the evaluation would have printed them:
  // the system matrix, cell by cell, and the label of its determinant, then
  // the determinant once it is known.
  void ShowHeldLines() {
    if (held_ == Held::Nothing) return;
    Console& c = s_.console;
    Console::Holding together(c);
    const Double cell[2][2] = {{system_.a11, system_.a12}, {system_.a21, system_.a22}};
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
    if (held_ == Held::Determinant) c.Print(determinant_, true);
    held_ = Held::Nothing;
  }

private:
  enum class Held { Nothing, SystemMatrix, Determinant };

  Session& s_;
  Held held_ = Held::Nothing;
  Matrix2 system_;
  Double determinant_ = 0;
};

// A medium of index 0 at the first wavelength, where the run stopped: the
// warning on row 10, and after a key the index menu, whose choice the run
// goes on with.
void ChangeZeroIndex(Session& s, Single medium) {
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 1);
  c.Print("Fatal Error. Index of Refraction N(");
  c.Print(medium);
  c.Print(")=0", true);
  c.PrintLine("Press a key to change index and continue...");
  c.WaitForKey();
  ChooseIndexToSet(s);
}

// Runs the optics with the receiver; whatever way they end, the lines held
// go on the screen.
template <typename Optics>
void RunShowingTheLines(DialogueReceiver& receiver, Optics optics) {
  try {
    optics();
  } catch (...) {
    receiver.ShowHeldLines();
    throw;
  }
  receiver.ShowHeldLines();
}

} // namespace

Evaluation ShowEvaluation(Session& s) {
  DialogueReceiver receiver(s);
  Evaluation e;
  RunShowingTheLines(receiver, [&] { e = EvaluateSystem(s.design, s.Work(), InputRayOf(s.design), receiver); });
  return e;
}

void CalculateFocalDistance(Session& s) {
  Design& d = s.design;
  Console& c = s.console;

  if (d.InputRayAngle == 0 && d.InputRayHeight == 0) SetInputRay(s);

  c.ClearScreen();
  c.MoveCursor(10, 1);
  const std::string name = c.AskText("File to store output: ");
  OpenResultsFile(s.files, name);
  DialogueReceiver receiver(s);
  RunShowingTheLines(receiver, [&] {
    ReplaceZeroFirstDistances(d);
    // The run only reads the design and stops at a zero index; the dialogue
    // changes the design there, while the run holds no reference to it.
    SweepRun run(s.Work(), InputRayOf(d));
    while (const std::optional<Single> medium = run.Go(d, receiver)) {
      receiver.ShowHeldLines();
      ChangeZeroIndex(s, *medium);
    }
  });
  CloseResultsFile(s.files);
}

} // namespace vitraro
