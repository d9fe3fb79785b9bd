// The words of a solve: the parameters it may change and the goals it is to
// meet, read from the command line and checked against the design.
//
//   PARAM  surface:S    the value of surface slot S
//          thickness:E  the thickness of element E
//          spacing:E    the space after element E
//   GOAL   efl=V, bfd=V, ffd=V, focal=V  at the first wavelength, or at
//          wavelength w when written efl@w=V; V in metres by the input rule
//          achromat     the back focal distances at the first and the last
//                       wavelength equal
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/design.h"
#include "model/slots.h"

namespace vitraro {

// Sample 0 of one surface slot or distance slot.
using SolveParameter = ParameterSlot;

enum class GoalKind { Efl, Bfd, Ffd, Focal, Achromat };

struct SolveGoal {
  GoalKind kind = GoalKind::Efl;
  long wavelength = 1; // not used by achromat
  Double target = 0;   // metres; not used by achromat
};

// The parameter named by the text, or nothing with the reason in why.
std::optional<SolveParameter> ParseSolveParameter(std::string_view text, std::string& why);

// The goal written by the text, or nothing with the reason in why.
std::optional<SolveGoal> ParseSolveGoal(std::string_view text, std::string& why);

// Whether the design has the parameter: the reason it has not, or "".
std::string MissingParameter(const Design& d, const SolveParameter& p);

// Whether the goal can be asked of the design (its wavelength in use,
// two wavelengths for achromat): the reason it cannot, or "".
std::string MissingGoal(const Design& d, const SolveGoal& g);

// Two goals on the same quantity at the same wavelength.
bool SameQuantity(const SolveGoal& a, const SolveGoal& b);

// The goal as it is written on the command line, the target in write form
// ("bfd@3=.05", "achromat").
std::string GoalWords(const SolveGoal& g);

// The quantity of the goal without its target ("bfd@3", "efl").
std::string QuantityWords(const SolveGoal& g);

} // namespace vitraro
