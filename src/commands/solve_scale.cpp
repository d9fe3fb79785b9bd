/*
 * Warns when a length looks typed or read in the wrong unit, by comparing it with what the lens
 * itself gives. ScaleWarnings evaluates the design at the solver's start point and compares each
 * remaining goal's target with the value found there; a ratio above kFarFromDesign leads through
 * Warning to BetterUnit, which looks for a unit that closes the gap. UnitlessTableWarning instead
 * analyses the design and holds its focal length or total track against a fixed limit. Both paths
 * phrase their text through UnitSlipWarning, and a design that cannot be evaluated yields no
 * warning.
 */
#include "commands/solve_scale.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "analysis/analysis.h"
#include "commands/listing.h"
#include "model/run_time_error.h"
#include "solve/solve_goals.h"
#include "solve/solver.h"
#include "text/answer.h"
#include "text/length_text.h"

namespace vitraro {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text that is empty or all blanks must leave here, since substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  // For "  mm " first is 2 and the last non-blank is at 3, so two characters are kept.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// How far a target lies from the value, as the ratio of the larger
// magnitude to the smaller.
double Distance(Double target, Double value) {
  // Signs are dropped, so -0.1 and 0.1 are at ratio 1. Neither argument may be 0, which the
  // callers see to before calling.
  const double a = std::fabs(target), b = std::fabs(value);
  return a > b ? a / b : b / a;
}

// The goal written again with the unit that brings the number typed nearest
// the design's value, when that is another unit than the one typed and
// brings it within reach; or "".
std::string BetterUnit(const SolveGoal& g, Double value, const ReportUnit& report) {
  const std::size_t equals = g.typed.find('=');
  if (equals == std::string::npos) return "";
  const std::string_view typed = std::string_view(g.typed).substr(equals + 1);
  // The typed text is cut where the number ends: "efl=100 mm" gives the number "100" and the unit
  // "mm".
  const std::string number(TrimBlanks(typed.substr(0, NumberExtent(typed))));
  const std::string_view unit = TrimBlanks(typed.substr(NumberExtent(typed)));
  std::optional<LengthUnit> best;
  double nearest = 0;
  for (const LengthUnit& u : LengthUnits()) {
    std::string why;
    // The same digits are read again under each unit. A reading that fails or gives 0 is passed
    // over, and its reason in why is dropped.
    const std::optional<Double> length = ReadDoubleLength(number + u.word, why);
    if (!length || *length == 0) continue;
    // The strict comparison keeps the earlier unit on a tie.
    if (!best || Distance(*length, value) < nearest) {
      best = u;
      nearest = Distance(*length, value);
    }
  }
  // A bare number was read in the report's unit, so that is the unit a suggestion must differ
  // from.
  const std::string_view typedUnit = unit.empty() ? std::string_view(report.word) : unit;
  // Comparing powers rather than words keeps another spelling of the same unit from being
  // suggested.
  if (!best || nearest > kFarFromDesign || FindLengthUnit(typedUnit)->power == best->power) return "";
  return g.typed.substr(0, equals) + "=" + number + best->word;
}

const char* QuantityName(GoalKind kind) {
  switch (kind) {
  case GoalKind::Efl:
    return "effective focal length";
  case GoalKind::Bfd:
    return "back focal distance";
  case GoalKind::Ffd:
    return "front focal distance";
  case GoalKind::Focal:
    return "focal distance of the ray";
  default: // achromat and the third-order sums are not warned of
    break;
  }
  return "";
}

std::string Warning(const Design& d, const SolveGoal& g, Double value, const ReportUnit& unit) {
  const std::string nm = WavelengthNanometres(d.Wavelength(static_cast<Single>(g.wavelengthNumber)), 7);
  return UnitSlipWarning(g.typed + " asks for " + ReadableLength(g.target, unit) + ", and the design's " +
                             QuantityName(g.kind) + " at " + nm + " nm is " + ReadableLength(value, unit),
                         BetterUnit(g, value, unit));
}

} // namespace

std::string UnitSlipWarning(const std::string& what, const std::string& better, const std::string& subject) {
  const std::string text = "vitraro: warning: " + what +
                           (better.empty() ? "; is " + subject + " in the unit you meant?"
                                           : "; did you mean " + better + "?");
  return Wrapped(text, kListingColumns, 2) + "\n";
}

std::optional<std::string> UnitlessTableWarning(const std::string& name, const Design& d, long primary, bool csv) {
  AnalysisRequest request;
  request.primary = static_cast<Single>(primary);
  Analysis analysis;
  try {
    analysis = Analyse(d, request);
  } catch (...) {
    return std::nullopt;
  }
  // The primary wavelength counts from 1, so number 1 reads entry 0 and the list must hold at
  // least primary entries.
  if (analysis.wavelengths.size() < static_cast<std::size_t>(primary)) return std::nullopt;
  const WavelengthAnalysis& at = analysis.wavelengths[static_cast<std::size_t>(primary - 1)];
  const ReportUnit metres;
  std::string what;
  // Magnitudes are compared, so a diverging lens counts too. The total track is tried only when
  // the focal length is absent or within the limit.
  if (at.firstOrder.efl && std::fabs(*at.firstOrder.efl) > kLongestUnitlessLens)
    what = "its effective focal length at " + WavelengthNanometres(at.wavelengthMetres, 7) + " nm is " +
           ReadableLength(*at.firstOrder.efl, metres);
  else if (std::fabs(analysis.totalTrack) > kLongestUnitlessLens)
    what = "its total track is " + ReadableLength(analysis.totalTrack, metres);
  else
    return std::nullopt;
  // A CSV states its unit in its headers, a JSON table by its key.
  if (csv)
    return UnitSlipWarning(name + " states no unit in its headers, so its lengths are metres, and " + what,
                           "headers \"radius (mm)\" and \"distance (mm)\"");
  // A better form is passed for CSV and JSON alike, so the default subject never appears in this
  // warning.
  return UnitSlipWarning(name + " states no \"units\", so its lengths are metres, and " + what,
                         "\"units\": \"mm\"");
}

std::vector<std::string> ScaleWarnings(const Design& d, const SolveRequest& r, const ReportUnit& unit) {
  // The goals on the third-order sums are left out: their targets are no
  // lengths a unit slip makes.
  std::vector<SolveGoal> goals;
  for (const SolveGoal& g : r.goals)
    if (!IsSeidelGoal(g.kind) && !IsApertureGoal(g.kind)) goals.push_back(g);
  std::vector<GoalValue> now;
  try {
    // The evaluator gets the filtered list, not r.goals, so that now[k] belongs to goals[k] in the
    // loop below.
    GoalEvaluator evaluator(d, r.parameters, goals, r.ray, r.ranges);
    now = evaluator.Evaluate(evaluator.Start());
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Evaluation) throw;
    return {}; // the solve says why
  } catch (const RunTimeError&) {
    return {};
  }
  std::vector<std::string> warnings;
  for (std::size_t k = 0; k < goals.size(); ++k) {
    const SolveGoal& g = goals[k];
    const Double value = now[k].value;
    // Zeros are skipped because Distance divides by the smaller magnitude, and a goal without
    // typed text has nothing to quote.
    if (g.kind == GoalKind::Achromat || g.target == 0 || value == 0 || g.typed.empty()) continue;
    // With a value of 0.1 m, a target of 100 m is at ratio 1000 and warned of, while 1 m is at 10
    // and passes.
    if (Distance(g.target, value) > kFarFromDesign) warnings.push_back(Warning(d, g, value, unit));
  }
  return warnings;
}

} // namespace vitraro
