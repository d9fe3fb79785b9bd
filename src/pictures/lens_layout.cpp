#include "pictures/lens_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "model/slots.h"
#include "optics/evaluation.h"
#include "pictures/colour.h"
#include "pictures/lens_parts.h"

namespace vitraro {

namespace lens_parts {

namespace {

constexpr int kProfilePoints = 41;

Polyline Profile(double vertex, double radius, double aperture) {
  Polyline p;
  for (int i = 0; i < kProfilePoints; ++i) {
    // Denser towards the rim, where a clipped surface turns steep.
    const double t = -1 + 2.0 * i / (kProfilePoints - 1);
    const double y = aperture * std::sin(t * std::numbers::pi / 2);
    p.push_back({vertex + Sag(y, radius), y});
  }
  return p;
}

} // namespace

// Semi-apertures from the largest heights: the margin above each, and no
// surface drawn smaller than a third of the largest, so that one the ray
// crosses near the axis still shows.
std::vector<double> Apertures(const std::vector<double>& largest, double fallback) {
  const double top = *std::max_element(largest.begin(), largest.end());
  std::vector<double> a;
  for (double h : largest) a.push_back(top > 0 ? std::max(h, top / 3) * kApertureMargin : fallback);
  return a;
}

std::string Millimetres(double mm) {
  char text[32];
  if (std::fabs(mm) >= 1e5 || (mm != 0 && std::fabs(mm) < 0.01))
    std::snprintf(text, sizeof text, "%.3g", mm);
  else
    std::snprintf(text, sizeof text, "%.4g", mm);
  return std::string(text) + " mm";
}

// Where the line through p with the given slope leaves the band |y| <= top
// going in direction dir (+1 right, -1 left), but not past x = limit.
Point ToEdge(Point p, double slope, int dir, double limit, double top) {
  if (!std::isfinite(slope)) return {p.x, slope > 0 ? top : -top}; // straight up or down
  double x = limit;
  if (slope != 0) {
    const double target = (slope * dir > 0) ? top : -top;
    const double reach = p.x + (target - p.y) / slope;
    if ((reach - x) * dir < 0) x = reach;
  }
  return {x, p.y + slope * (x - p.x)};
}

// The slope dy/dz of a ray of reduced angle a in a medium of index n. An
// input or output medium of index 0, which the evaluation uses unchanged,
// gives no direction: the ray is drawn parallel to the axis there.
double Slope(Double a, Double n) { return n != 0 ? -static_cast<double>(a) / n : 0; }

// Each surface's profile at its semi-aperture; a surface whose aperture
// would be larger than its radius is cut back to the radius. Where the rays
// need more than the radius (their height with the margin), the surface is
// marked clipped and a note says so; where only the least size a surface is
// drawn at passes it, it is drawn whole to its radius without a word.
std::vector<SurfaceOutline> OutlineSurfaces(const LensShape& lens, const std::vector<double>& aperture,
                                            const std::vector<double>& largest, std::vector<std::string>& notes) {
  std::vector<SurfaceOutline> outlines;
  for (std::size_t s = 0; s < aperture.size(); ++s) {
    SurfaceOutline o;
    o.slot = static_cast<long>(s) + 1;
    o.vertex = lens.vertex[s];
    o.radius = lens.radius[s];
    o.semiAperture = aperture[s];
    const double needed = std::max(largest[s] * kApertureMargin, 0.0);
    if (aperture[s] > std::fabs(lens.radius[s])) o.semiAperture = std::fabs(lens.radius[s]);
    if (needed > std::fabs(lens.radius[s])) {
      o.clipped = true;
      notes.push_back("surface " + std::to_string(s + 1) + " clipped: its radius " +
                      Millimetres(std::fabs(lens.radius[s])) + " is smaller than the aperture " + Millimetres(needed));
    }
    o.profile = Profile(lens.vertex[s], lens.radius[s], o.semiAperture);
    outlines.push_back(std::move(o));
  }
  return outlines;
}

// Element e's glass: the profile of its surface 2e-1, then that of 2e
// backwards, closed.
std::vector<ElementOutline> OutlineElements(const std::vector<SurfaceOutline>& surfaces) {
  std::vector<ElementOutline> elements;
  for (long e = 1; BackSurface(e) <= static_cast<long>(surfaces.size()); ++e) {
    const SurfaceOutline& front = surfaces[FrontSurface(e) - 1];
    const SurfaceOutline& back = surfaces[BackSurface(e) - 1];
    ElementOutline el;
    el.number = e;
    el.middle = (front.vertex + back.vertex) / 2;
    el.outline = front.profile;
    el.outline.insert(el.outline.end(), back.profile.rbegin(), back.profile.rend());
    el.outline.push_back(front.profile.front());
    elements.push_back(std::move(el));
  }
  return elements;
}

// The input and output media other than air and vacuum, shaded from the
// frame's edge up to the first and from the last surface.
std::vector<MediumShade> ShadeMedia(Double inputIndex, Double outputIndex, const std::vector<SurfaceOutline>& surfaces,
                                    const Frame& f) {
  auto dense = [](Double n) { return n > 1.001 || n < 0.999; };
  std::vector<MediumShade> media;
  if (dense(inputIndex)) {
    const SurfaceOutline& s = surfaces.front();
    MediumShade m{0, inputIndex, {{f.left, f.bottom}, {f.left, f.top}}};
    m.outline.push_back({s.profile.back().x, f.top});
    m.outline.insert(m.outline.end(), s.profile.rbegin(), s.profile.rend());
    m.outline.push_back({s.profile.front().x, f.bottom});
    m.outline.push_back(m.outline.front());
    media.push_back(std::move(m));
  }
  if (dense(outputIndex)) {
    const SurfaceOutline& s = surfaces.back();
    MediumShade m{static_cast<long>(surfaces.size()), outputIndex, {{f.right, f.top}, {f.right, f.bottom}}};
    m.outline.push_back({s.profile.front().x, f.bottom});
    m.outline.insert(m.outline.end(), s.profile.begin(), s.profile.end());
    m.outline.push_back({s.profile.back().x, f.top});
    m.outline.push_back(m.outline.front());
    media.push_back(std::move(m));
  }
  return media;
}

} // namespace lens_parts

namespace {

using namespace lens_parts;

// The ray of one wavelength at every surface, as the system carries it.
struct RayAtSurfaces {
  std::vector<Double> height, angle; // after the refraction at surface s (index s-1)
  Double inputIndex = 0, outputIndex = 0;
  std::vector<Double> index; // medium slot 0..S
  FirstOrder firstOrder;
};

RayAtSurfaces TraceWavelength(const Design& d, Workspace& work, const Ray& input, long w, long surfaces) {
  const AtWavelength at = EvaluateAtWavelength(d, work, static_cast<Single>(w), input, {.rays = true});
  RayAtSurfaces r;
  for (long m = 0; m <= surfaces; ++m) r.index.push_back(at.index(m));
  r.inputIndex = r.index.front();
  r.outputIndex = r.index.back();
  for (long s = 1; s <= surfaces; ++s) {
    const Ray ray = at.RayAfter(RefractionAt(s));
    r.angle.push_back(ray.angle);
    r.height.push_back(ray.height);
  }
  r.firstOrder = at.firstOrder;
  return r;
}

std::vector<RayAtSurfaces> TraceAll(const Design& d, Workspace& work, const Ray& input, long wavelengths,
                                    long surfaces) {
  std::vector<RayAtSurfaces> all;
  for (long w = 1; w <= wavelengths; ++w) all.push_back(TraceWavelength(d, work, input, w, surfaces));
  return all;
}

// The largest ray height at each surface over the wavelengths, mm.
std::vector<double> LargestHeights(const std::vector<RayAtSurfaces>& rays, long surfaces) {
  std::vector<double> largest(surfaces, 0);
  for (const RayAtSurfaces& r : rays)
    for (long s = 0; s < surfaces; ++s) largest[s] = std::max(largest[s], std::fabs(r.height[s]) * kMillimetres);
  return largest;
}

// Whether apertures of this size leave a drawable lens: no surface past
// most of its hemisphere, every element at least a quarter of its centre
// thickness at any height, and no element reaching into the next.
bool Drawable(const std::vector<double>& a, const std::vector<double>& vertex, const std::vector<double>& radius) {
  const long surfaces = static_cast<long>(a.size());
  for (long s = 0; s < surfaces; ++s)
    if (a[s] > 0.7 * std::fabs(radius[s])) return false;
  for (long s = 0; s + 1 < surfaces; ++s) {
    const double centre = vertex[s + 1] - vertex[s];
    const bool glass = IsFrontSurface(s + 1); // a front surface and the back one after it hold glass between them
    if (!glass && centre < 1e-3) continue;    // cemented or touching: nothing to keep apart
    const double least = glass ? 0.25 * centre : 0;
    const double reach = std::min(a[s], a[s + 1]);
    for (int i = 1; i <= 8; ++i) {
      const double y = reach * i / 8;
      if (vertex[s + 1] + Sag(y, radius[s + 1]) - (vertex[s] + Sag(y, radius[s])) < least) return false;
    }
  }
  return true;
}

// Rounded down to two significant digits.
double RoundDown(double x) {
  if (!(x > 0)) return x;
  const double power = std::pow(10.0, std::floor(std::log10(x)) - 1);
  return std::floor(x / power) * power;
}

LensShape ShapeOf(const Workspace& work, long surfaces) {
  LensShape lens;
  lens.vertex.assign(surfaces, 0);
  lens.radius.resize(surfaces);
  for (long s = 1; s <= surfaces; ++s) {
    lens.radius[s - 1] = work.CurrentCurvature(s) * kMillimetres;
    if (s < surfaces) lens.vertex[s] = lens.vertex[s - 1] + work.CurrentDistance(s) * kMillimetres;
  }
  lens.track = lens.vertex.back();
  lens.fallback = std::max(lens.track / 4, 1.0);
  return lens;
}

// The input ray parallel to the axis at the largest height, rounded down,
// with which the lens can still be drawn. Heights grow with the input height
// in proportion: a unit ray is traced and its heights scaled.
Ray ChosenInputRay(const Design& d, Workspace& work, const LensShape& lens, long wavelengths, long surfaces) {
  const Ray unitRay{0, 1 / kMillimetres}; // 1 mm
  const std::vector<double> unit = LargestHeights(TraceAll(d, work, unitRay, wavelengths, surfaces), surfaces);
  auto apertures = [&](double h) {
    std::vector<double> scaled;
    for (double u : unit) scaled.push_back(u * h);
    return Apertures(scaled, lens.fallback);
  };
  double low = 0, high = std::max(2 * lens.track, 10.0); // mm
  if (!Drawable(apertures(high), lens.vertex, lens.radius)) {
    for (int i = 0; i < 60; ++i) {
      const double mid = (low + high) / 2;
      (Drawable(apertures(mid), lens.vertex, lens.radius) ? low : high) = mid;
    }
    high = low;
  }
  double chosen = RoundDown(high);
  if (!(chosen > 0)) chosen = 1;
  return {0, static_cast<Single>(chosen / kMillimetres)};
}

// The extent along the axis, mm: the lens with room before and behind, and
// every axis crossing and back focal point within reach of it, which are
// kept for the rays' paths.
struct AxialExtent {
  double left = 0, right = 0;
  std::vector<std::optional<double>> crossing, focus; // per wavelength, z in mm
};

AxialExtent ExtentAlongAxis(const std::vector<RayAtSurfaces>& rays, const LensShape& lens, double apertureTop) {
  // (A negative thickness or spacing puts a vertex before the one in front
  // of it: the extent covers every vertex.)
  const auto [nearest, farthest] = std::minmax_element(lens.vertex.begin(), lens.vertex.end());
  const double reference = std::max({*farthest - *nearest, 2 * apertureTop, 1e-3});
  const double reach = 12 * reference;
  const double track = lens.track;
  AxialExtent extent;
  extent.right = *farthest + 0.3 * reference, extent.left = *nearest - 0.25 * reference;
  extent.crossing.resize(rays.size()), extent.focus.resize(rays.size());
  for (std::size_t w = 0; w < rays.size(); ++w) {
    const RayAtSurfaces& r = rays[w];
    const Double a = r.angle.back(), y = r.height.back();
    if (a != 0) {
      const double z = track + static_cast<double>(Extended(y) * r.outputIndex / a) * kMillimetres;
      if (z > track && z - track <= reach) extent.crossing[w] = z, extent.right = std::max(extent.right, z);
    }
    if (r.firstOrder.bfd) {
      const double z = track + *r.firstOrder.bfd * kMillimetres;
      if (z <= track + reach && z >= -reach) {
        extent.focus[w] = z;
        extent.right = std::max(extent.right, z), extent.left = std::min(extent.left, z);
      }
    }
  }
  return extent;
}

// The drawing's frame: the extent along the axis with a margin, and above
// and below the axis room over every surface and every ray height.
Frame DrawingFrame(const AxialExtent& extent, const std::vector<SurfaceOutline>& surfaces,
                   const std::vector<double>& largest, const LensShape& lens, double apertureTop) {
  const double left = extent.left, right = extent.right;
  const double pad = 0.06 * (right - left);
  double top = 0;
  for (std::size_t s = 0; s < surfaces.size(); ++s) top = std::max({top, surfaces[s].semiAperture, largest[s]});
  if (!(top > 0)) top = lens.fallback;
  // A design of lengths beyond what a drawing can scale (near the largest
  // DOUBLE) cannot be drawn.
  const Frame frame{left - pad, right + pad, -1.2 * top, 1.2 * top};
  CheckDrawable(frame, {lens.track, apertureTop});
  return frame;
}

// One wavelength's ray as drawn: from the left edge at the input angle in
// the input medium, each height where the ray meets the surface's profile,
// then to the axis at the crossing given or else out of the frame. A ray
// above a clipped surface, or one that would have to run backwards between
// two steep surfaces, is drawn at the vertex planes instead.
Polyline RayPath(const RayAtSurfaces& r, Double inputAngle, std::optional<double> crossing,
                 const std::vector<SurfaceOutline>& surfaces, const LensShape& lens, const Frame& frame) {
  const long count = static_cast<long>(surfaces.size());
  Polyline atSurfaces;
  bool forwards = true;
  for (long s = 0; s < count; ++s) {
    const double y = r.height[s] * kMillimetres;
    const double z = std::fabs(y) <= surfaces[s].semiAperture ? lens.vertex[s] + Sag(y, lens.radius[s])
                                                              : lens.vertex[s];
    if (s > 0 && z < atSurfaces.back().x) forwards = false;
    atSurfaces.push_back({z, y});
  }
  if (!forwards)
    for (long s = 0; s < count; ++s) atSurfaces[s].x = lens.vertex[s];
  Polyline path;
  const double slopeIn = Slope(inputAngle, r.inputIndex);
  path.push_back(ToEdge(atSurfaces.front(), slopeIn, -1, frame.left, frame.top));
  path.insert(path.end(), atSurfaces.begin(), atSurfaces.end());
  const Point last = path.back();
  if (crossing)
    path.push_back({*crossing, 0});
  else
    path.push_back(ToEdge(last, Slope(r.angle.back(), r.outputIndex), 1, frame.right, frame.top));
  return path;
}

// What a drawing without a wavelength's back focal point says about it.
std::optional<std::string> FocusNote(const RayAtSurfaces& r, Double wavelengthMetres, std::optional<double> focus) {
  const std::string colour = NanometreLabel(wavelengthMetres);
  if (r.firstOrder.Afocal()) return "at " + colour + " the system is afocal: no back focal point";
  if (!focus)
    return "at " + colour + " the back focal point lies " + Millimetres(*r.firstOrder.bfd * kMillimetres) +
           " from the last surface, off the drawing";
  return std::nullopt;
}

} // namespace

double Sag(double y, double r) {
  const double q = y / r;
  const double root = std::sqrt(std::max(0.0, 1 - q * q));
  return y * q / (1 + root);
}

namespace {

// The lens with the input ray given, or with one chosen to fill the drawing.
LensPicture LayOut(const Design& d, const std::optional<Ray>& given) {
  LensPicture pic;
  Workspace work(d);
  TakeFirstSamples(d, work, ZeroDistance::Contact);
  const long surfaces = SubscriptOf(d.SurfaceCount);
  const long wavelengths = SubscriptOf(d.WavelengthCount);
  if (surfaces < 1 || wavelengths < 1) throw RunTimeError(ErrorKind::SubscriptOutOfRange);
  const LensShape lens = ShapeOf(work, surfaces);
  pic.ray = given ? *given : ChosenInputRay(d, work, lens, wavelengths, surfaces);

  const std::vector<RayAtSurfaces> rays = TraceAll(d, work, pic.ray, wavelengths, surfaces);
  const std::vector<double> largest = LargestHeights(rays, surfaces);
  pic.surfaces = OutlineSurfaces(lens, Apertures(largest, lens.fallback), largest, pic.notes);
  for (const SurfaceOutline& s : pic.surfaces) pic.apertureTop = std::max(pic.apertureTop, s.semiAperture);
  pic.elements = OutlineElements(pic.surfaces);

  const AxialExtent extent = ExtentAlongAxis(rays, lens, pic.apertureTop);
  pic.frame = DrawingFrame(extent, pic.surfaces, largest, lens, pic.apertureTop);
  pic.scaleBar = RoundStep(pic.frame.Width(), 5);

  for (long w = 0; w < wavelengths; ++w) {
    const RayAtSurfaces& r = rays[w];
    TracedRay t;
    t.wavelengthMetres = d.Wavelength(w + 1);
    t.heights = r.height;
    const std::optional<double> crossing = extent.crossing[w];
    t.crossesAxis = crossing && *crossing <= pic.frame.right;
    t.path = RayPath(r, pic.ray.angle, t.crossesAxis ? crossing : std::nullopt, pic.surfaces, lens, pic.frame);
    t.focus = extent.focus[w];
    if (std::optional<std::string> note = FocusNote(r, t.wavelengthMetres, t.focus))
      pic.notes.push_back(std::move(*note));
    pic.rays.push_back(std::move(t));
  }
  pic.media = ShadeMedia(rays.front().inputIndex, rays.front().outputIndex, pic.surfaces, pic.frame);
  return pic;
}

} // namespace

LensPicture LayOutLens(const Design& d, const Ray& input) { return LayOut(d, input); }

LensPicture LayOutLens(const Design& d) { return LayOut(d, std::nullopt); }

} // namespace vitraro
