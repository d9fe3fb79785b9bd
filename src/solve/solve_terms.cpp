#include "solve/solve_terms.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "model/slot_names.h"
#include "model/slots.h"
#include "text/answer.h"
#include "text/number_shape.h"
#include "text/length_text.h"
#include "text/letter_case.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// A whole number of digits only, 1 or more; larger than any design's slot
// count counts as "too large" rather than failing to read.
std::optional<long> WholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  long n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  if (n < 1) return std::nullopt;
  return n;
}

struct GoalName {
  const char* word;
  GoalKind kind;
};
const GoalName kGoalNames[] = {
    {"efl", GoalKind::Efl},
    {"bfd", GoalKind::Bfd},
    {"ffd", GoalKind::Ffd},
    {"focal", GoalKind::Focal},
    {"achromat", GoalKind::Achromat},
    {"fno", GoalKind::FNumber},
    {"image_distance", GoalKind::ImageDistance},
    {"magnification", GoalKind::Magnification},
    {"sa", GoalKind::Spherical},
    {"coma", GoalKind::Coma},
    {"astig", GoalKind::Astigmatism},
    {"petzval", GoalKind::Petzval},
    {"distortion", GoalKind::Distortion},
    {"axial_colour", GoalKind::AxialColour},
    {"lateral_colour", GoalKind::LateralColour},
};

const char* WordOf(GoalKind kind) {
  for (const GoalName& n : kGoalNames)
    if (n.kind == kind) return n.word;
  return "";
}

// A length as typed: a bare number in the unit of the word (none: metres),
// else in the unit it names.
std::optional<Double> LengthIn(std::string_view text, std::string_view bareUnit, std::string& reason) {
  const bool bare = !bareUnit.empty() && ParseStrictNumber(text, ValueKind::Double).accepted;
  return ReadDoubleLength(bare ? std::string(text) + std::string(bareUnit) : std::string(text), reason);
}

// One end of a range: empty (open) or one length.
bool RangeEnd(std::string_view text, std::string_view bareUnit, std::optional<Double>& end, std::string& why) {
  if (text.find_first_not_of(" \t") == std::string_view::npos) return true;
  std::string reason;
  end = LengthIn(text, bareUnit, reason);
  if (!end) why = "\"" + std::string(text) + "\" " + reason;
  return end.has_value();
}

// The range after PARAM=, or the reason it is none.
std::optional<SolveRange> ParseRange(std::string_view text, bool surface, std::string_view bareUnit,
                                     std::string& why) {
  // The first two points part the ends, so that the high end may begin
  // with its decimal point as the write form writes it: .001...02 is .001
  // to .02.
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) {
    why = "a range LO..HI in metres is expected after = (an end may be left out)";
    return std::nullopt;
  }
  SolveRange r;
  if (!RangeEnd(text.substr(0, dots), bareUnit, r.low, why) || !RangeEnd(text.substr(dots + 2), bareUnit, r.high, why))
    return std::nullopt;
  // The ends as typed, a bare one with the unit it was read in.
  const auto typed = [bareUnit](std::string_view end) {
    const std::size_t first = end.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    const std::string given(end.substr(first, end.find_last_not_of(" \t") - first + 1));
    const bool bare = !bareUnit.empty() && ParseStrictNumber(given, ValueKind::Double).accepted;
    return bare ? given + std::string(bareUnit) : given;
  };
  // Quoted as typed where an end is in another unit than metres; in write
  // form where both are bare metres.
  const auto inMetres = [bareUnit](std::string_view end) {
    return bareUnit.empty() && (end.find_first_not_of(" \t") == std::string_view::npos ||
                                ParseStrictNumber(end, ValueKind::Double).accepted);
  };
  if (!inMetres(text.substr(0, dots)) || !inMetres(text.substr(dots + 2)))
    r.typed = typed(text.substr(0, dots)) + ".." + typed(text.substr(dots + 2));
  if (r.low && r.high && *r.low > *r.high) {
    why = "the range's low end " + (r.typed.empty() ? PersonForm(*r.low) : typed(text.substr(0, dots))) +
          " is above its high end " + (r.typed.empty() ? PersonForm(*r.high) : typed(text.substr(dots + 2)));
    return std::nullopt;
  }
  if (surface) {
    const bool below = !r.low || *r.low < 0, above = !r.high || *r.high > 0;
    if ((below && above && (r.low || r.high)) || (r.low == Double{0} && r.high == Double{0})) {
      why = "a surface's range lies on one side of 0, as =.01..1 or =-1..-.01: a surface value of 0 is no surface, "
            "and the values on both sides of it are reached through a flat surface, which the solve does itself";
      return std::nullopt;
    }
  }
  return r;
}

