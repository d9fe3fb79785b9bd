// The lens drawn with its aperture: the stop, the pupils and the paraxial
// marginal and chief rays of every wavelength. The rays' heights are those
// of the traces at the vertex planes; a ray meets a surface drawn where its
// profile has that height, and runs straight from the object (or the left
// edge) to the first surface and from the last surface to the image (or the
// right edge) on the lines the traces give through the vertex planes.
#include <algorithm>
#include <cmath>

#include "model/run_time_error.h"
#include "pictures/colour.h"
#include "pictures/lens_layout.h"
#include "pictures/lens_parts.h"

namespace vitraro {

using namespace lens_parts;

namespace {

LensShape ShapeOf(const ParaxialRays& p) {
  LensShape lens;
  double z = 0;
  for (const SurfaceRays& s : p.surfaces) {
    lens.vertex.push_back(z);
    lens.radius.push_back(s.value * kMillimetres);
    z += s.distanceAfter * kMillimetres;
  }
  lens.track = lens.vertex.back();
  lens.fallback = std::max(lens.track / 4, 1.0);
  return lens;
}

// At each surface the largest height of a beam at the edge of the field,
// the marginal and the chief ray's heights together, over the wavelengths,
// mm.
std::vector<double> BeamHeights(const std::vector<ParaxialRays>& rays) {
  std::vector<double> largest(rays.front().surfaces.size(), 0);
  for (const ParaxialRays& p : rays)
    for (std::size_t s = 0; s < largest.size(); ++s) {
      const SurfaceRays& at = p.surfaces[s];
      const double h = std::fabs(at.marginal.height) + (p.chief ? std::fabs(at.chief.height) : 0.0);
      largest[s] = std::max(largest[s], h * kMillimetres);
    }
  return largest;
}

// Where the marks and the ends of the rays fall along the axis, mm, each
// absent where it lies out of reach of the lens; and the extent that holds
// them.
struct Places {
  double left = 0, right = 0, reach = 0;
  std::optional<double> object;
  std::vector<std::optional<double>> focus, image; // per wavelength
  std::optional<double> entrancePupil, exitPupil;  // the primary wavelength's
};

Places PlacesOf(const std::vector<ParaxialRays>& rays, const ParaxialRays& first, const LensShape& lens,
                double apertureTop, double stop) {
  const auto extremes = std::minmax_element(lens.vertex.begin(), lens.vertex.end());
  const double nearest = *extremes.first, farthest = *extremes.second;
  const double reference = std::max({farthest - nearest, 2 * apertureTop, 1e-3});
  Places at;
  at.reach = 12 * reference;
  at.left = std::min(nearest - 0.25 * reference, stop), at.right = std::max(farthest + 0.3 * reference, stop);
  auto within = [&](double z) { return z >= nearest - at.reach && z <= farthest + at.reach; };
  auto keep = [&](std::optional<double>& place, double z) {
    if (!within(z)) return;
    place = z;
    at.left = std::min(at.left, z), at.right = std::max(at.right, z);
  };
  if (first.objectDistance && *first.objectDistance < 0) keep(at.object, *first.objectDistance * kMillimetres);
  if (first.entrancePupil.distance) keep(at.entrancePupil, *first.entrancePupil.distance * kMillimetres);
  if (first.exitPupil.distance) keep(at.exitPupil, lens.track + *first.exitPupil.distance * kMillimetres);
  for (const ParaxialRays& p : rays) {
    at.focus.emplace_back(), at.image.emplace_back();
    if (p.firstOrder.bfd) keep(at.focus.back(), lens.track + *p.firstOrder.bfd * kMillimetres);
    if (p.imageDistance && *p.imageDistance > 0) keep(at.image.back(), lens.track + *p.imageDistance * kMillimetres);
  }
  return at;
}

// The stop's plane and semi-diameter (the primary wavelength's, which holds
// the aperture), its bars reaching past the lens's largest semi-aperture.
StopMark StopOf(const ParaxialRays& p, const LensShape& lens, double apertureTop) {
  StopMark stop;
  stop.z = lens.vertex[p.stop.surface - 1] + p.stop.offset * kMillimetres;
  stop.radius = p.stopDiameter / 2 * kMillimetres;
  stop.outer = std::max(1.3 * stop.radius, 1.1 * apertureTop);
  return stop;
}

// The ray's height at the plane z, on its line after the last surface.
double HeightBehind(const ParaxialRays& p, double sign, bool chief, const LensShape& lens, double z) {
  const Ray& out = chief ? p.chiefOut : p.marginalOut;
  return sign * (out.height * kMillimetres + Slope(out.angle, p.imageIndex) * (z - lens.track));
}

// The frame: the extent with a margin, and above and below the axis room
// over the surfaces, the beam, the stop's bars and the object and image
// where they are drawn.
Frame ApertureFrame(const LensPicture& pic, const Places& at, const std::vector<ParaxialRays>& rays,
                    const std::vector<double>& beam, const LensShape& lens) {
  double top = pic.stop->outer;
  for (std::size_t s = 0; s < beam.size(); ++s) top = std::max({top, pic.surfaces[s].semiAperture, beam[s]});
  if (at.object && rays.front().objectHeight) top = std::max(top, std::fabs(*rays.front().objectHeight) * kMillimetres);
  for (std::size_t w = 0; w < rays.size(); ++w)
    if (at.image[w] && rays[w].chief)
      top = std::max(top, std::fabs(HeightBehind(rays[w], 1, true, lens, *at.image[w])));
  if (!(top > 0)) top = lens.fallback;
  const double pad = 0.06 * (at.right - at.left);
  const Frame frame{at.left - pad, at.right + pad, -1.2 * top, 1.2 * top};
  CheckDrawable(frame, {lens.track, pic.apertureTop, pic.stop->outer});
  return frame;
}

// One ray as drawn: sign +1 for the traced ray, -1 for its mirror image
// (the marginal ray through the lower edge of the pupil).
Polyline PathOf(const ParaxialRays& p, double sign, bool chief, const LensPicture& pic, const LensShape& lens,
                const Places& at, std::optional<double> image) {
  const std::size_t count = p.surfaces.size();
  std::vector<Point> meets;
  bool forwards = true;
  for (std::size_t s = 0; s < count; ++s) {
    const RayAtSurface& r = chief ? p.surfaces[s].chief : p.surfaces[s].marginal;
    const double y = sign * r.height * kMillimetres;
    const double z = std::fabs(y) <= pic.surfaces[s].semiAperture ? lens.vertex[s] + Sag(y, lens.radius[s])
                                                                  : lens.vertex[s];
    if (s > 0 && z < meets.back().x) forwards = false;
    meets.push_back({z, y});
  }
  if (!forwards)
    for (std::size_t s = 0; s < count; ++s) meets[s].x = lens.vertex[s];
  const Frame& f = pic.frame;
  const Ray& in = chief ? p.chiefIn : p.marginalIn;
  const Point first{lens.vertex.front(), meets.front().y};
  Polyline path;
  if (at.object)
    path.push_back({*at.object, sign * (chief ? *p.objectHeight : 0.0) * kMillimetres});
  else
    path.push_back(ToEdge(first, sign * Slope(in.angle, p.objectIndex), -1, f.left, f.top));
  path.insert(path.end(), meets.begin(), meets.end());
  const Ray& out = chief ? p.chiefOut : p.marginalOut;
  const Point last{lens.track, sign * out.height * kMillimetres};
  const double slope = sign * Slope(out.angle, p.imageIndex);
  path.push_back(image ? Point{*image, HeightBehind(p, sign, chief, lens, *image)}
                       : ToEdge(last, slope, 1, f.right, f.top));
  return path;
}

// Where a mark or a point off the drawing lies, as a note says it.
std::string OffTheDrawing(const std::string& what, double mm, const char* from) {
  return what + " lies " + Millimetres(mm) + " from the " + from + " surface, off the drawing";
}

// The pupils marked where they fall, and the notes of those that do not.
void MarkPupils(LensPicture& pic, const ParaxialRays& p, const Places& at, bool several) {
  const std::string colour = several ? " at " + NanometreLabel(p.wavelengthMetres) : "";
  const struct {
    const char *label, *name, *from;
    const Pupil& pupil;
    std::optional<double> z;
  } pupils[] = {{"EP", "the entrance pupil", "first", p.entrancePupil, at.entrancePupil},
                {"XP", "the exit pupil", "last", p.exitPupil, at.exitPupil}};
  for (const auto& x : pupils) {
    if (x.z)
      pic.pupils.push_back({x.label, *x.z, *x.pupil.diameter / 2 * kMillimetres});
    else if (!x.pupil.distance)
      pic.notes.push_back(x.name + colour + " lies at infinity");
    else
      pic.notes.push_back(OffTheDrawing(x.name + colour, *x.pupil.distance * kMillimetres, x.from));
  }
  if (several && !pic.pupils.empty())
    pic.notes.push_back("the pupils drawn are those at " + NanometreLabel(p.wavelengthMetres));
}

// The notes of a wavelength's back focal point and image off the drawing.
void NoteFocusAndImage(LensPicture& pic, const ParaxialRays& p, const Places& at, std::size_t w) {
  const std::string colour = "at " + NanometreLabel(p.wavelengthMetres);
  if (p.firstOrder.Afocal())
    pic.notes.push_back(colour + " the system is afocal: no back focal point");
  else if (!at.focus[w])
    pic.notes.push_back(OffTheDrawing(colour + " the back focal point", *p.firstOrder.bfd * kMillimetres, "last"));
  if (p.objectDistance && p.imageDistance && *p.imageDistance > 0 && !at.image[w])
    pic.notes.push_back(OffTheDrawing(colour + " the image", *p.imageDistance * kMillimetres, "last"));
}

ApertureSummary SummaryOf(const ParaxialRays& p, const ApertureSetup& setup) {
  ApertureSummary s;
  s.stop = p.stop;
  if (p.entrancePupil.diameter) s.pupilDiameter = *p.entrancePupil.diameter * kMillimetres;
  s.field = setup.field;
  if (p.objectDistance) s.objectDistance = *p.objectDistance * kMillimetres;
  return s;
}

} // namespace

LensPicture LayOutAperture(const std::vector<ParaxialRays>& rays, const ApertureSetup& setup, std::size_t primary) {
  if (primary >= rays.size() || rays.front().surfaces.empty()) throw RunTimeError(ErrorKind::SubscriptOutOfRange);
  const ParaxialRays& first = rays[primary];
  LensPicture pic;
  const LensShape lens = ShapeOf(first);
  const std::vector<double> beam = BeamHeights(rays);
  pic.surfaces = OutlineSurfaces(lens, Apertures(beam, lens.fallback), beam, pic.notes);
  for (const SurfaceOutline& s : pic.surfaces) pic.apertureTop = std::max(pic.apertureTop, s.semiAperture);
  pic.elements = OutlineElements(pic.surfaces);
  pic.stop = StopOf(first, lens, pic.apertureTop);

  const Places at = PlacesOf(rays, first, lens, pic.apertureTop, pic.stop->z);
  pic.frame = ApertureFrame(pic, at, rays, beam, lens);
  pic.scaleBar = RoundStep(pic.frame.Width(), 5);
  for (std::size_t w = 0; w < rays.size(); ++w) {
    const ParaxialRays& p = rays[w];
    ApertureRays r;
    r.wavelengthMetres = p.wavelengthMetres;
    r.upper = PathOf(p, 1, false, pic, lens, at, at.image[w]);
    r.lower = PathOf(p, -1, false, pic, lens, at, at.image[w]);
    if (p.chief) r.chief = PathOf(p, 1, true, pic, lens, at, at.image[w]);
    r.focus = at.focus[w];
    r.image = at.image[w];
    pic.apertureRays.push_back(std::move(r));
    NoteFocusAndImage(pic, p, at, w);
  }
  MarkPupils(pic, first, at, rays.size() > 1);
  pic.aperture = SummaryOf(first, setup);
  pic.media = ShadeMedia(first.objectIndex, first.imageIndex, pic.surfaces, pic.frame);
  return pic;
}

} // namespace vitraro
