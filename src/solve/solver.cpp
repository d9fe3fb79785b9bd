#include "solve/solver.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "model/run_time_error.h"

namespace vitraro {

namespace {

using Vector = std::vector<Extended>;
using Matrix = std::vector<Vector>; // by rows

Extended SumOfSquares(const Vector& r) {
  Extended sum = 0;
  for (Extended v : r) sum += v * v;
  return sum;
}

bool AllMet(const Vector& r, Extended tolerance) {
  for (Extended v : r)
    if (!(std::fabs(v) <= tolerance)) return false;
  return true;
}

// Solves a y = b for a square a by Gaussian elimination with partial
// pivoting. The columns of a are scaled to a largest entry of 1 by the
// caller, so a pivot below kSingular means that the columns depend on each
// other to within the precision of the derivatives.
constexpr Extended kSingular = 1e-13L;

bool SolveLinear(Matrix a, Vector b, Vector& y) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
    if (!(std::fabs(a[pivot][k]) > kSingular)) return false;
    std::swap(a[k], a[pivot]);
    std::swap(b[k], b[pivot]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const Extended factor = a[i][k] / a[k][k];
      for (std::size_t j = k; j < n; ++j) a[i][j] -= factor * a[k][j];
      b[i] -= factor * b[k];
    }
  }
  y.assign(n, 0);
  for (std::size_t k = n; k-- > 0;) {
    Extended sum = b[k];
    for (std::size_t j = k + 1; j < n; ++j) sum -= a[k][j] * y[j];
    y[k] = sum / a[k][k];
    if (!std::isfinite(y[k])) return false;
  }
  return true;
}

std::string Number(Extended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3Lg", x);
  return text;
}

Extended LowerOf(const SolverSettings& s, std::size_t k) {
  return k < s.lower.size() ? s.lower[k] : -std::numeric_limits<Extended>::infinity();
}
Extended UpperOf(const SolverSettings& s, std::size_t k) {
  return k < s.upper.size() ? s.upper[k] : std::numeric_limits<Extended>::infinity();
}

// The value rounded to a DOUBLE inside [lower, upper]: an end rounded to
// DOUBLE may lie just outside the box, so the DOUBLE is moved in by one
// step of its precision where it must.
Double InBox(Extended value, Extended lower, Extended upper) {
  value = std::fmin(std::fmax(value, lower), upper);
  Double x = static_cast<Double>(value);
  if (x < lower) x = std::nextafter(x, std::numeric_limits<Double>::infinity());
  if (x > upper) x = std::nextafter(x, -std::numeric_limits<Double>::infinity());
  return x;
}

class Solver {
public:
  Solver(const ResidualFunction& f, const SolverSettings& settings,
         const std::function<void(const SolverProgress&)>& progress)
      : f_(f), settings_(settings), progress_(progress) {}

  SolverOutcome Run(std::vector<Double> start) {
    SolverOutcome out;
    out.x = IntoBox(std::move(start), settings_);
    out.residuals = f_(out.x); // a start that cannot be evaluated is the caller's to report
    const std::size_t n = out.x.size();
    out.method = out.residuals.size() > n ? SolverMethod::LeastSquares : SolverMethod::Newton;
    Report(out, "start");

    while (true) {
      if (AllMet(out.residuals, settings_.tolerance)) {
        out.met = true;
        return out;
      }
      if (out.iterations >= settings_.maxIterations) {
        out.why = std::to_string(out.iterations) + " steps did not meet the goals";
        return out;
      }
      Matrix j; // columns scaled to a largest entry of 1
      Vector scale;
      if (!Differences(out, j, scale)) return out;

      bool accepted = false;
      if (out.method == SolverMethod::Newton) accepted = NewtonStep(out, j, scale);
      if (!accepted) accepted = LevenbergMarquardtStep(out, j, scale);
      if (accepted && out.method == SolverMethod::LeastSquares && stationary_ &&
          !AllMet(out.residuals, settings_.tolerance)) {
        out.leastSquares = true;
        return out;
      }
      if (!accepted) {
        if (out.method == SolverMethod::LeastSquares && lastFailure_.empty()) {
          out.leastSquares = true;
        } else {
          out.why = "no step brings the goals nearer";
          if (!lastFailure_.empty()) out.why += " (the smallest step tried: " + lastFailure_ + ")";
        }
        return out;
      }
    }
  }

private:
  void Report(const SolverOutcome& out, const std::string& step) {
    if (progress_) progress_(SolverProgress{out.iterations, out.x, out.residuals, step});
  }

