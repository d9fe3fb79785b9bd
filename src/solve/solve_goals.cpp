#include "solve/solve_goals.h"

#include <cmath>
#include <limits>
#include <map>

#include "analysis/analysis.h"
#include "model/counting.h"
#include "model/flat.h"
#include "model/input_ray.h"
#include "model/run_time_error.h"
#include "model/slot_names.h"
#include "optics/evaluation.h"
#include "solve/solver.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

std::string WavelengthWords(long w) { return "wavelength " + std::to_string(w); }

// The wavelengths the goals look at, each once, and whether a focal goal
// there needs the whole evaluation with the input ray; achromat looks at the
// two wavelengths of the colour pair.
std::map<long, bool> WavelengthsAsked(const std::vector<SolveGoal>& goals, std::pair<long, long> colours) {
  std::map<long, bool> traced;
  for (const SolveGoal& g : goals) {
    if (g.kind == GoalKind::Achromat) {
      traced.try_emplace(colours.first, false);
      traced.try_emplace(colours.second, false);
    } else {
      traced[g.wavelengthNumber] = traced[g.wavelengthNumber] || g.kind == GoalKind::Focal;
    }
  }
  return traced;
}

// The values in force evaluated at each wavelength asked: the first-order
// data from the system matrix, and the determinant and the traced input ray
// where it is traced.
std::map<long, AtWavelength> EvaluateWavelengths(const Design& d, Workspace& work, const Ray& input,
                                                 const std::map<long, bool>& asked) {
  std::map<long, AtWavelength> at;
  for (const auto& [w, trace] : asked) {
    AtWavelength& a = at[w];
    try {
      a = EvaluateAtWavelength(d, work, Single(w), input, {.determinant = trace, .trace = trace});
    } catch (const RunTimeError& error) {
      throw UserError(UserErrorKind::Evaluation, error.Message() + " at " + WavelengthWords(w));
    }
  }
  return at;
}

// The first-order data at wavelength w of a goal that needs a focal length.
const FirstOrder& FocalData(const std::map<long, AtWavelength>& at, long w, const char* what) {
  const FirstOrder& f = at.at(w).firstOrder;
  if (f.Afocal())
    throw UserError(UserErrorKind::Evaluation,
                    std::string("the system is afocal at ") + WavelengthWords(w) + ": no " + what);
  return f;
}

// The goal's value from the evaluations, its residual and its residual
// relative to the goal's scale.
GoalValue GoalValueOf(const SolveGoal& g, const std::map<long, AtWavelength>& at, std::pair<long, long> colours) {
  GoalValue v;
  Extended scale = std::fabs(Extended(g.target));
  switch (g.kind) {
  case GoalKind::Efl:
    v.value = *FocalData(at, g.wavelengthNumber, "efl").efl;
    break;
  case GoalKind::Bfd:
    v.value = *FocalData(at, g.wavelengthNumber, "bfd").bfd;
    break;
  case GoalKind::Ffd:
    v.value = *FocalData(at, g.wavelengthNumber, "ffd").ffd;
    break;
  case GoalKind::Focal: {
    const AtWavelength& e = at.at(g.wavelengthNumber);
    try {
      v.value = StoreDouble(Divide(e.output.height, e.output.angle));
    } catch (const RunTimeError& error) {
      throw UserError(UserErrorKind::Evaluation, error.Message() + " at " + WavelengthWords(g.wavelengthNumber));
    }
    v.focalDistance = e.focalDistance;
    break;
  }
  case GoalKind::Achromat: {
    v.value = *FocalData(at, colours.first, "bfd").bfd;
    v.other = *FocalData(at, colours.second, "bfd").bfd;
    scale = std::fmax(std::fabs(Extended(v.value)), std::fabs(Extended(v.other)));
    break;
  }
  default: // the third-order sums, valued by SeidelValues
    break;
  }
  if (g.kind == GoalKind::Achromat) {
    v.residual = Extended(v.value) - v.other;
  } else {
    v.residual = Extended(v.value) - g.target;
    if (scale == 0) {
      const FirstOrder& f = at.at(g.wavelengthNumber).firstOrder;
      scale = f.Afocal() ? 1 : std::fabs(Extended(*f.efl));
    }
  }
  v.relative = scale > 0 ? v.residual / scale : v.residual;
  return v;
}

// An aperture goal's value from the traces of its wavelength, or why it has
// none.
GoalValue ApertureValueOf(const SolveGoal& g, const ParaxialRays& p) {
  const std::string where = " at " + WavelengthWords(g.wavelengthNumber);
  std::optional<Double> value;
  Extended scale = std::fabs(Extended(g.target));
  if (g.kind == GoalKind::FNumber) {
    value = p.fNumber;
    if (!value) throw UserError(UserErrorKind::Evaluation, "the system has no f-number" + where + " (afocal)");
  } else if (g.kind == GoalKind::ImageDistance) {
    value = p.imageDistance;
    if (!value) throw UserError(UserErrorKind::Evaluation, "the image lies at infinity" + where);
    if (scale == 0) scale = p.firstOrder.Afocal() ? 1 : std::fabs(Extended(*p.firstOrder.efl));
  } else {
    value = p.magnification;
    if (!value) throw UserError(UserErrorKind::Evaluation, "the image lies at infinity" + where + ": no magnification");
    if (scale == 0) scale = 1;
  }
  GoalValue v;
  v.value = *value;
  v.residual = Extended(v.value) - g.target;
  v.relative = v.residual / scale;
  return v;
}

