// An input the program refuses: a file that does not read as what it should
// be, a request the lens cannot answer (an aperture it cannot have, a point a
// solve cannot evaluate), a command that cannot go on. Its message is the
// user's words, naming where it went wrong; its kind lets the code that
// handles one refusal apart from the others tell them without comparing
// texts. A condition the program does not handle is a RunTimeError instead
// (model/run_time_error.h), a broken invariant a CHECK (model/check.h).
#pragma once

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
  Aperture,     // a stop, aperture or field the lens cannot have
  Evaluation,   // a point where the optics cannot be evaluated (a solve's trial)
};

struct UserError : std::runtime_error {
  UserError(UserErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  UserErrorKind Kind() const { return kind_; }

private:
  UserErrorKind kind_;
};

} // namespace vitraro