  std::string NameOf(std::size_t k) const {
    return k < settings_.names.size() ? settings_.names[k] : "parameter " + std::to_string(k + 1);
  }

  // The derivative of every residual by every parameter, by central
  // differences; a side that cannot be evaluated leaves the one-sided
  // difference of the other.
  bool Differences(SolverOutcome& out, Matrix& j, Vector& scale) {
    const std::size_t m = out.residuals.size(), n = out.x.size();
    j.assign(m, Vector(n, 0));
    scale.assign(n, 1);
    for (std::size_t k = 0; k < n; ++k) {
      const Double x = out.x[k];
      const Extended size = std::fmax(std::fabs(x), k < settings_.sizes.size() ? settings_.sizes[k] : 0);
      const Extended h = size > 0 ? kDifferenceStep * size : kDifferenceStep;
      // Both sides inside the box, where it leaves room for them.
      std::vector<Double> plus = out.x, minus = out.x;
      plus[k] = InBox(x + h, LowerOf(settings_, k), UpperOf(settings_, k));
      minus[k] = InBox(x - h, LowerOf(settings_, k), UpperOf(settings_, k));
      if (plus[k] == x && minus[k] == x) continue; // a range of one value: the parameter stays
      Vector up, down;
      std::string why;
      const bool hasUp = plus[k] != x && Evaluate(plus, up, why), hasDown = minus[k] != x && Evaluate(minus, down, why);
      Extended span;
      if (hasUp && hasDown) {
        span = Extended(plus[k]) - minus[k];
      } else if (hasUp) {
        down = out.residuals, span = Extended(plus[k]) - x;
      } else if (hasDown) {
        up = out.residuals, span = Extended(x) - minus[k];
      } else {
        out.why = "the derivatives by " + NameOf(k) + " cannot be formed: " + why;
        return false;
      }
      Extended largest = 0;
      for (std::size_t i = 0; i < m; ++i) {
        j[i][k] = (up[i] - down[i]) / span;
        largest = std::fmax(largest, std::fabs(j[i][k]));
      }
      if (largest > 0 && std::isfinite(largest)) {
        scale[k] = largest;
        for (std::size_t i = 0; i < m; ++i) j[i][k] /= largest;
      }
    }
    return true;
  }

  bool Evaluate(const std::vector<Double>& x, Vector& r, std::string& why) {
    try {
      r = f_(x);
      for (Extended v : r)
        if (!std::isfinite(v)) {
          why = MessageOf(ErrorKind::Overflow);
          return false;
        }
      return true;
    } catch (const UserError& failure) {
      if (failure.Kind() != UserErrorKind::Evaluation) throw;
      why = failure.what();
    } catch (const RunTimeError& error) {
      why = error.Message();
    }
    return false;
  }

