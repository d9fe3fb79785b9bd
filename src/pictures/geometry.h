// The plane of a picture: points, polylines, a frame, clipping to it, and
// the round numbers of scales and axes. Lengths are in the unit of the
// picture (millimetres for a lens, the plotted quantity for a plot).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace vitraro {

struct Point {
  double x = 0, y = 0;
};
using Polyline = std::vector<Point>;

// A rectangle of the plane, x to the right and y upwards.
struct Frame {
  double left = 0, right = 0, bottom = 0, top = 0;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
  bool Holds(Point p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

// A frame a drawing can be scaled to: its edges, its spans and the other
// lengths the drawing places (mm) finite. A lens or rays whose lengths in mm
// reach beyond the largest DOUBLE (an object 1E+306 m high) cannot be drawn:
// a UserError saying so, not a picture of infinite size.
void CheckDrawable(const Frame& frame, std::initializer_list<double> lengths = {});

// The parts of the polyline that lie inside the frame, each a polyline of
// its own; a segment leaving and re-entering the frame breaks the line.
std::vector<Polyline> ClipToFrame(const Polyline& line, const Frame& frame);

// A round step (1, 2 or 5 times a power of ten) near span / wanted.
double RoundStep(double span, int wanted);

// The round values from low to high (both included when round) that
// divide the range into about `wanted` steps; a range of width 0 is widened
// around its value first.
struct Ticks {
  double low = 0, high = 0, step = 0; // the axis runs from low to high
  std::vector<double> values;
  std::vector<std::string> labels; // the values with as many decimals as the step needs
};
Ticks RoundTicks(double low, double high, int wanted = 5);

// A number with the decimals a step of `step` needs, "-0" never shown.
std::string TickLabel(double value, double step);

} // namespace vitraro
