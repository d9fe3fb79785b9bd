#include "commands/aperture_listing.h"

#include <algorithm>
#include <optional>

#include "commands/aperture_options.h"
#include "model/slot_names.h"

namespace vitraro {

namespace {

using nlohmann::json;

std::string Length(const std::optional<Double>& x, const ReportUnit& unit, const std::string& otherwise) {
  return x ? ReadableLength(*x, unit) : otherwise;
}
std::string Plain(const std::optional<Double>& x, const std::string& otherwise) { return x ? Readable(*x) : otherwise; }

std::string StopText(const ParaxialRays& p, bool stopGiven, const ReportUnit& unit) {
  std::string surface = ParameterName({true, p.stop.surface});
  if (!stopGiven) return surface + ", the first (no --stop)";
  if (p.stop.offset > 0) return ReadableLength(p.stop.offset, unit) + " behind " + surface;
  if (p.stop.offset < 0) return ReadableLength(-p.stop.offset, unit) + " in front of " + surface;
  return surface;
}

void PupilLines(std::string& text, const char* name, const Pupil& pupil, const char* from, const ReportUnit& unit) {
  if (!pupil.distance) {
    ListingLine(text, name, "at infinity", "telecentric");
    return;
  }
  ListingLine(text, name, Length(pupil.distance, unit, ""), from);
  ListingLine(text, "  diameter", Length(pupil.diameter, unit, ""));
}

// A cell right-aligned in its column, one blank before it at the least.
std::string Column(const std::string& cell, std::size_t width) { return RightAligned(cell, width, 1); }

// The marginal and chief rays after every surface, and at the stop.
void RayTable(std::string& text, const ParaxialRays& p, const ReportUnit& unit) {
  text += "  Paraxial rays after each surface (height in " + unit.word + ", reduced angle -n u):\n";
  text += "    surface" + Column("marginal y", 16) + Column("reduced angle", 16) + Column("chief y", 16) +
          Column("reduced angle", 16) + "\n";
  const auto row = [&](const std::string& name, const Ray& m, const Ray& c) {
    text += "    " + Column(name, 7) + Column(Readable(InUnit(m.height, unit), 7), 16) +
            Column(Readable(m.angle, 7), 16);
    if (p.chief) text += Column(Readable(InUnit(c.height, unit), 7), 16) + Column(Readable(c.angle, 7), 16);
    text += "\n";
  };
  for (const SurfaceRays& s : p.surfaces)
    row(std::to_string(s.surface), {s.marginal.angleAfter, s.marginal.height}, {s.chief.angleAfter, s.chief.height});
  row("stop", p.marginalAtStop, p.chiefAtStop);
}

json RayList(const ParaxialRays& p, bool chief) {
  json list = json::array();
  for (const SurfaceRays& s : p.surfaces) {
    const RayAtSurface& r = chief ? s.chief : s.marginal;
    list.push_back({{"surface", s.surface}, {"height", r.height}, {"reduced_angle", r.angleAfter}});
  }
  return list;
}

json PupilJson(const Pupil& pupil) {
  return {{"distance", JsonOrNull(pupil.distance)},
          {"diameter", JsonOrNull(pupil.diameter)},
          {"radius", pupil.diameter ? json(*pupil.diameter / 2) : json(nullptr)}};
}

} // namespace

std::string ApertureText(const ParaxialRays& p, bool stopGiven, const ReportUnit& unit) {
  std::string text;
  const bool infinite = !p.objectDistance;
  ListingLine(text, "Aperture stop", StopText(p, stopGiven, unit));
  ListingLine(text, "  diameter", ReadableLength(p.stopDiameter, unit));
  PupilLines(text, "Entrance pupil", p.entrancePupil, "from the first vertex", unit);
  PupilLines(text, "Exit pupil", p.exitPupil, "from the last vertex", unit);
  ListingLine(text, "F-number", Plain(p.fNumber, p.firstOrder.Afocal() ? "none (afocal)" : "none"),
              "EFL / entrance pupil diameter");
  ListingLine(text, "Working f-number", Plain(p.workingFNumber, "none (image at infinity)"), "1 / (2 image-side NA)");
  ListingLine(text, "Object-side NA", Plain(p.objectNumericalAperture, "none (object at infinity)"),
              p.objectNumericalAperture ? "n sin(arctan u)" : "");
  if (p.objectSlope) ListingLine(text, "  paraxial slope u", Plain(p.objectSlope, ""), "the marginal ray's");
  ListingLine(text, "Image-side NA", Plain(p.imageNumericalAperture, "none (image at infinity)"),
              p.imageNumericalAperture ? "n' sin(arctan u')" : "");
  if (p.imageSlope) ListingLine(text, "  paraxial slope u'", Plain(p.imageSlope, ""), "the marginal ray's");
  ListingLine(text, "Object distance", Length(p.objectDistance, unit, "infinity"),
              infinite ? "" : "from the first vertex");
  ListingLine(text, "Image distance", Length(p.imageDistance, unit, "infinity"),
              p.imageDistance ? "from the last vertex" : "");
  ListingLine(text, "Magnification",
              Plain(p.magnification, infinite ? "none (object at infinity)" : "none (image at infinity)"));
  if (p.objectHeight) ListingLine(text, "Object height", Length(p.objectHeight, unit, ""));
  ListingLine(text, "Image height",
              Length(p.imageHeight, unit, p.chief ? "none (image at infinity)" : "none (no field)"),
              p.imageHeight ? "the chief ray at the image" : "");
  ListingLine(text, "Lagrange invariant", Length(p.lagrangeInvariant, unit, "none (no field)"),
              p.lagrangeInvariant ? "n (ubar y - u ybar) = -H" : "");
  RayTable(text, p, unit);
  return text;
}

void AddApertureJson(json& w, const ParaxialRays& p) {
  w["f_number"] = JsonOrNull(p.fNumber);
  w["working_f_number"] = JsonOrNull(p.workingFNumber);
  w["entrance_pupil"] = PupilJson(p.entrancePupil);
  w["exit_pupil"] = PupilJson(p.exitPupil);
  w["object_numerical_aperture"] = JsonOrNull(p.objectNumericalAperture);
  w["object_marginal_slope"] = JsonOrNull(p.objectSlope);
  w["image_numerical_aperture"] = JsonOrNull(p.imageNumericalAperture);
  w["image_marginal_slope"] = JsonOrNull(p.imageSlope);
  w["magnification"] = JsonOrNull(p.magnification);
  w["object_distance"] = JsonOrNull(p.objectDistance);
  w["image_distance"] = JsonOrNull(p.imageDistance);
  w["image_height"] = JsonOrNull(p.imageHeight);
  w["lagrange_invariant"] = JsonOrNull(p.lagrangeInvariant);
  w["marginal_ray"] = RayList(p, false);
  w["chief_ray"] = p.chief ? RayList(p, true) : json(nullptr);
  w["stop"] = {{"surface", p.stop.surface}, {"offset", p.stop.offset}};
}

} // namespace vitraro
