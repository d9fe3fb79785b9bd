#include "pictures/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/user_error.h"

namespace vitraro {

void CheckDrawable(const Frame& f, std::initializer_list<double> lengths) {
  const auto finite = [](double v) { return std::isfinite(v); };
  const double edges[] = {f.left, f.right, f.bottom, f.top, f.Width(), f.Height()};
  if (!std::ranges::all_of(edges, finite) || !std::ranges::all_of(lengths, finite))
    throw UserError(UserErrorKind::Command, "the drawing cannot be scaled: the lens or its rays reach beyond the "
                                            "largest number a length in mm can have");
}

namespace {

// Liang-Barsky: the part of segment a-b inside the frame, as the parameters
// t0 <= t1 of its ends; false when nothing of it is inside.
bool ClipSegment(Point a, Point b, const Frame& f, double& t0, double& t1) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - f.left, f.right - a.x, a.y - f.bottom, f.top - a.y};
  t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

Point Along(Point a, Point b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

} // namespace

std::vector<Polyline> ClipToFrame(const Polyline& line, const Frame& frame) {
  std::vector<Polyline> parts;
  if (line.size() == 1) {
    if (frame.Holds(line[0])) parts.push_back(line);
    return parts;
  }
  Polyline current;
  for (std::size_t i = 1; i < line.size(); ++i) {
    double t0 = 0, t1 = 0;
    if (!ClipSegment(line[i - 1], line[i], frame, t0, t1)) {
      if (!current.empty()) parts.push_back(std::move(current)), current.clear();
      continue;
    }
    // Ends on the frame's edge are put on it exactly, whatever the rounding.
    auto inside = [&](Point p) {
      return Point{std::clamp(p.x, frame.left, frame.right), std::clamp(p.y, frame.bottom, frame.top)};
    };
    const Point from = inside(Along(line[i - 1], line[i], t0)), to = inside(Along(line[i - 1], line[i], t1));
    if (current.empty() || t0 > 0) {
      if (!current.empty()) parts.push_back(std::move(current)), current.clear();
      current.push_back(from);
    }
    current.push_back(to);
    if (t1 < 1) parts.push_back(std::move(current)), current.clear();
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

double RoundStep(double span, int wanted) {
  if (!(span > 0) || wanted < 1) return 1;
  const double raw = span / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double scaled = raw / power;
  const double round = scaled < 1.5 ? 1 : scaled < 3.5 ? 2 : scaled < 7.5 ? 5 : 10;
  return round * power;
}

std::string TickLabel(double value, double step) {
  int decimals = 0;
  if (step > 0 && step < 1) decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 15);
  if (std::fabs(value) < step * 1e-6) value = 0;
  const double magnitude = std::fabs(value);
  char text[64];
  if (magnitude != 0 && (magnitude >= 1e7 || (step < 1e-5 && magnitude < 1e-4)))
    std::snprintf(text, sizeof text, "%.3g", value);
  else
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

Ticks RoundTicks(double low, double high, int wanted) {
  Ticks t;
  if (!std::isfinite(high - low)) return t; // no axis: its callers refuse such values first
  if (low > high) std::swap(low, high);
  if (high - low <= std::fabs(high) * 1e-12 || high == low) {
    const double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
    low -= pad, high += pad;
  }
  t.step = RoundStep(high - low, wanted);
  t.low = std::floor(low / t.step + 1e-9) * t.step;
  t.high = std::ceil(high / t.step - 1e-9) * t.step;
  const long count = std::lround((t.high - t.low) / t.step);
  for (long i = 0; i <= count; ++i) {
    const double v = t.low + i * t.step;
    t.values.push_back(v);
    t.labels.push_back(TickLabel(v, t.step));
  }
  return t;
}

} // namespace vitraro