// The parameter as it is written on the command line ("surface:3").
std::string ParameterWords(const SolveParameter& p) {
  if (p.surface) return "surface:" + std::to_string(p.slot);
  return (IsSpacing(p.slot) ? "spacing:" : "thickness:") + std::to_string(ElementOfDistance(p.slot));
}

} // namespace

bool IsSeidelGoal(GoalKind kind) { return kind >= GoalKind::Spherical; }

bool IsApertureGoal(GoalKind kind) {
  return kind == GoalKind::FNumber || kind == GoalKind::ImageDistance || kind == GoalKind::Magnification;
}

namespace {

// A goal whose value is a plain number rather than a length.
bool PlainGoal(GoalKind kind) { return kind == GoalKind::FNumber || kind == GoalKind::Magnification; }

// The value of a plain goal by the input rule; an f-number more than 0.
std::optional<Double> PlainValue(std::string_view value, GoalKind kind, std::string& why) {
  const ParsedAnswer answer = ParseStrictNumber(value, ValueKind::Double);
  if (!answer.accepted) {
    why = answer.message.empty() ? "is not a number" : "is too large (" + answer.message + ")";
    return std::nullopt;
  }
  const Double x = std::get<Double>(answer.values[0]);
  if (kind == GoalKind::FNumber && !(x > 0)) {
    why = "must be more than 0";
    return std::nullopt;
  }
  return x;
}

} // namespace

bool NeedsField(GoalKind kind) {
  return IsSeidelGoal(kind) && kind != GoalKind::Spherical && kind != GoalKind::AxialColour;
}

bool IsColourGoal(GoalKind kind) { return kind == GoalKind::AxialColour || kind == GoalKind::LateralColour; }

std::optional<SolveTie> ParseSolveTie(std::string_view text, std::string& why) {
  const std::string quoted = "\"" + std::string(text) + "\": ";
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    why = quoted + "PARAM=PARAM or PARAM=-PARAM is expected, as surface:3=surface:2";
    return std::nullopt;
  }
  std::string_view right = text.substr(equals + 1);
  SolveTie tie;
  tie.negated = !right.empty() && right.front() == '-';
  if (tie.negated) right.remove_prefix(1);
  std::string reason;
  const std::optional<SolveParameter> parameter = ParseSolveParameter(text.substr(0, equals), reason);
  const std::optional<SolveParameter> master = parameter ? ParseSolveParameter(right, reason) : std::nullopt;
  if (!master) {
    why = quoted + reason;
    return std::nullopt;
  }
  tie.parameter = *parameter;
  tie.master = *master;
  if (tie.parameter == tie.master)
    why = quoted + "a parameter cannot be tied to itself";
  else if (tie.parameter.surface != tie.master.surface)
    why = quoted + "a surface can be tied to a surface only, a distance to a distance";
  else if (tie.negated && !tie.parameter.surface)
    why = quoted + "a distance tied to minus another would be negative, and a negative distance is no lens";
  if (!why.empty()) return std::nullopt;
  return tie;
}

std::string TieWords(const SolveTie& t) {
  return ParameterWords(t.parameter) + "=" + (t.negated ? "-" : "") + ParameterWords(t.master);
}

std::optional<std::pair<long, long>> ParseColourPair(std::string_view text, std::string& why) {
  // Each number may have blanks around it, as 1, 3.
  auto trimmed = [](std::string_view part) {
    const std::size_t first = part.find_first_not_of(" \t"), last = part.find_last_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : part.substr(first, last - first + 1);
  };
  const std::size_t comma = text.find(',');
  const std::optional<long> first = WholeNumber(trimmed(text.substr(0, comma)));
  const std::optional<long> second = comma == std::string_view::npos ? std::nullopt
                                                                     : WholeNumber(trimmed(text.substr(comma + 1)));
  if (!first || !second) {
    why = "\"" + std::string(text) + "\": two wavelength numbers I,J from 1 up are expected, as 1,3";
    return std::nullopt;
  }
  if (*first == *second) {
    why = "\"" + std::string(text) + "\": the colour sums need two different wavelengths";
    return std::nullopt;
  }
  return std::pair{*first, *second};
}

std::optional<SolveVary> ParseSolveVary(std::string_view text, std::string& why) {
  return ParseSolveVaryIn(text, "", why);
}