  // The point x + lambda * (step / scale) projected onto the box, accepted
  // when it lowers the sum of squares of the residuals. A parameter at an
  // end that the step would take out of the box stays at that end while the
  // others move.
  bool Try(SolverOutcome& out, const Vector& step, const Vector& scale, Extended lambda, const std::string& how) {
    std::vector<Double> x = out.x;
    bool moved = false;
    for (std::size_t k = 0; k < x.size(); ++k) {
      const Extended value = out.x[k] + lambda * step[k] / scale[k];
      if (!std::isfinite(value) || std::fabs(value) > 1e300L) {
        lastFailure_ = MessageOf(ErrorKind::Overflow);
        return false;
      }
      x[k] = InBox(value, LowerOf(settings_, k), UpperOf(settings_, k));
      moved = moved || x[k] != out.x[k];
    }
    if (!moved) {
      lastFailure_.clear();
      return false;
    }
    Vector r;
    std::string why;
    if (!Evaluate(x, r, why)) {
      lastFailure_ = why;
      return false;
    }
    lastFailure_.clear();
    // Newton's method: a gain lost in the rounding of the evaluation is no
    // gain. Least squares: the sum of squares is flat at its least, so any
    // gain counts, and the solver stops once the steps no longer move the
    // parameters.
    const Extended before = SumOfSquares(out.residuals);
    const Extended margin = out.method == SolverMethod::Newton ? 1e-12L : 0;
    if (!(SumOfSquares(r) < before * (1 - margin))) return false;
    stationary_ = true;
    for (std::size_t k = 0; k < x.size(); ++k) {
      const Extended size = std::fmax(std::fabs(Extended(out.x[k])),
                                      k < settings_.sizes.size() ? settings_.sizes[k] : 0);
      if (std::fabs(Extended(x[k]) - out.x[k]) > settings_.tolerance * size) stationary_ = false;
    }
    out.x = std::move(x);
    out.residuals = std::move(r);
    ++out.iterations;
    Report(out, how);
    return true;
  }

  // The Newton step solves J step = -r, halved until the residuals shrink.
  bool NewtonStep(SolverOutcome& out, const Matrix& j, const Vector& scale) {
    Vector minus(out.residuals.size());
    for (std::size_t i = 0; i < minus.size(); ++i) minus[i] = -out.residuals[i];
    Vector step;
    if (!SolveLinear(j, minus, step)) return false;
    Extended lambda = 1;
    for (int halving = 0; halving <= 30; ++halving, lambda /= 2) {
      const std::string how = halving == 0 ? "newton" : "newton x1/" + std::to_string(1L << halving);
      if (Try(out, step, scale, lambda, how)) return true;
    }
    return false;
  }

  // The Levenberg-Marquardt step solves (J'J + mu D) step = -J'r, D the
  // diagonal of J'J (at least 1, the columns being scaled), mu raised
  // tenfold until the residuals shrink and lowered after a success.
  bool LevenbergMarquardtStep(SolverOutcome& out, const Matrix& j, const Vector& scale) {
    const std::size_t m = j.size(), n = scale.size();
    Matrix normal(n, Vector(n, 0));
    Vector gradient(n, 0);
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = 0; b < n; ++b)
        for (std::size_t i = 0; i < m; ++i) normal[a][b] += j[i][a] * j[i][b];
      for (std::size_t i = 0; i < m; ++i) gradient[a] -= j[i][a] * out.residuals[i];
    }
    for (; mu_ <= 1e12L; mu_ *= 10) {
      Matrix damped = normal;
      for (std::size_t a = 0; a < n; ++a) damped[a][a] += mu_ * std::fmax(normal[a][a], 1);
      Vector step;
      if (!SolveLinear(damped, gradient, step)) continue;
      if (Try(out, step, scale, 1, "levenberg-marquardt mu=" + Number(mu_))) {
        mu_ = std::fmax(mu_ / 10, 1e-9L);
        return true;
      }
    }
    mu_ = 1e-3L;
    return false;
  }

  const ResidualFunction& f_;
  const SolverSettings& settings_;
  const std::function<void(const SolverProgress&)>& progress_;
  Extended mu_ = 1e-3L;
  std::string lastFailure_;
  bool stationary_ = false; // the last accepted step moved no parameter by more than the tolerance
};

} // namespace

std::vector<Double> IntoBox(std::vector<Double> x, const SolverSettings& settings) {
  for (std::size_t k = 0; k < x.size(); ++k) {
    const Extended lower = LowerOf(settings, k), upper = UpperOf(settings, k);
    if (x[k] < lower || x[k] > upper) x[k] = InBox(x[k], lower, upper);
  }
  return x;
}

SolverOutcome SolveResiduals(const ResidualFunction& f, std::vector<Double> start, const SolverSettings& settings,
                             const std::function<void(const SolverProgress&)>& progress) {
  return Solver(f, settings, progress).Run(std::move(start));
}

} // namespace vitraro
