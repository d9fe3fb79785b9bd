// Shared pieces of the optics tests: the lines of a results file, and an independent
// paraxial ray trace to check evaluations against.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/design.h"
#include "optics/workspace.h"
#include "support/scratch.h"

namespace vitraro::testing {

// The lines of a file whose every line ends in CR LF; a line end missing at
// the end, or a lone CR or LF, fails the test.
inline std::vector<std::string> ResultLines(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the file does not end in CR LF: ..." << bytes.substr(at);
      break;
    }
    const std::string line = bytes.substr(at, end - at);
    if (line.find_first_of("\r\n") != std::string::npos) ADD_FAILURE() << "a lone CR or LF in: " << line;
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// The number a results-file item stands for (write form: "E" or "D" exponent).
inline long double ItemValue(std::string item) {
  for (char& ch : item)
    if (ch == 'D') ch = 'E';
  return std::stold(item);
}

// Where a ray leaving the last surface crosses the axis, traced surface by
// surface with the paraxial rules: at a surface of value R between indices n
// and n' the reduced angle grows by the height times (n' - n) / R; across a
// distance t in a medium of index n the height drops by t / n times the
// reduced angle. index[m] for media 0..2N, curvature[s] for surfaces 1..2N,
// distance[x] for distances 1..2N-1 (element 0 of the last two unused).
inline long double TracedFocalDistance(const std::vector<long double>& index, const std::vector<long double>& curvature,
                                       const std::vector<long double>& distance, long double angle,
                                       long double height) {
  const std::size_t surfaces = curvature.size() - 1;
  for (std::size_t s = 1; s <= surfaces; ++s) {
    angle += height * (index[s] - index[s - 1]) / curvature[s];
    if (s < surfaces) height -= distance[s] / index[s] * angle;
  }
  return height / angle;
}

// The same for the values in force in a design's workspace and the input
// ray of the design.
inline long double TracedFocalDistance(const Design& d, const Workspace& w) {
  const int surfaces = static_cast<int>(d.SurfaceCount);
  std::vector<long double> index(surfaces + 1), curvature(surfaces + 1), distance(surfaces);
  for (int m = 0; m <= surfaces; ++m) index[m] = w.CurrentIndex(m);
  for (int x = 1; x <= surfaces; ++x) curvature[x] = w.CurrentCurvature(x);
  for (int x = 1; x < surfaces; ++x) distance[x] = w.CurrentDistance(x);
  return TracedFocalDistance(index, curvature, distance, d.InputRayAngle, d.InputRayHeight);
}

// A design of `elements` lens elements as a new start-up leaves it, then
// filled in: glass of index 1.5 + 0.01 w at wavelength w, spaces of index 1,
// input and output media of air, surfaces 0.1 and -0.1 (shifted a little per
// element), thicknesses 0.01, spacings 0.02, wavelengths of about 500, 600
// and 700 nm, and an input ray of angle 0 and height 0.001.
inline void FillLens(Design& d, Single elements, Single wavelengths) {
  SizeNewDesign(d, elements, wavelengths);
  const int n = static_cast<int>(elements);
  for (int w = 1; w <= wavelengths; ++w) {
    d.Wavelength(w) = 4e-7 + 1e-7 * w;
    for (int e = 1; e <= n; ++e) {
      d.RefractiveIndex(2 * e - 1, w) = 1.5 + 0.01 * w;
      if (e < n) d.RefractiveIndex(2 * e, w) = 1;
    }
  }
  for (int e = 1; e <= n; ++e) {
    d.CurvatureSamples(2 * e - 1, 0) = 0.1 + 0.01 * e;
    d.CurvatureSamples(2 * e, 0) = -0.1 - 0.005 * e;
    d.DistanceSamples(2 * e - 1, 0) = 0.01;
    if (e < n) d.DistanceSamples(2 * e, 0) = 0.02;
  }
  d.InputRayAngle = 0;
  d.InputRayHeight = 0.001;
}

// One element: its two surface values, thickness, glass index and the
// spacing after it (to the next element); metres.
struct ElementData {
  long double r1, r2, t, n, spacing = 0;
};

// Elements in a medium of index `space` at one wavelength, 587.5618 nm.
inline Design Lens(const std::vector<ElementData>& elements, long double space = 1) {
  Design d;
  SizeNewDesign(d, static_cast<Single>(elements.size()), 1);
  d.Wavelength(1) = 5.875618e-7;
  const long count = static_cast<long>(elements.size());
  for (long e = 1; e <= count; ++e) {
    const ElementData& x = elements[e - 1];
    d.CurvatureSamples(2 * e - 1, 0) = static_cast<Double>(x.r1);
    d.CurvatureSamples(2 * e, 0) = static_cast<Double>(x.r2);
    d.DistanceSamples(2 * e - 1, 0) = static_cast<Double>(x.t);
    if (e < count) d.DistanceSamples(2 * e, 0) = static_cast<Double>(x.spacing);
    d.RefractiveIndex(2 * e - 1, 1) = static_cast<Double>(x.n);
    d.RefractiveIndex(2 * e - 2, 1) = static_cast<Double>(space);
  }
  d.RefractiveIndex(2 * count, 1) = static_cast<Double>(space);
  return d;
}

// Sample j (0 to 100) of a varied surface ('S') or distance ('D') slot: the
// samples a step apart and the slots a little apart, so that a sample beyond
// the slot's own count, or one of another slot, can be told apart.
inline Double VariedSample(char kind, int slot, int j) {
  if (kind == 'S') return 0.2 + j * 0.001 + slot * 1e-5;
  return 0.01 + j * 0.0001 + slot * 1e-5;
}

// All 101 samples of the slot set so, and its sample count to count.
inline void VarySlot(Design& d, char kind, int slot, Integer count) {
  for (int j = 0; j <= 100; ++j)
    (kind == 'S' ? d.CurvatureSamples : d.DistanceSamples)(slot, j) = VariedSample(kind, slot, j);
  (kind == 'S' ? d.CurvatureSampleCount : d.DistanceSampleCount)(slot) = count;
}

} // namespace vitraro::testing
