#include "solve/solve_goals.h"

#include <cmath>
#include <limits>
#include <map>

#include "model/counting.h"
#include "model/input_ray.h"
#include "model/run_time_error.h"
#include "model/slot_names.h"
#include "optics/first_order.h"
#include "optics/sweep.h"
#include "optics/system.h"
#include "solve/solver.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// What one wavelength gives: the first-order data and, when a focal goal
// asks for it, the traced input ray.
struct AtWavelength {
  FirstOrder first;
  Evaluation traced;
};

std::string WavelengthWords(long w) { return "wavelength " + std::to_string(w); }

// The last wavelength in use, as a whole number.
long LastWavelength(const Design& d) { return IndexOf(d.WavelengthCount); }

} // namespace

GoalEvaluator::GoalEvaluator(const Design& d, std::vector<SolveParameter> parameters, std::vector<SolveGoal> goals,
                             std::optional<std::pair<Single, Single>> ray)
    : design_(d), work_(d), parameters_(std::move(parameters)), goals_(std::move(goals)) {
  if (ray) SetInputRay(work_, ray->first, ray->second);
  start_ = Start();
  startUnknowns_ = Unknowns(start_);
}

std::vector<Double> GoalEvaluator::Start() const {
  std::vector<Double> x;
  for (const SolveParameter& p : parameters_)
    x.push_back(p.surface ? design_.CurvatureSamples(p.slot, 0) : design_.DistanceSamples(p.slot, 0));
  return x;
}

void GoalEvaluator::Give(Design& d, const std::vector<Double>& x) const {
  for (std::size_t k = 0; k < parameters_.size(); ++k) {
    const SolveParameter& p = parameters_[k];
    (p.surface ? d.CurvatureSamples(p.slot, 0) : d.DistanceSamples(p.slot, 0)) = x[k];
  }
}

Design GoalEvaluator::WithValues(const std::vector<Double>& x) const {
  Design d = design_;
  Give(d, x);
  return d;
}

std::vector<GoalValue> GoalEvaluator::Evaluate(const std::vector<Double>& x) {
  for (std::size_t k = 0; k < parameters_.size(); ++k)
    if (parameters_[k].surface && x[k] == 0)
      throw EvaluationFailure(ParameterName(parameters_[k]) + " would be 0, a division by zero");

  // The values a run starts from: sample 0 everywhere, a distance of 0 taken
  // as the run takes it (these changes stay in the working copy).
  Give(work_, x);
  TakeFirstSamples(work_);
  const Single lastMedium = StoreSingle(Extended(work_.MediumCount) - 1);

  // Each wavelength a goal looks at is evaluated once; a focal goal's
  // wavelength by the whole evaluation with the input ray.
  std::map<long, bool> traced;
  for (const SolveGoal& g : goals_) {
    if (g.kind == GoalKind::Achromat) {
      traced.try_emplace(1, false);
      traced.try_emplace(LastWavelength(design_), false);
    } else {
      traced[g.wavelength] = traced[g.wavelength] || g.kind == GoalKind::Focal;
    }
  }
  std::map<long, AtWavelength> at;
  for (const auto& [w, trace] : traced) {
    AtWavelength& a = at[w];
    try {
      TakeIndices(work_, Single(w));
      Matrix2 system;
      if (trace) {
        a.traced = EvaluateSystem(work_);
        system = a.traced.system;
      } else {
        system = FormSystemMatrix(work_);
      }
      a.first = FirstOrderOf(system, work_.CurrentIndex(0), work_.CurrentIndex(lastMedium));
    } catch (const RunTimeError& error) {
      throw EvaluationFailure(error.Message() + " at " + WavelengthWords(w));
    }
  }
  auto wavelength = [&](long w) -> const AtWavelength& { return at.at(w); };
  auto focal = [&](long w, const char* what) -> const FirstOrder& {
    const FirstOrder& f = wavelength(w).first;
    if (f.Afocal())
      throw EvaluationFailure(std::string("the system is afocal at ") + WavelengthWords(w) + ": no " + what);
    return f;
  };

  std::vector<GoalValue> values;
  for (const SolveGoal& g : goals_) {
    GoalValue v;
    Extended scale = std::fabs(Extended(g.target));
    switch (g.kind) {
    case GoalKind::Efl:
      v.value = *focal(g.wavelength, "efl").efl;
      break;
    case GoalKind::Bfd:
      v.value = *focal(g.wavelength, "bfd").bfd;
      break;
    case GoalKind::Ffd:
      v.value = *focal(g.wavelength, "ffd").ffd;
      break;
    case GoalKind::Focal: {
      const Evaluation& e = wavelength(g.wavelength).traced;
      try {
        v.value = StoreDouble(Divide(e.outputHeight, e.outputAngle));
      } catch (const RunTimeError& error) {
        throw EvaluationFailure(error.Message() + " at " + WavelengthWords(g.wavelength));
      }
      v.focalDistance = e.focalDistance;
      break;
    }
    case GoalKind::Achromat: {
      v.value = *focal(1, "bfd").bfd;
      v.other = *focal(LastWavelength(design_), "bfd").bfd;
      scale = std::fmax(std::fabs(Extended(v.value)), std::fabs(Extended(v.other)));
      break;
    }
    }
    if (g.kind == GoalKind::Achromat) {
      v.residual = Extended(v.value) - v.other;
    } else {
      v.residual = Extended(v.value) - g.target;
      if (scale == 0) {
        const FirstOrder& f = wavelength(g.wavelength).first;
        scale = f.Afocal() ? 1 : std::fabs(Extended(*f.efl));
      }
    }
    v.relative = scale > 0 ? v.residual / scale : v.residual;
    values.push_back(v);
  }
  return values;
}

std::vector<Double> GoalEvaluator::Unknowns(const std::vector<Double>& x) const {
  std::vector<Double> u = x;
  for (std::size_t k = 0; k < parameters_.size(); ++k)
    if (parameters_[k].surface && x[k] != 0) u[k] = StoreDouble(1 / Extended(x[k]));
  return u;
}

std::vector<Double> GoalEvaluator::Values(const std::vector<Double>& unknowns) const {
  std::vector<Double> x = unknowns;
  for (std::size_t k = 0; k < parameters_.size(); ++k) {
    if (!parameters_[k].surface) continue;
    if (unknowns[k] == startUnknowns_[k]) {
      x[k] = start_[k];
    } else if (unknowns[k] == 0) {
      throw EvaluationFailure(ParameterName(parameters_[k]) + " would be flat, a value beyond every number");
    } else {
      const Extended value = 1 / Extended(unknowns[k]);
      if (!(std::fabs(value) <= std::numeric_limits<Double>::max()))
        throw EvaluationFailure(ParameterName(parameters_[k]) + " would be beyond a DOUBLE (Overflow)");
      x[k] = static_cast<Double>(value);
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
