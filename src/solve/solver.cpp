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

namespace {

// Solves a y = b for a square a, of any scale: the rows are scaled to a
// largest entry of 1 first, and a pivot below kSingular of its row's size
// is a singular matrix.
bool SolveScaled(Matrix a, Vector b, Vector& y) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    Extended largest = 0;
    for (Extended v : a[i]) largest = std::fmax(largest, std::fabs(v));
    if (!(largest > 0) || !std::isfinite(largest)) return false;
    for (Extended& v : a[i]) v /= largest;
    b[i] /= largest;
  }
  return SolveLinear(std::move(a), std::move(b), y);
}

// The Cholesky factor of a symmetric matrix, or nothing where it is not
// positive definite; least is the least pivot (the diagonal of the factor
// squared).
bool Cholesky(const Matrix& a, Matrix& l, Extended& least) {
  const std::size_t n = a.size();
  l.assign(n, Vector(n, 0));
  least = std::numeric_limits<Extended>::infinity();
  for (std::size_t j = 0; j < n; ++j) {
    Extended d = a[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
    least = std::fmin(least, d);
    if (!(d > 0)) return false;
    l[j][j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      Extended v = a[i][j];
      for (std::size_t k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      l[i][j] = v / l[j][j];
    }
  }
  return true;
}

Vector CholeskySolve(const Matrix& l, Vector b) {
  const std::size_t n = l.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= l[i][k] * b[k];
    b[i] /= l[i][i];
  }
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) b[i] -= l[k][i] * b[k];
    b[i] /= l[i][i];
  }
  return b;
}

