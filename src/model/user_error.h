// An input the program refuses: a file that does not read as what it should
// be, a request the lens cannot answer (an aperture it cannot have, a point a
// solve cannot evaluate), a command that cannot go on. Its message is the
// user's words, naming where it went wrong; its kind lets the code that
// handles one refusal apart from the others tell them without comparing
// texts. A condition the program does not handle is a RunTimeError instead
// (model/run_time_error.h), a broken invariant a CHECK (model/check.h).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace vitraro {

enum class UserErrorKind {
  Command,      // a command cannot go on with what it was given
  DesignFile,   // a design file refused by the strict reading
  ResultsFile,  // a results file the design's run cannot have written
  Prescription, // a design that has no surface table, or a table that makes no design
  Table,        // a JSON or CSV surface table that cannot be read
  LensFile,     // a lens file that cannot be read or taken
  Catalogue,    // a glass catalogue that cannot be read
  Glass,        // a name no glass answers to
  Aperture,     // a stop, aperture or field the lens cannot have
  Evaluation,   // a point where the optics cannot be evaluated (a solve's trial)
  // A solve's request refused for what it is about, before anything is
  // solved: its parameters, its goals, the input ray a focal goal needs, its
  // ties, the aperture or field its third-order goals need, its colour
  // wavelengths; or the design as it stands, which cannot be solved.
  SolveParameter,
  SolveGoal,
  SolveRay,
  SolveTie,
  SolveAperture,
  SolveColours,
  SolveDesign,
};

// What the strict reading refuses in a design file (kind DesignFile).
enum class StrictFault {
  NotADesignFile,      // the file as a whole is something else, or empty
  AResultsFile,        // the file as a whole is a results file
  EmptyLine,           // a line, or one of its values, holds nothing
  NotANumber,          // a value is no number ("abc", "550nm", "inf")
  EndsInsideANumber,   // a value stops where a number would go on ("5.5E-")
  NotWhole,            // a count that is not a whole number
  ValueCount,          // a line holds more or fewer values than its place
  NoLineEnd,           // the last line lacks its line end: the file may be cut
  LineTooLong,         // a line longer than any line of numbers
  EndsEarly,           // the file ends before the values it announces
  PastTheEnd,          // a line after the last value
  DoesNotFitTheDesign, // a value the design cannot have there
};

struct UserError : std::runtime_error {
  UserError(UserErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  // A design file refused by the strict reading: what is wrong, the line it
  // names (0 for the file as a whole) and the message that follows the
  // file's name, such as "line 7: 'abc' is not a number" or "is empty".
  UserError(StrictFault fault, int line, const std::string& message)
      : std::runtime_error(message), kind_(UserErrorKind::DesignFile), fault_(fault), line_(line) {}
  UserErrorKind Kind() const { return kind_; }
  // The strict reading's fault, for a design file refused; none for every
  // other kind.
  std::optional<StrictFault> Fault() const { return fault_; }
  // The design file's line the refusal names; 0 for the file as a whole and
  // for every other kind.
  int Line() const { return line_; }

private:
  UserErrorKind kind_;
  std::optional<StrictFault> fault_;
  int line_ = 0;
};

} // namespace vitraro