std::optional<SolveVary> ParseSolveVaryIn(std::string_view text, std::string_view bareUnit, std::string& why) {
  const std::size_t equals = text.find('=');
  const std::optional<SolveParameter> p = ParseSolveParameter(text.substr(0, equals), why);
  if (!p) return std::nullopt;
  SolveVary vary{*p, std::nullopt};
  if (equals == std::string_view::npos) return vary;
  std::string reason;
  vary.range = ParseRange(text.substr(equals + 1), p->surface, bareUnit, reason);
  if (!vary.range) {
    why = "\"" + std::string(text) + "\": " + reason;
    return std::nullopt;
  }
  return vary;
}

SolveRange DefaultRange(const SolveParameter& p) {
  if (p.surface) return {};
  return {Double{0}, std::nullopt};
}

bool InRange(const SolveRange& r, Double x) { return (!r.low || x >= *r.low) && (!r.high || x <= *r.high); }

std::string RangeWords(const SolveRange& r) {
  if (!r.typed.empty()) return r.typed;
  return (r.low ? PersonForm(*r.low) : "") + ".." + (r.high ? PersonForm(*r.high) : "");
}

std::optional<SolveParameter> ParseSolveParameter(std::string_view text, std::string& why) {
  const std::size_t colon = text.find(':');
  const std::string kind = Lower(text.substr(0, colon));
  const bool known = kind == "surface" || kind == "thickness" || kind == "spacing";
  if (colon == std::string_view::npos || !known) {
    why = "\"" + std::string(text) + "\": surface:S, thickness:E or spacing:E is expected";
    return std::nullopt;
  }
  const std::optional<long> n = WholeNumber(text.substr(colon + 1));
  if (!n) {
    why = "\"" + std::string(text) + "\": a " + (kind == "surface" ? "surface" : "element") +
          " number from 1 up is expected after the colon";
    return std::nullopt;
  }
  if (kind == "surface") return SolveParameter{true, *n};
  if (kind == "thickness") return SolveParameter{false, ThicknessOf(*n)};
  return SolveParameter{false, SpacingAfter(*n)};
}

namespace {

// Why a goal's name is none: the goal it is nearest to, when it is close,
// else every goal.
std::string UnknownGoal(const std::string& name) {
  std::vector<std::string> words;
  for (const GoalName& n : kGoalNames) words.emplace_back(n.word);
  if (const auto nearest = NearestWord(name, words); nearest && !name.empty())
    return "no goal is named \"" + name + "\"; did you mean \"" + *nearest + "\"?";
  return "efl=V, bfd=V, ffd=V, focal=V, fno=N, image_distance=V, magnification=M, sa=V, coma=V, astig=V, "
         "petzval=V, distortion=V, axial_colour=V or lateral_colour=V (each also as NAME@W=V for wavelength W) "
         "or achromat is expected";
}

} // namespace

std::optional<SolveGoal> ParseSolveGoal(std::string_view text, std::string& why) {
  return ParseSolveGoalIn(text, "", why);
}

std::optional<SolveGoal> ParseSolveGoalIn(std::string_view text, std::string_view bareUnit, std::string& why) {
  const std::string quoted = "\"" + std::string(text) + "\": ";
  const std::size_t equals = text.find('=');
  const std::string_view left = text.substr(0, equals);
  const std::size_t at = left.find('@');
  const std::string name = Lower(left.substr(0, at));

  const GoalName* found = std::find_if(std::begin(kGoalNames), std::end(kGoalNames),
                                       [&](const GoalName& n) { return name == n.word; });
  if (found == std::end(kGoalNames)) {
    why = quoted + UnknownGoal(name);
    return std::nullopt;
  }
  SolveGoal goal;
  goal.kind = found->kind;
  goal.typed = std::string(text);
  if (goal.kind == GoalKind::Achromat) {
    if (at != std::string_view::npos || equals != std::string_view::npos) {
      why = quoted + "achromat takes no wavelength and no value: it makes the back focal distances at the "
                     "shortest and the longest wavelength equal";
      return std::nullopt;
    }
    return goal;
  }
  if (at != std::string_view::npos) {
    const std::optional<long> w = WholeNumber(left.substr(at + 1));
    if (!w) {
      why = quoted + "a wavelength number from 1 up is expected after @";
      return std::nullopt;
    }
    goal.wavelengthNumber = *w;
    goal.wavelengthGiven = true;
  }
  const char* unit = PlainGoal(goal.kind) ? "as a number" : "in metres";
  if (equals == std::string_view::npos) {
    why = quoted + "the goal needs its value " + unit + ", as in " + name + (PlainGoal(goal.kind) ? "=4" : "=.05");
    return std::nullopt;
  }
  const std::string_view value = text.substr(equals + 1);
  // The input rule reads an empty field as 0; a goal without its value is
  // more likely a slip than a target of 0, so it is refused.
  if (value.find_first_not_of(" \t") == std::string_view::npos) {
    why = quoted + "the goal needs its value " + unit + " after =";
    return std::nullopt;
  }
  std::string reason;
  const std::optional<Double> target = PlainGoal(goal.kind) ? PlainValue(value, goal.kind, reason)
                                                            : LengthIn(value, bareUnit, reason);
  if (!target) {
    why = quoted + "the value after = " + reason;
    return std::nullopt;
  }
  goal.target = *target;
  return goal;
}