Extended Dot(const Vector& a, const Vector& b) {
  Extended sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// An orthonormal basis of the space orthogonal to the rows of a (n
// columns), by Gram-Schmidt twice over: first the rows, then the unit
// vectors; rank is the number of independent rows.
Matrix NullSpace(const Matrix& a, std::size_t n, std::size_t& rank) {
  Matrix basis;
  auto take = [&](Vector v) {
    const Extended before = std::sqrt(Dot(v, v));
    for (int twice = 0; twice < 2; ++twice)
      for (const Vector& q : basis) {
        const Extended along = Dot(v, q);
        for (std::size_t i = 0; i < n; ++i) v[i] -= along * q[i];
      }
    const Extended after = std::sqrt(Dot(v, v));
    if (!(before > 0) || !(after > 1e-9L * before)) return false;
    for (Extended& x : v) x /= after;
    basis.push_back(std::move(v));
    return true;
  };
  rank = 0;
  for (const Vector& row : a)
    if (take(row)) ++rank;
  const std::size_t rows = basis.size();
  for (std::size_t k = 0; k < n; ++k) {
    Vector unit(n, 0);
    unit[k] = 1;
    take(unit);
  }
  return Matrix(basis.begin() + static_cast<std::ptrdiff_t>(rows), basis.end());
}

// The sum of squares taken as none: each minimised residual is near 1 at
// the start, so a sum below this is a minimum of 0 reached, and the
// projected gradient is taken relative to it rather than to the sum.
constexpr Extended kNoSum = 1e-20L;

class Minimiser {
public:
  Minimiser(const ResidualFunction& f, std::size_t constraints, const SolverSettings& settings,
            const std::function<void(const SolverProgress&)>& progress)
      : f_(f), m_(constraints), settings_(settings), progress_(progress) {}

  MinimumOutcome Run(std::vector<Double> start) {
    MinimumOutcome out;
    out.x = IntoBox(std::move(start), settings_);
    out.residuals = f_(out.x); // a start that cannot be evaluated is the caller's to report
    n_ = out.x.size();
    lambda_.assign(m_, 0);
    Report(out, "start");
    while (true) {
      Vector g, c;
      Matrix a, h;
      if (!Derivatives(out, g, a, h)) return Finish(out, g, a, h, false);
      // The multipliers of the least squares, for the Hessian of the next
      // step and the merit.
      std::size_t rank = 0;
      const Matrix z = NullSpace(a, n_, rank);
      if (rank < m_) {
        out.why = "the targets depend on each other here: their derivatives are not independent";
        return Finish(out, g, a, h, true);
      }
      out.freedom = z.size();
      c.assign(out.residuals.begin(), out.residuals.begin() + static_cast<std::ptrdiff_t>(m_));
      const bool met = AllMet(c, settings_.tolerance);
      const Extended gradient = ProjectedGradient(z, g, Sum(out.residuals));
      if (out.iterations >= settings_.maxIterations) {
        if (met && (gradient <= kStationary || Sum(out.residuals) < kNoSum)) return Finish(out, g, a, h, true);
        out.why = std::to_string(out.iterations) + " steps did not reach a minimum";
        return Finish(out, g, a, h, true);
      }
      Vector step;
      if (!Step(a, c, g, h, z, step)) {
        out.why = "the step's equations are singular";
        return Finish(out, g, a, h, true);
      }
      // Stationary, and the next step below the parameters' precision.
      Extended longest = 0;
      for (Extended v : step) longest = std::fmax(longest, std::fabs(v));
      // Or a sum of 0 reached.
      if (met && (Sum(out.residuals) < kNoSum || (gradient <= kStationary && longest <= 1e-13L)))
        return Finish(out, g, a, h, true);
      if (!LineSearch(out, step)) {
        if (met) return Finish(out, g, a, h, true); // no point nearer: the rounding's minimum
        out.why = "no step brings the targets nearer" + (lastFailure_.empty() ? "" : " (" + lastFailure_ + ")");
        return Finish(out, g, a, h, true);
      }
    }
  }

private:
  void Report(const MinimumOutcome& out, const std::string& step) {
    if (progress_) progress_(SolverProgress{out.iterations, out.x, out.residuals, step});
  }

  Extended Sum(const Vector& r) const {
    Extended sum = 0;
    for (std::size_t i = m_; i < r.size(); ++i) sum += r[i] * r[i];
    return sum / 2;
  }

  // The parameter's size: |x|, at least a thousand times its difference
  // size in the settings (the system's own scale: a flat surface's
  // curvature of 0 weighs as the reciprocal of the system's length, so that
  // no parameter's column is lost beside the others), and 1 where both are
  // 0.
  Extended Size(std::size_t k, Double x) const {
    const Extended size =
        std::fmax(std::fabs(Extended(x)), k < settings_.sizes.size() ? 1000 * Extended(settings_.sizes[k]) : 0);
    return size > 0 ? size : 1;
  }

  bool Evaluate(const std::vector<Double>& x, Vector& r) {
    try {
      r = f_(x);
      for (Extended v : r)
        if (!std::isfinite(v)) {
          lastFailure_ = MessageOf(ErrorKind::Overflow);
          return false;
        }
      return true;
    } catch (const UserError& failure) {
      if (failure.Kind() != UserErrorKind::Evaluation) throw;
      lastFailure_ = failure.what();
    } catch (const RunTimeError& error) {
      lastFailure_ = error.Message();
    }
    return false;
  }

  // The point x moved by t_k times the size of parameter k, in the box.
  std::vector<Double> Moved(const std::vector<Double>& x, const Vector& t) const {
    std::vector<Double> y = x;
    for (std::size_t k = 0; k < n_; ++k)
      y[k] = InBox(Extended(x[k]) + t[k] * Size(k, x[k]), LowerOf(settings_, k), UpperOf(settings_, k));
    return y;
  }

  // In the parameters scaled by their sizes: g the gradient of F, a the
  // constraints' derivatives (by rows), h the Hessian of the Lagrangian
  // with the multipliers of the last step.
  bool Derivatives(MinimumOutcome& out, Vector& g, Matrix& a, Matrix& h) {
    const std::size_t m = out.residuals.size();
    Matrix j(m, Vector(n_, 0)); // dr_i / dt_k
    for (std::size_t k = 0; k < n_; ++k) {
      Vector unit(n_, 0);
      unit[k] = kDifferenceStep;
      const std::vector<Double> plus = Moved(out.x, unit);
      unit[k] = -kDifferenceStep;
      const std::vector<Double> minus = Moved(out.x, unit);
      Vector up, down;
      if (!Evaluate(plus, up) || !Evaluate(minus, down) || plus[k] == minus[k]) {
        out.why = "the derivatives by " + NameOf(k) + " cannot be formed" +
                  (lastFailure_.empty() ? std::string() : ": " + lastFailure_);
        return false;
      }
      const Extended span = (Extended(plus[k]) - minus[k]) / Size(k, out.x[k]);
      for (std::size_t i = 0; i < m; ++i) j[i][k] = (up[i] - down[i]) / span;
    }
    a.assign(j.begin(), j.begin() + static_cast<std::ptrdiff_t>(m_));
    g.assign(n_, 0);
    for (std::size_t i = m_; i < m; ++i)
      for (std::size_t k = 0; k < n_; ++k) g[k] += out.residuals[i] * j[i][k];
    // The Hessian of every residual by second differences, at the larger
    // step kSecondStep: the Gauss-Newton part J'J of F exactly from the
    // first derivatives, the residuals' own curvature weighted by them and
    // by the multipliers.
    h.assign(n_, Vector(n_, 0));
    for (std::size_t p = 0; p < n_; ++p)
      for (std::size_t q = 0; q < n_; ++q)
        for (std::size_t i = m_; i < m; ++i) h[p][q] += j[i][p] * j[i][q];
    Vector weight(m, 0);
    for (std::size_t i = 0; i < m; ++i) weight[i] = i < m_ ? lambda_[i] : out.residuals[i];
    for (std::size_t p = 0; p < n_; ++p)
      for (std::size_t q = p; q < n_; ++q) {
        Vector second;
        if (!SecondDifference(out, p, q, second)) return false;
        Extended sum = 0;
        for (std::size_t i = 0; i < m; ++i) sum += weight[i] * second[i];
        h[p][q] += sum;
        if (q != p) h[q][p] += sum;
      }
    return true;
  }

  // d2 r / dt_p dt_q for every residual.
  bool SecondDifference(MinimumOutcome& out, std::size_t p, std::size_t q, Vector& second) {
    const Extended s = kSecondStep;
    auto at = [&](Extended dp, Extended dq, Vector& r, Extended& tp, Extended& tq) {
      Vector t(n_, 0);
      t[p] += dp;
      t[q] += dq;
      const std::vector<Double> y = Moved(out.x, t);
      tp = (Extended(y[p]) - out.x[p]) / Size(p, out.x[p]);
      tq = (Extended(y[q]) - out.x[q]) / Size(q, out.x[q]);
      if (Evaluate(y, r)) return true;
      out.why = "the second derivatives by " + NameOf(p) + " cannot be formed: " + lastFailure_;
      return false;
    };
    const std::size_t m = out.residuals.size();
    second.assign(m, 0);
    Extended tq, up, down;
    if (p == q) {
      Vector plus, minus;
      if (!at(s, 0, plus, up, tq) || !at(-s, 0, minus, down, tq)) return false;
      // Unequal sides where the box cuts one short.
      if (!(up > 0) || !(down < 0)) return true;
      for (std::size_t i = 0; i < m; ++i)
        second[i] = 2 * ((plus[i] - out.residuals[i]) / up - (out.residuals[i] - minus[i]) / -down) / (up - down);
      return true;
    }
    Vector pp, pm, mp, mm;
    Extended a1, b1, a2, b2, a3, b3, a4, b4;
    if (!at(s, s, pp, a1, b1) || !at(s, -s, pm, a2, b2) || !at(-s, s, mp, a3, b3) || !at(-s, -s, mm, a4, b4))
      return false;
    const Extended span = (a1 - a3) * (b1 - b2);
    if (!(std::fabs(span) > 0)) return true;
    for (std::size_t i = 0; i < m; ++i) second[i] = (pp[i] - pm[i] - mp[i] + mm[i]) / span;
    return true;
  }

  Extended ProjectedGradient(const Matrix& z, const Vector& g, Extended sum) const {
    Extended squares = 0;
    for (const Vector& column : z) squares += Dot(column, g) * Dot(column, g);
    return std::sqrt(squares) / std::fmax(sum, kNoSum);
  }

  // The least-norm step onto the linearised constraints, then the Newton
  // step of the Lagrangian in their null space; the multipliers of the new
  // point by least squares.
  bool Step(const Matrix& a, const Vector& c, const Vector& g, const Matrix& h, const Matrix& z, Vector& step) {
    step.assign(n_, 0);
    if (m_ > 0) {
      Matrix aat(m_, Vector(m_, 0));
      for (std::size_t i = 0; i < m_; ++i)
        for (std::size_t j = 0; j < m_; ++j) aat[i][j] = Dot(a[i], a[j]);
      Vector minus(m_), w;
      for (std::size_t i = 0; i < m_; ++i) minus[i] = -c[i];
      if (!SolveScaled(aat, minus, w)) return false;
      for (std::size_t i = 0; i < m_; ++i)
        for (std::size_t k = 0; k < n_; ++k) step[k] += a[i][k] * w[i];
    }
    const std::size_t free = z.size();
    if (free > 0) {
      // Z'HZ v = -Z'(g + H step), shifted until positive definite.
      Vector hs(n_, 0);
      for (std::size_t p = 0; p < n_; ++p) hs[p] = Dot(h[p], step);
      Matrix reduced(free, Vector(free, 0));
      Vector right(free, 0);
      Extended largest = 0;
      for (std::size_t u = 0; u < free; ++u) {
        Vector hz(n_, 0);
        for (std::size_t p = 0; p < n_; ++p) hz[p] = Dot(h[p], z[u]);
        for (std::size_t v = 0; v < free; ++v) reduced[v][u] = Dot(z[v], hz);
        right[u] = -(Dot(z[u], g) + Dot(z[u], hs));
      }
      for (const Vector& row : reduced)
        for (Extended v : row) largest = std::fmax(largest, std::fabs(v));
      Matrix l;
      Extended least;
      Extended shift = 0;
      while (!Cholesky(reduced, l, least)) {
        const Extended next = shift == 0 ? std::fmax(largest, 1e-30L) * 1e-8L : shift * 10;
        for (std::size_t u = 0; u < free; ++u) reduced[u][u] += next - shift;
        shift = next;
        if (shift > 1e30L) return false;
      }
      const Vector v = CholeskySolve(l, right);
      for (std::size_t u = 0; u < free; ++u)
        for (std::size_t k = 0; k < n_; ++k) step[k] += v[u] * z[u][k];
    }
    // The multipliers: A'lambda = -(g + H step) in least squares.
    if (m_ > 0) {
      Vector rest(n_, 0);
      for (std::size_t p = 0; p < n_; ++p) rest[p] = -(g[p] + Dot(h[p], step));
      Matrix aat(m_, Vector(m_, 0));
      Vector ar(m_, 0);
      for (std::size_t i = 0; i < m_; ++i) {
        for (std::size_t j = 0; j < m_; ++j) aat[i][j] = Dot(a[i], a[j]);
        ar[i] = Dot(a[i], rest);
      }
      Vector lambda;
      if (SolveScaled(aat, ar, lambda)) lambda_ = lambda;
    }
    return true;
  }

  Extended Merit(const Vector& r, Extended mu) const {
    Extended violation = 0;
    for (std::size_t i = 0; i < m_; ++i) violation += std::fabs(r[i]);
    return Sum(r) + mu * violation;
  }

  bool LineSearch(MinimumOutcome& out, const Vector& step) {
    Extended mu = 1;
    for (Extended l : lambda_) mu = std::fmax(mu, 2 * std::fabs(l));
    const Extended before = Merit(out.residuals, mu);
    Extended t = 1;
    lastFailure_.clear();
    for (int halving = 0; halving <= 30; ++halving, t /= 2) {
      Vector scaled = step;
      for (Extended& v : scaled) v *= t;
      const std::vector<Double> x = Moved(out.x, scaled);
      if (x == out.x) return false;
      Vector r;
      if (!Evaluate(x, r)) continue;
      if (!(Merit(r, mu) < before)) continue;
      out.x = x;
      out.residuals = std::move(r);
      ++out.iterations;
      Report(out, halving == 0 ? "newton-lagrange" : "newton-lagrange x1/" + std::to_string(1L << halving));
      return true;
    }
    return false;
  }

  // The outcome at x, with the first and second-order conditions there.
  MinimumOutcome Finish(MinimumOutcome& out, const Vector& g, const Matrix& a, const Matrix& h, bool formed) {
    Vector c(out.residuals.begin(), out.residuals.begin() + static_cast<std::ptrdiff_t>(m_));
    out.met = AllMet(c, settings_.tolerance);
    out.sum = Sum(out.residuals);
    if (!formed) return out;
    std::size_t rank = 0;
    const Matrix z = NullSpace(a, n_, rank);
    out.freedom = z.size();
    out.projectedGradient = ProjectedGradient(z, g, out.sum);
    // A sum below kNoSum is a least of 0 reached: no point lies lower.
    out.stationary = rank == m_ && (out.projectedGradient <= kStationary || out.sum < kNoSum);
    if (!z.empty()) {
      Matrix reduced(z.size(), Vector(z.size(), 0));
      for (std::size_t u = 0; u < z.size(); ++u) {
        Vector hz(n_, 0);
        for (std::size_t p = 0; p < n_; ++p) hz[p] = Dot(h[p], z[u]);
        for (std::size_t v = 0; v < z.size(); ++v) reduced[v][u] = Dot(z[v], hz);
      }
      Matrix l;
      Extended least = 0;
      out.secondOrder = Cholesky(reduced, l, least);
      out.leastCurvature = least / std::fmax(out.sum, kNoSum);
    }
    if (out.met && !out.stationary && out.why.empty())
      out.why = "the projected gradient did not vanish (" + Number(out.projectedGradient) + " of the sum)";
    if (out.Minimum()) out.why.clear();
    return out;
  }

  std::string NameOf(std::size_t k) const {
    return k < settings_.names.size() ? settings_.names[k] : "parameter " + std::to_string(k + 1);
  }

  const ResidualFunction& f_;
  std::size_t m_, n_ = 0;
  const SolverSettings& settings_;
  const std::function<void(const SolverProgress&)>& progress_;
  Vector lambda_;
  std::string lastFailure_;
};

} // namespace

MinimumOutcome MinimiseResiduals(const ResidualFunction& f, std::size_t constraints, std::vector<Double> start,
                                 const SolverSettings& settings,
                                 const std::function<void(const SolverProgress&)>& progress) {
  return Minimiser(f, constraints, settings, progress).Run(std::move(start));
}

} // namespace vitraro
