// The parameters (with their ranges), goals, goals minimised, ties and
// colour wavelengths of a solve, and the number of its reference
// wavelength, as typed on the
// command line: any text is read or refused with a reason, never more, and
// what is read names a slot, a range, a goal or a tie that reads back from
// its own words.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/slot_names.h"
#include "solve/solve_terms.h"
#include "text/answer.h"
#include "text/number_text.h"

using namespace vitraro;

namespace {

// Two elements at two wavelengths, for asking whether a parameter or goal
// is in a design.
const Design& TwoElements() {
  static const Design d = [] {
    Design d;
    SizeNewDesign(d, 2, 2);
    return d;
  }();
  return d;
}

// A tie: two parameters of one kind, never the same one, a distance never
// negated, and its words read back to the same tie.
int CheckTie(std::string_view text) {
  std::string why;
  const auto tie = ParseSolveTie(text, why);
  if (!tie) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (tie->parameter == tie->master || tie->parameter.surface != tie->master.surface) std::abort();
  if (tie->negated && !tie->parameter.surface) std::abort();
  if (tie->parameter.slot < 1 || tie->master.slot < 1) std::abort();
  std::string again;
  const auto back = ParseSolveTie(TieWords(*tie), again);
  if (!back || *back != *tie) std::abort();
  return 0;
}

// Two different wavelength numbers from 1 up.
int CheckColours(std::string_view text) {
  std::string why;
  const auto pair = ParseColourPair(text, why);
  if (!pair) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (pair->first < 1 || pair->second < 1 || pair->first == pair->second) std::abort();
  return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 1024));
  std::string why;
  // The first byte chooses: a parameter, a goal, a tie, a colour pair or a
  // wavelength number.
  const int choice = data[0] % 6;
  if (choice == 2) return CheckTie(text);
  if (choice == 3) return CheckColours(text);
  // Choice 5 reads a bare length in mm, as a command on a lens in mm does.
  const std::string_view bare = choice == 5 ? "mm" : "";
  if (choice == 0 || choice == 5) {
    const auto vary = ParseSolveVaryIn(text, bare, why);
    if (!vary) {
      if (why.empty()) std::abort();
      return 0;
    }
    const auto p = std::optional<SolveParameter>(vary->parameter);
    if (p->slot < 1) std::abort();
    if (const std::optional<SolveRange>& r = vary->range) {
      // Finite ends in order, inside the range, a surface's on one side of
      // 0; the range's words read back to the same range: as typed (each
      // bare end with its unit) the same ends, in write form the ends as
      // the write form gives them.
      if (r->low) fuzz::MustBeFinite(*r->low);
      if (r->high) fuzz::MustBeFinite(*r->high);
      if (r->low && r->high && *r->low > *r->high) std::abort();
      if ((r->low && !InRange(*r, *r->low)) || (r->high && !InRange(*r, *r->high))) std::abort();
      if (p->surface && (r->low || r->high)) {
        const bool below = !r->low || *r->low < 0, above = !r->high || *r->high > 0;
        if (below && above) std::abort();
      }
      std::string again;
      const std::string name(text.substr(0, text.find('=')));
      const auto back = ParseSolveVary(name + "=" + RangeWords(*r), again);
      if (!back || !back->range || back->parameter != *p) std::abort();
      auto written = [](const std::optional<Double>& end) {
        return end ? std::optional<Double>(std::get<Double>(LeadingNumber(WriteForm(*end), ValueKind::Double)))
                   : std::nullopt;
      };
      if (!r->typed.empty() && *back->range != *r) std::abort();
      if (r->typed.empty() && (back->range->low != written(r->low) || back->range->high != written(r->high)))
        std::abort();
    }
    const bool inDesign = p->slot <= (p->surface ? 4 : 3);
    if (MissingParameter(TwoElements(), *p).empty() != inDesign) std::abort();
    if (ParameterName(*p).empty()) std::abort();
    return 0;
  }
  if (choice == 4) {
    // The number of --wavelength: a whole number from 1 up, or a reason.
    const std::optional<long> w = ParseWavelengthNumber(text, why);
    if (w ? *w < 1 : why.empty()) std::abort();
    return 0;
  }
  // A goal minimised where the first byte's eighth bit is set: a goal as
  // --target reads it, or a bare quantity, never focal, with a finite
  // weight above 0.
  if (data[0] & 0x80) {
    const auto m = ParseMinimisedGoalIn(text, (data[0] & 0x40) ? "mm" : "", why);
    if (!m) {
      if (why.empty()) std::abort();
      return 0;
    }
    fuzz::MustBeFinite(m->weight);
    fuzz::MustBeFinite(m->goal.target);
    if (!(m->weight > 0) || m->goal.kind == GoalKind::Focal || m->goal.wavelengthNumber < 1) std::abort();
    if (text.find('*') == std::string_view::npos && m->weight != 1) std::abort();
    return 0;
  }
  // A goal's bare length in mm where the first byte's seventh bit is set.
  const auto g = ParseSolveGoalIn(text, (data[0] & 0x40) ? "mm" : "", why);
  if (!g) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (g->typed != text || g->wavelengthGiven != (text.substr(0, text.find('=')).find('@') != std::string::npos))
    std::abort();
  fuzz::MustBeFinite(g->target);
  if (g->wavelengthNumber < 1) std::abort();
  const bool inDesign = g->kind == GoalKind::Achromat || g->wavelengthNumber <= 2;
  if (IsColourGoal(g->kind) && !IsSeidelGoal(g->kind)) std::abort();
  if (MissingGoal(TwoElements(), *g).empty() != inDesign) std::abort();
  // The goal's own words read back to the same goal, its target as the
  // write form gives it.
  std::string again;
  const auto back = ParseSolveGoal(GoalWords(*g), again);
  if (!back || back->kind != g->kind || back->wavelengthNumber != g->wavelengthNumber) std::abort();
  if (back->target != std::get<Double>(LeadingNumber(WriteForm(g->target), ValueKind::Double))) std::abort();
  return 0;
}