// The total the goal asks for.
Double SumOf(const SeidelSums& t, GoalKind kind) {
  switch (kind) {
  case GoalKind::Spherical:
    return t.sphericalI;
  case GoalKind::Coma:
    return t.comaII;
  case GoalKind::Astigmatism:
    return t.astigmatismIII;
  case GoalKind::Petzval:
    return t.petzvalIV;
  case GoalKind::Distortion:
    return t.distortionV;
  case GoalKind::AxialColour:
    return t.axialColour;
  default:
    return t.lateralColour;
  }
}

} // namespace

std::pair<long, long> ColourWavelengths(const Design& d, const std::optional<std::pair<long, long>>& given) {
  if (given) return *given;
  const std::optional<std::pair<Single, Single>> pair = DefaultColourPair(d);
  if (!pair) return {1, 1};
  return {SubscriptOf(pair->first), SubscriptOf(pair->second)};
}

GoalEvaluator::GoalEvaluator(const Design& d, std::vector<SolveParameter> parameters, std::vector<SolveGoal> goals,
                             std::optional<std::pair<Single, Single>> ray, std::vector<SolveRange> ranges,
                             GoalSetting setting)
    : design_(d), work_(d), ray_(ray ? EnteredRay(d, ray->first, ray->second) : InputRayOf(d)),
      parameters_(std::move(parameters)), goals_(std::move(goals)), ranges_(std::move(ranges)),
      setting_(std::move(setting)) {
  start_ = Start();
  // What each trial asks of the analysis at a wavelength of the third-order
  // or aperture goals: the traces there, with the sums where a goal needs
  // them.
  traced_.aperture = setting_.aperture;
  traced_.colourSetting =
      ColourSettingOf(design_, std::pair{Single(setting_.colours.first), Single(setting_.colours.second)});
  traced_.parts = {.firstOrder = false, .primaryPupils = true};
  traced_.apertureSetAt = Single(setting_.primary);
  traced_.trial = true;
  for (const SolveGoal& g : goals_)
    if (IsSeidelGoal(g.kind)) sumsAt_.insert(g.wavelengthNumber);
}

Double GoalEvaluator::ValueOf(const SolveParameter& p, const std::vector<Double>& x) const {
  for (std::size_t k = 0; k < parameters_.size(); ++k)
    if (parameters_[k] == p) return x[k];
  for (const SolveTie& t : setting_.ties)
    if (t.parameter == p) {
      const Double master = ValueOf(t.master, x);
      return t.negated ? -master : master;
    }
  return p.surface ? design_.CurvatureSamples(p.slot, 0) : design_.DistanceSamples(p.slot, 0);
}

void GoalEvaluator::SeidelValues(std::vector<GoalValue>& values) {
  std::map<long, PrimaryAnalysis> traced;
  for (std::size_t k = 0; k < goals_.size(); ++k) {
    const SolveGoal& g = goals_[k];
    if (!IsSeidelGoal(g.kind) && !IsApertureGoal(g.kind)) continue;
    auto found = traced.find(g.wavelengthNumber);
    if (found == traced.end()) {
      if (!setting_.aperture) throw UserError(UserErrorKind::Evaluation, QuantityWords(g) + " needs an aperture");
      traced_.primary = Single(g.wavelengthNumber);
      traced_.parts.thirdOrder = sumsAt_.contains(g.wavelengthNumber);
      found = traced.emplace(g.wavelengthNumber, std::move(*AnalyseInForce(design_, work_, traced_).primary)).first;
    }
    if (IsApertureGoal(g.kind)) {
      values[k] = ApertureValueOf(g, found->second.rays);
      continue;
    }
    const SeidelAnalysis& a = found->second.thirdOrder->sums;
    GoalValue& v = values[k];
    v.value = SumOf(a.total, g.kind);
    v.residual = Extended(v.value) - g.target;
    // A sum of 0 is one whose surface contributions cancel: its residual is
    // taken relative to the size of what cancels, the sum of their
    // magnitudes, whatever the aperture and field make of that size.
    Extended scale = std::fabs(Extended(g.target));
    if (scale == 0)
      for (const SeidelSums& surface : a.surfaces) scale += std::fabs(Extended(SumOf(surface, g.kind)));
    v.relative = scale > 0 ? v.residual / scale : v.residual;
  }
}

std::vector<Double> GoalEvaluator::StartUnknowns() {
  startUnknowns_ = Unknowns(start_);
  return startUnknowns_;
}