std::optional<long> ParseWavelengthNumber(std::string_view text, std::string& why) {
  const std::optional<long> w = WholeNumber(text);
  if (!w) why = "\"" + std::string(text) + "\": a wavelength number from 1 up is expected";
  return w;
}

std::optional<MinimisedGoal> ParseMinimisedGoalIn(std::string_view text, std::string_view bareUnit,
                                                  std::string& why) {
  MinimisedGoal m;
  std::string_view goal = text;
  const std::size_t star = text.rfind('*');
  if (star != std::string_view::npos) {
    goal = text.substr(0, star);
    const ParsedAnswer answer = ParseStrictNumber(text.substr(star + 1), ValueKind::Double);
    const bool number = answer.accepted;
    if (number) m.weight = std::get<Double>(answer.values[0]);
    if (!number || !(m.weight > 0)) {
      why = "\"" + std::string(text) + "\": the weight after * must be a number more than 0, as sa*2";
      return std::nullopt;
    }
  }
  // A bare quantity is minimised from 0: sa is sa=0.
  const bool bare = goal.find('=') == std::string_view::npos && Lower(goal) != "achromat";
  const std::string written = std::string(goal) + (bare ? "=0" : "");
  std::optional<SolveGoal> g = ParseSolveGoalIn(written, bareUnit, why);
  if (!g) return std::nullopt;
  if (g->kind == GoalKind::Focal) {
    why = "\"" + std::string(text) + "\": the focal distance of the input ray is a target only";
    return std::nullopt;
  }
  g->typed = std::string(goal);
  m.goal = *g;
  return m;
}

std::optional<MinimisedGoal> ParseMinimisedGoal(std::string_view text, std::string& why) {
  return ParseMinimisedGoalIn(text, "", why);
}

void SetReferenceWavelength(std::vector<SolveGoal>& goals, long wavelengthNumber) {
  for (SolveGoal& g : goals)
    if (g.kind != GoalKind::Achromat && !g.wavelengthGiven) g.wavelengthNumber = wavelengthNumber;
}

std::string MissingParameter(const Design& d, const SolveParameter& p) {
  const std::string name = ParameterName(p);
  const Extended last = p.surface ? d.SurfaceCount : d.DistanceCount;
  if (p.slot <= last) return "";
  const std::string elements = WriteForm(d.ElementCount);
  if (p.surface) return "the design has no " + name + ": it has " + WriteForm(d.SurfaceCount) + " surfaces";
  if (IsSpacing(p.slot) && ElementOfDistance(p.slot) <= Extended(d.ElementCount))
    return "the design has no " + name + ": element " + std::to_string(ElementOfDistance(p.slot)) + " is the last";
  return "the design has no " + name + ": it has " + elements + (d.ElementCount == 1 ? " element" : " elements");
}

std::string MissingGoal(const Design& d, const SolveGoal& g) {
  if (g.kind == GoalKind::Achromat) {
    if (d.WavelengthCount >= 2) return "";
    return "achromat compares the first and the last wavelength, and the design has one wavelength";
  }
  if (IsColourGoal(g.kind) && d.WavelengthCount < 2)
    return QuantityWords(g) + " is a colour sum, from the indices at two wavelengths, and the design has one "
                              "wavelength";
  if (g.wavelengthNumber <= Extended(d.WavelengthCount)) return "";
  return QuantityWords(g) + " asks for wavelength " + std::to_string(g.wavelengthNumber) + ", and the design has " +
         WriteForm(d.WavelengthCount) + (d.WavelengthCount == 1 ? " wavelength" : " wavelengths");
}

bool SameQuantity(const SolveGoal& a, const SolveGoal& b) {
  return a.kind == b.kind && (a.kind == GoalKind::Achromat || a.wavelengthNumber == b.wavelengthNumber);
}

std::string QuantityWords(const SolveGoal& g) {
  std::string words = WordOf(g.kind);
  if (g.kind != GoalKind::Achromat && g.wavelengthNumber != 1) words += "@" + std::to_string(g.wavelengthNumber);
  return words;
}

std::string GoalWords(const SolveGoal& g) {
  if (g.kind == GoalKind::Achromat) return QuantityWords(g);
  return QuantityWords(g) + "=" + PersonForm(g.target);
}

} // namespace vitraro
