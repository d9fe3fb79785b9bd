// A sweep of a results file laid out as curves: the focal distance against
// the varied parameters, in millimetres (the design's lengths are metres).
//
//   option 1   one curve per wavelength against the varied parameter
//   option 2   one curve per value of the first varied parameter (in the
//              order the run looks at them) against the second
//   option 3   one panel per value of the first parameter, in each one curve
//              per value of the second against the third
// A design that varies fewer parameters than its option is drawn with as
// many as it varies. Where a curve crosses an afocal point, the focal
// distance jumps through infinity; the curve is split there into branches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/kinds.h"
#include "pictures/colour.h"
#include "pictures/geometry.h"

namespace vitraro {

// A results file read against its design: what the plot is made of.
struct SweepParameter {
  std::string name;  // in the user's words: "surface 2 (element 1)"
  bool given = true; // false for a varied parameter the run never gives a sample
};
struct SweepRow {
  Double wavelengthMetres = 0;
  std::vector<Double> values; // one per parameter, metres
  Single focalDistance = 0;   // as the results file holds it, metres
};
struct Sweep {
  Single option = 0; // the design's variation option
  std::vector<SweepParameter> parameters;
  std::vector<SweepRow> rows;
};

struct Curve {
  Double wavelengthMetres = 0;
  std::optional<double> value; // the value, mm, of the parameter the curve belongs to (options 2, 3)
  Colour colour;
  std::vector<Polyline> branches; // mm, clipped to the plot's frame
};

struct Panel {
  std::string title; // "" for a single plot
  std::vector<Curve> curves;
};

struct Plot {
  std::string nothing; // why there is nothing to plot; the rest is empty then
  std::string xLabel, yLabel;
  Ticks x, y;
  Frame frame; // the axes' ranges, mm
  std::vector<Panel> panels;
  std::vector<Double> wavelengths; // the legend, in the order of the file
  std::string curvesNote;          // which parameter the curves of a panel follow, and its range
  std::vector<std::string> notes;
};

Plot LayOutPlot(const Sweep& sweep);

// The indices where a series of focal distances jumps through infinity
// rather than through zero: between i-1 and i the sign changes and the
// power 1/f moves less, compared with its own range, than f does.
std::vector<std::size_t> AfocalJumps(const std::vector<double>& focal);

// A curve's colour: the wavelength's, paler for the first curves of a
// family (rank 0) and full for the last.
Colour FamilyColour(Colour base, std::size_t rank, std::size_t count);

} // namespace vitraro