std::vector<Double> GoalEvaluator::Start() const {
  std::vector<Double> x;
  for (const SolveParameter& p : parameters_)
    x.push_back(p.surface ? design_.CurvatureSamples(p.slot, 0) : design_.DistanceSamples(p.slot, 0));
  return x;
}

Design GoalEvaluator::WithValues(const std::vector<Double>& x) const {
  Design d = design_;
  for (std::size_t k = 0; k < parameters_.size(); ++k) {
    const SolveParameter& p = parameters_[k];
    (p.surface ? d.CurvatureSamples(p.slot, 0) : d.DistanceSamples(p.slot, 0)) = x[k];
  }
  for (const SolveTie& t : setting_.ties)
    (t.parameter.surface ? d.CurvatureSamples(t.parameter.slot, 0)
                         : d.DistanceSamples(t.parameter.slot, 0)) = ValueOf(t.parameter, x);
  return d;
}

std::vector<GoalValue> GoalEvaluator::Evaluate(const std::vector<Double>& x) {
  for (std::size_t k = 0; k < parameters_.size(); ++k)
    if (parameters_[k].surface && x[k] == 0)
      throw UserError(UserErrorKind::Evaluation, ParameterName(parameters_[k]) + " would be 0, a division by zero");

  // The first-order goals with a distance of 0 as contact; the focal goals
  // as the run forms its focal distance, a distance of 0 as
  // kSmallestDistance.
  const std::pair<long, long> colours = setting_.colours;
  std::vector<SolveGoal> firstOrderGoals, focalGoals;
  for (const SolveGoal& g : goals_) (g.kind == GoalKind::Focal ? focalGoals : firstOrderGoals).push_back(g);
  std::map<long, AtWavelength> at, asRun;
  std::vector<GoalValue> values(goals_.size());
  if (!firstOrderGoals.empty()) {
    TakeValues(x, ZeroDistance::Contact);
    at = EvaluateWavelengths(design_, work_, ray_, WavelengthsAsked(firstOrderGoals, colours));
    SeidelValues(values);
  }
  if (!focalGoals.empty()) {
    TakeValues(x, ZeroDistance::AsTheRun);
    asRun = EvaluateWavelengths(design_, work_, ray_, WavelengthsAsked(focalGoals, colours));
  }
  for (std::size_t k = 0; k < goals_.size(); ++k)
    if (!IsSeidelGoal(goals_[k].kind) && !IsApertureGoal(goals_[k].kind))
      values[k] = GoalValueOf(goals_[k], goals_[k].kind == GoalKind::Focal ? asRun : at, colours);
  return values;
}

void GoalEvaluator::TakeValues(const std::vector<Double>& x, ZeroDistance rule) {
  // Sample 0 everywhere, the parameters at x in their place.
  TakeFirstSamples(design_, work_, rule);
  for (std::size_t k = 0; k < parameters_.size(); ++k) {
    const SolveParameter& p = parameters_[k];
    if (p.surface)
      work_.CurrentCurvature(p.slot) = x[k];
    else
      work_.CurrentDistance(p.slot) = FirstDistance(x[k], rule);
  }
  for (const SolveTie& t : setting_.ties) {
    const Double value = ValueOf(t.parameter, x);
    if (t.parameter.surface)
      work_.CurrentCurvature(t.parameter.slot) = value;
    else
      work_.CurrentDistance(t.parameter.slot) = FirstDistance(value, rule);
  }
}

std::vector<Double> GoalEvaluator::Unknowns(const std::vector<Double>& x) const {
  std::vector<Double> u = x;
  for (std::size_t k = 0; k < parameters_.size(); ++k)
    if (parameters_[k].surface && x[k] != 0) u[k] = IsFlat(x[k]) ? 0 : StoreDouble(1 / Extended(x[k]));
  return u;
}

std::vector<Double> GoalEvaluator::Values(const std::vector<Double>& unknowns) const {
  std::vector<Double> x = unknowns;
  for (std::size_t k = 0; k < parameters_.size(); ++k) {
    if (!parameters_[k].surface) continue;
    if (k < startUnknowns_.size() && unknowns[k] == startUnknowns_[k]) {
      x[k] = start_[k];
    } else if (unknowns[k] == 0) {
      // Curvature 0: the surface is flat, held as the flat radius.
      x[k] = kFlatRadius;
    } else {
      const Extended value = 1 / Extended(unknowns[k]);
      if (!(std::fabs(value) <= std::numeric_limits<Double>::max()))
        throw UserError(UserErrorKind::Evaluation,
                        ParameterName(parameters_[k]) + " would be beyond a DOUBLE (Overflow)");
      x[k] = static_cast<Double>(value);
      if (k < ranges_.size()) {
        const SolveRange& r = ranges_[k];
        if (r.low && x[k] < *r.low) x[k] = *r.low;
        if (r.high && x[k] > *r.high) x[k] = *r.high;
      }
    }
  }
  return x;
}

std::vector<Extended> GoalEvaluator::Residuals(const std::vector<Double>& x) {
  std::vector<Extended> r;
  for (const GoalValue& v : Evaluate(x)) r.push_back(v.relative);
  return r;
}

} // namespace vitraro
