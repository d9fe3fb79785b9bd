// The words of a solve: the parameters it may change and the goals it is to
// meet, read from the command line and checked against the design.
//
//   PARAM  surface:S    the value of surface slot S
//          thickness:E  the thickness of element E
//          spacing:E    the space after element E
//          each also as PARAM=LO..HI: the values the solve may give it,
//          both ends included, lengths as GOAL's V; an end left
//          out is open (thickness:1=..  allows any thickness); the first
//          two points part the ends (.001...02 is .001 to .02)
//   GOAL   efl=V, bfd=V, ffd=V, focal=V  at the reference wavelength (the
//          first unless told), or at wavelength w when written efl@w=V; V a
//          length (text/length_text.h), metres unless a unit follows
//          achromat     the back focal distances at the shortest and the longest
//                       wavelength equal
//          sa=V, coma=V, astig=V, petzval=V, distortion=V, axial_colour=V,
//          lateral_colour=V  the system's third-order sums S_I, S_II, S_III,
//                       S_IV, S_V, C_I and C_II (optics/seidel.h), lengths in
//                       metres, at the reference wavelength (or w when
//                       written sa@w=V)
//   MINIMISED GOAL or GOAL*W, GOAL also a bare quantity (sa: sa=0), W its
//          weight
//   TIE    PARAM=PARAM or PARAM=-PARAM  the first parameter takes the value
//          of the second (or its negative) at every step
//   COLOURS I,J  the two wavelengths whose index difference the colour sums
//          take (the index at I less the index at J)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/design.h"
#include "model/slots.h"

namespace vitraro {

// Sample 0 of one surface slot or distance slot.
using SolveParameter = ParameterSlot;

enum class GoalKind {
  Efl,
  Bfd,
  Ffd,
  Focal,
  Achromat,
  FNumber,
  ImageDistance,
  Magnification,
  Spherical,
  Coma,
  Astigmatism,
  Petzval,
  Distortion,
  AxialColour,
  LateralColour
};

// A goal on a third-order sum; of those, one that needs the chief ray (a
// field), and one on the colour sums (two wavelengths).
bool IsSeidelGoal(GoalKind kind);
// A goal on the paraxial traces of a stop: fno=N (the f-number at infinity),
// image_distance=V and magnification=M (of a finite object).
bool IsApertureGoal(GoalKind kind);
bool NeedsField(GoalKind kind);
bool IsColourGoal(GoalKind kind);

struct SolveGoal {
  GoalKind kind = GoalKind::Efl;
  long wavelengthNumber = 1;    // 1, 2 or 3; not used by achromat
  Double target = 0;            // metres; not used by achromat
  bool wavelengthGiven = false; // written as NAME@W=V
  std::string typed = {};       // the goal as typed ("efl=100mm"), when it was
};

// The values a parameter may take, both ends included; an open end is
// nothing. A surface's range lies on one side of 0: its value acts as the
// radius, and the values on both sides of 0 are no one interval of the
// curvature the solve changes.
struct SolveRange {
  std::optional<Double> low, high;
  // The range as typed, each bare end with the unit it was read in
  // ("10mm..20mm"), for the messages that quote it; empty for a range not
  // typed (a default range).
  std::string typed = {};
  // The same values, however typed.
  bool operator==(const SolveRange& other) const { return low == other.low && high == other.high; }
};

// A parameter and the range it was given, when it was given one.
struct SolveVary {
  SolveParameter parameter;
  std::optional<SolveRange> range;
};

// A parameter that follows another: its value is the master's, or minus it,
// at every step (a cemented interface, surface:3=surface:2; a symmetric
// lens, surface:4=-surface:1).
struct SolveTie {
  SolveParameter parameter, master;
  bool negated = false;
  bool operator==(const SolveTie&) const = default;
};

// PARAM=PARAM or PARAM=-PARAM, or nothing with the reason in why: a
// parameter tied to itself, a surface tied to a distance or a distance tied
// to minus another (a negative distance is no lens) is refused.
std::optional<SolveTie> ParseSolveTie(std::string_view text, std::string& why);

// The tie as it is written on the command line ("surface:3=surface:2").
std::string TieWords(const SolveTie& t);

// Two different wavelength numbers I,J, or nothing with the reason in why.
std::optional<std::pair<long, long>> ParseColourPair(std::string_view text, std::string& why);

// The parameter named by the text, or nothing with the reason in why.
std::optional<SolveParameter> ParseSolveParameter(std::string_view text, std::string& why);

// PARAM or PARAM=LO..HI, or nothing with the reason in why. The ends are
// lengths in metres unless a unit says otherwise; in ParseSolveVaryIn a
// bare number is in the unit of the word bareUnit ("mm"; empty: metres).
std::optional<SolveVary> ParseSolveVary(std::string_view text, std::string& why);
std::optional<SolveVary> ParseSolveVaryIn(std::string_view text, std::string_view bareUnit, std::string& why);

// The range a parameter has when it is given none: a thickness or spacing
// from 0 up (a negative distance is no lens), a surface any value.
SolveRange DefaultRange(const SolveParameter& p);

// Whether the value lies in the range.
bool InRange(const SolveRange& r, Double x);

// The range as it is written after PARAM=: as typed, with the unit of each
// bare end, where it was typed ("10mm..20mm"); else its ends in write form
// (".001...02", "0..", "..").
std::string RangeWords(const SolveRange& r);

// The goal written by the text, or nothing with the reason in why; in
// ParseSolveGoalIn a bare length is in the unit of the word bareUnit.
std::optional<SolveGoal> ParseSolveGoal(std::string_view text, std::string& why);
std::optional<SolveGoal> ParseSolveGoalIn(std::string_view text, std::string_view bareUnit, std::string& why);

// A goal minimised, GOAL or GOAL*W: a goal as --target takes it, or a bare
// quantity (sa, coma@2) minimised from 0, with its weight W, a number more
// than 0 (1 unless given); the focal goal is a target only.
struct MinimisedGoal {
  SolveGoal goal;
  Double weight = 1;
};
std::optional<MinimisedGoal> ParseMinimisedGoal(std::string_view text, std::string& why);
std::optional<MinimisedGoal> ParseMinimisedGoalIn(std::string_view text, std::string_view bareUnit, std::string& why);

// The number of a wavelength as --wavelength takes it, a whole number from 1
// up, or nothing with the reason in why.
std::optional<long> ParseWavelengthNumber(std::string_view text, std::string& why);

// The wavelength of every goal written without @W (achromat aside).
void SetReferenceWavelength(std::vector<SolveGoal>& goals, long wavelengthNumber);

// Whether the design has the parameter: the reason it has not, or "".
std::string MissingParameter(const Design& d, const SolveParameter& p);

// Whether the goal can be asked of the design (its wavelength in use,
// two wavelengths for achromat): the reason it cannot, or "".
std::string MissingGoal(const Design& d, const SolveGoal& g);

// Two goals on the same quantity at the same wavelength.
bool SameQuantity(const SolveGoal& a, const SolveGoal& b);

// The goal as it is written on the command line, the target in the write
// form with an E exponent ("bfd@3=.05", "efl=1E-03", "achromat").
std::string GoalWords(const SolveGoal& g);

// The quantity of the goal without its target ("bfd@3", "efl").
std::string QuantityWords(const SolveGoal& g);

} // namespace vitraro
