// vitraro info DESIGN [--ray ANGLE,HEIGHT] [stop, aperture, field] [--json]
//
// The first-order data of a saved design at every wavelength in it, from the
// values entry 6 starts from: the system matrix and its determinant, power,
// focal lengths, focal distances, principal planes, nodal points and the
// total track; across wavelengths the chromatic focal shift; with a ray, the
// ray traced through the system as entry 6 traces it; with an aperture, the
// stop, the pupils, the f-numbers, the conjugates and the paraxial marginal
// and chief rays.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "commands/aperture_listing.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/help_layout.h"
#include "commands/numbers_out.h"
#include "commands/prescription_listing.h"
#include "commands/ray_option.h"
#include "commands/standard_input.h"
#include "commands/units_option.h"
#include "model/flat.h"
#include "model/input_ray.h"
#include "model/slot_names.h"
#include "optics/evaluation.h"
#include "optics/paraxial_rays.h"
#include "text/answer.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

struct InfoOptions {
  std::string design, ray, units = "m";
  bool json = false;
  CLI::Option* rayGiven = nullptr;
  ApertureOptionTexts aperture;
};

// The input ray through the system, as shown.
struct ShownRay {
  Single angle = 0, height = 0; // as typed
  Double reducedAngle = 0;      // as entry 9 stores it
  Double outputAngle = 0, outputHeight = 0;
  // Absent when the ray leaves parallel to the axis (or on it), or when
  // height / reduced angle is beyond a SINGLE.
  std::optional<Single> focalDistance;    // the results-file value, height / reduced angle
  std::optional<Double> crossingDistance; // where it crosses the axis, from the last vertex
  // The run-time error entry 6 stops on at this ray, as its trace forms the
  // output height and the focal distance: "Division by zero" for a height
  // divided by an angle of 0, "Overflow" for 0 divided by 0, a height or a
  // focal distance beyond its kind. Absent when the run goes on.
  std::optional<std::string> runError;
  bool heightBeyond = false; // the run stops on the output height itself
};

// The evaluation at one wavelength (with its determinant), the total track
// and the ray.
struct ShownWavelength : AtWavelength {
  Double totalTrack = 0;
  std::optional<ShownRay> ray;
  std::optional<ParaxialRays> paraxial; // with an aperture
};

struct Info {
  std::vector<std::string> notes; // what the values are taken from
  bool contact = false;           // a distance of 0: the surfaces touch
  std::vector<std::string> varied;
  std::vector<ShownWavelength> wavelengths;
  std::optional<Double> chromaticFocalShift;
  Double longest = 0, shortest = 0; // the wavelengths of the shift, metres
  bool stopGiven = false;
};

// The input ray through the system as entry 6 traces it, the focal
// distance formed as the run forms it: where the run would stop, what it
// stops on is kept and the ray is reported without a focal distance. Should
// its height not fit a DOUBLE while its angle is 0, the output height traced
// before it stands (0 at the first wavelength).
ShownRay Trace(const AtWavelength& at, const Ray& input, Single angle, Single height, Double& lastHeight) {
  ShownRay ray;
  ray.angle = angle;
  ray.height = height;
  ray.reducedAngle = input.angle;
  ray.outputAngle = OutputAngleOf(at.system, input);
  if (ray.outputAngle == 0) {
    try {
      lastHeight = OutputHeightOf(at.system, input);
    } catch (const RunTimeError& error) {
      ray.runError = error.Message();
      ray.heightBeyond = true;
    }
    ray.outputHeight = lastHeight;
  } else {
    ray.outputHeight = lastHeight = OutputHeightOf(at.system, input);
  }
  if (ray.runError) return ray;
  try {
    ray.focalDistance = FocalDistanceOf(ray.outputAngle, ray.outputHeight);
  } catch (const RunTimeError& error) {
    ray.runError = error.Message();
  }
  // A crossing beyond a DOUBLE (an output angle below the smallest normal
  // DOUBLE, as the run's flat surfaces can leave) is shown as none.
  const Extended crossing = ray.outputAngle != 0 ? Extended(at.outputIndex) * ray.outputHeight / ray.outputAngle : 0;
  if (ray.outputAngle != 0 && std::fabs(crossing) <= std::numeric_limits<Double>::max())
    ray.crossingDistance = static_cast<Double>(crossing);
  return ray;
}

// The ray's output and its axis crossing with the surfaces in contact, where
// a distance of 0 makes them differ from the run's; its focal distance and
// what the run stops on stay the run's.
void InContact(ShownRay& ray, const AtWavelength& at, const Ray& input) {
  ray.outputAngle = OutputAngleOf(at.system, input);
  ray.outputHeight = OutputHeightOf(at.system, input);
  ray.crossingDistance.reset();
  if (ray.outputAngle != 0)
    ray.crossingDistance = StoreDouble(Extended(at.outputIndex) * ray.outputHeight / ray.outputAngle);
}

Info Gather(const Design& d, const std::optional<std::pair<Single, Single>>& ray,
            const std::optional<ApertureSetup>& aperture) {
  Info info;
  for (Single s : CountSingle(1, d.SurfaceCount))
    if (d.CurvatureSampleCount(s) > 1) info.varied.push_back(ParameterName({true, SubscriptOf(s)}));
  for (Single x : CountSingle(1, d.DistanceCount)) {
    if (d.DistanceSampleCount(x) > 1) info.varied.push_back(ParameterName({false, SubscriptOf(x)}));
    if (d.DistanceSamples(x, 0) == 0)
      info.notes.push_back(ParameterName({false, SubscriptOf(x)}) + " is 0 in the design: the surfaces touch");
  }
  info.contact = !info.notes.empty();

  // The first-order data with a distance of 0 as contact; the ray's focal
  // distance as the run forms it, a distance of 0 as kSmallestDistance.
  Workspace work(d), run(d);
  TakeFirstSamples(d, work, ZeroDistance::Contact);
  TakeFirstSamples(d, run, ZeroDistance::AsTheRun);
  const Ray input = ray ? EnteredRay(d, ray->first, ray->second) : InputRayOf(d);
  Double lastHeight = 0;
  for (Single w : CountSingle(1, d.WavelengthCount)) {
    ShownWavelength at{EvaluateAtWavelength(d, work, w, input, {.determinant = true}), 0, std::nullopt, std::nullopt};
    Extended track = 0;
    for (Single x : CountSingle(1, d.DistanceCount)) track += work.CurrentDistance(x);
    at.totalTrack = StoreDouble(track);
    if (ray) {
      // The run's ray: a distance of 0 as kSmallestDistance and a flat
      // surface as its value's quotient, which differs from no refraction
      // only where the flat surfaces' quotients are all the power there is.
      const bool flat = HasFlatSurface(d);
      AtWavelength asRun = at;
      if (info.contact || flat) {
        TakeIndices(d, run, w);
        asRun.system = FormSystemMatrix(d, run, FlatSurfaces::AsValues);
      }
      at.ray = Trace(asRun, input, ray->first, ray->second, lastHeight);
      if (info.contact) InContact(*at.ray, at, input);
    }
    info.wavelengths.push_back(at);
  }
  if (aperture) {
    const std::vector<ParaxialRays> rays = TraceAtEveryWavelength(d, *aperture);
    for (std::size_t k = 0; k < rays.size(); ++k) info.wavelengths[k].paraxial = rays[k];
  }

  // The back focal distance at the longest wavelength less that at the
  // shortest: positive when the longer wavelength comes to focus farther
  // behind the last vertex.
  if (info.wavelengths.size() > 1) {
    const ShownWavelength* shortest = &info.wavelengths.front();
    const ShownWavelength* longest = shortest;
    for (const ShownWavelength& at : info.wavelengths) {
      if (at.wavelengthMetres < shortest->wavelengthMetres) shortest = &at;
      if (at.wavelengthMetres > longest->wavelengthMetres) longest = &at;
    }
    if (shortest != longest && longest->firstOrder.bfd && shortest->firstOrder.bfd) {
      info.chromaticFocalShift = StoreDouble(Extended(*longest->firstOrder.bfd) - *shortest->firstOrder.bfd);
      info.longest = longest->wavelengthMetres;
      info.shortest = shortest->wavelengthMetres;
    }
  }
  return info;
}

nlohmann::json Number(const std::optional<Double>& x) { return x ? nlohmann::json(*x) : nlohmann::json(nullptr); }

std::string Json(const std::string& path, const Info& info) {
  using nlohmann::json;
  json wavelengths = json::array();
  for (const ShownWavelength& at : info.wavelengths) {
    const FirstOrder& f = at.firstOrder;
    json w = {
        {"wavelength_m", at.wavelengthMetres},
        {"input_index", at.inputIndex},
        {"output_index", at.outputIndex},
        {"system_matrix", {{at.system.a11, at.system.a12}, {at.system.a21, at.system.a22}}},
        {"determinant", at.determinant},
        {"power", f.power},
        {"afocal", f.Afocal()},
        {"angular_magnification", Number(f.angularMagnification)},
        {"efl", Number(f.efl)},
        {"front_focal_length", Number(f.frontFocalLength)},
        {"back_focal_length", Number(f.backFocalLength)},
        {"bfd", Number(f.bfd)},
        {"ffd", Number(f.ffd)},
        {"front_principal_plane", Number(f.frontPrincipalPlane)},
        {"back_principal_plane", Number(f.backPrincipalPlane)},
        {"front_nodal_point", Number(f.frontNodalPoint)},
        {"back_nodal_point", Number(f.backNodalPoint)},
        {"total_track", at.totalTrack},
    };
    if (at.paraxial) AddApertureJson(w, *at.paraxial);
    if (at.ray) {
      const ShownRay& r = *at.ray;
      w["ray"] = {
          {"angle", r.angle},
          {"height", r.height},
          {"reduced_angle", r.reducedAngle},
          {"output_reduced_angle", r.outputAngle},
          {"output_height", r.outputHeight},
          {"focal_distance", r.focalDistance ? json(*r.focalDistance) : json(nullptr)},
          {"crossing_distance", Number(r.crossingDistance)},
          {"run_error", r.runError ? json(*r.runError) : json(nullptr)},
      };
    }
    wavelengths.push_back(w);
  }
  const json all = {
      {"design", path},
      {"varied", info.varied},
      {"wavelengths", wavelengths},
      {"chromatic_focal_shift", Number(info.chromaticFocalShift)},
  };
  // A file name need not be UTF-8: bytes that are not are shown as U+FFFD.
  return all.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// What the listing is of: the design's counts, what it varies, the notes on
// the values taken, and the sign of distances.
std::string HeaderText(const std::string& path, const Design& d, const Info& info, const ReportUnit& unit) {
  std::string text = "Design " + path + ": " + DigitText(d.ElementCount) +
                     (d.ElementCount == 1 ? " element, " : " elements, ") + DigitText(d.WavelengthCount) +
                     (d.WavelengthCount == 1 ? " wavelength\n" : " wavelengths\n");
  // Wrapped at 80 columns: a design may vary many parameters.
  if (!info.varied.empty()) {
    std::string varied = "Varied in the design:";
    for (std::size_t k = 0; k < info.varied.size(); ++k) varied += (k ? ", " : " ") + info.varied[k];
    text += Wrapped(varied + ". Shown at sample 0 (the low end of each range), where sweep begins.", 80) + "\n";
  }
  for (const std::string& note : info.notes) text += Wrapped("Note: " + note + ".", 80) + "\n";
  // The focal-distance run (sweep, the dialogue's Calculate Focal Distance)
  // takes it otherwise; with a ray, its focal distance is the run's.
  const std::string smallest = WriteForm(kSmallestDistance) + " m";
  const std::string runs = "sweep and the dialogue's Calculate Focal Distance";
  if (info.contact && !info.wavelengths.empty() && info.wavelengths.front().ray)
    text += Wrapped("A distance of 0 is contact (no gap) in every value below but the ray's focal distance as in "
                    "the results file, which takes it as " +
                        smallest + ", as " + runs + " do.",
                    80) +
            "\n";
  else if (info.contact)
    text += Wrapped("A distance of 0 is contact (no gap) in every value below; " + runs + " take it as " + smallest +
                        ".",
                    80) +
            "\n";
  text += "Distances in " + (unit.power == 0 ? std::string("metres") : unit.word) +
          ", positive in the direction of the light from the point\n"
          "named, negative in front of it.\n";
  return text;
}

// The input ray traced through the system, and where it meets the axis or
// why entry 6 would stop on it.
void RayText(std::string& text, const ShownRay& r, const ReportUnit& unit) {
  text += "  Ray of angle " + ShortestSingle(r.angle) + " rad at height " + SingleLength(r.height, unit) +
          " (reduced angle " + Readable(r.reducedAngle) + " rad)\n";
  ListingLine(text, "  Output reduced angle", Readable(r.outputAngle) + " rad");
  ListingLine(text, "  Output height", ReadableLength(r.outputHeight, unit));
  if (r.focalDistance) {
    // The results file holds metres, as the run writes them.
    if (unit.power == 0)
      ListingLine(text, "  Focal distance", WriteForm(*r.focalDistance) + " m", "as in the results file");
    else
      ListingLine(text, "  Focal distance",
                  SingleLength(std::get<Single>(LeadingNumber(WriteForm(*r.focalDistance), ValueKind::Single)), unit),
                  "results file: " + WriteForm(*r.focalDistance) + " m");
    if (r.crossingDistance)
      ListingLine(text, "  Axis crossing", ReadableLength(*r.crossingDistance, unit), "from the last vertex");
    else
      text += "    With its surfaces in contact the ray leaves parallel to the axis.\n";
  } else if (r.crossingDistance) {
    ListingLine(text, "  Focal distance", "beyond a SINGLE", "sweep would stop on Overflow");
    ListingLine(text, "  Axis crossing", ReadableLength(*r.crossingDistance, unit), "from the last vertex");
  } else if (r.outputAngle != 0) {
    text += "    The ray leaves nearly parallel to the axis: it crosses it beyond the\n"
            "    range of a DOUBLE (sweep would stop on an overflow).\n";
  } else if (r.heightBeyond) {
    text += "    The ray leaves parallel to the axis at a height beyond a DOUBLE: it has no\n"
            "    focal distance (sweep would stop on an overflow).\n";
  } else if (r.outputHeight == 0) {
    text += "    The ray leaves on the axis, parallel to it: it has no focal distance\n"
            "    (sweep would stop on an overflow, 0 divided by 0).\n";
  } else {
    text += "    The ray leaves parallel to the axis: it has no focal distance\n"
            "    (sweep would stop on a division by zero).\n";
  }
}

// The system matrix with its rows and columns named: it takes the column
// (reduced angle, height) before the first surface to the one after the
// last. Its upper right element is a power, its lower left a length.
void MatrixText(std::string& text, const ShownWavelength& at, const ReportUnit& unit) {
  const std::string cell[2][2] = {{Readable(at.system.a11), Readable(PerUnit(at.system.a12, unit)) + " 1/" + unit.word},
                                  {ReadableLength(at.system.a21, unit), Readable(at.system.a22)}};
  const std::string heads[2] = {"reduced angle in", "height in"};
  const std::size_t first = std::max({heads[0].size(), cell[0][0].size(), cell[1][0].size()}) + 3;
  const auto row = [&](const std::string& a, const std::string& b) {
    return a + std::string(first - a.size(), ' ') + b;
  };
  ListingLine(text, "System matrix", "on the column (reduced angle in rad, height in " + unit.word + ")");
  ListingLine(text, "", row(heads[0], heads[1]));
  ListingLine(text, "  reduced angle out", row(cell[0][0], cell[0][1]));
  ListingLine(text, "  height out", row(cell[1][0], cell[1][1]));
}

// One wavelength: the system matrix, its determinant, the first-order data,
// the total track and the ray.
void WavelengthText(std::string& text, const ShownWavelength& at, const ReportUnit& unit, bool stopGiven) {
  const FirstOrder& f = at.firstOrder;
  const auto length = [&unit](Double x) { return ReadableLength(x, unit); };
  text += "\nWavelength " + DigitText(at.wavelengthNumber) + ": " + WavelengthNanometres(at.wavelengthMetres, 7) +
          " nm (input index " + ReadableHeld(at.inputIndex) + ", output index " + ReadableHeld(at.outputIndex) + ")\n";
  MatrixText(text, at, unit);
  ListingLine(text, "Determinant", Readable(at.determinant));
  ListingLine(text, "Power", Readable(PerUnit(f.power, unit)) + " 1/" + unit.word);
  if (f.Afocal()) {
    text += "  The system is afocal (power 0 to the rounding of its surface powers): it has\n"
            "  no focal points, principal planes or nodal points.\n";
    if (f.angularMagnification)
      ListingLine(text, "Angular magnification", Readable(*f.angularMagnification), "output angle / input angle");
  } else {
    ListingLine(text, "Effective focal length", length(*f.efl), "1 / power");
    ListingLine(text, "Front focal length", length(*f.frontFocalLength), "from the front principal point");
    ListingLine(text, "Back focal length", length(*f.backFocalLength), "from the back principal point");
    ListingLine(text, "Front focal distance", length(*f.ffd), "from the first vertex");
    ListingLine(text, "Back focal distance", length(*f.bfd), "from the last vertex");
    ListingLine(text, "Front principal plane", length(*f.frontPrincipalPlane), "from the first vertex");
    ListingLine(text, "Back principal plane", length(*f.backPrincipalPlane), "from the last vertex");
    ListingLine(text, "Front nodal point", length(*f.frontNodalPoint), "from the first vertex");
    ListingLine(text, "Back nodal point", length(*f.backNodalPoint), "from the last vertex");
  }
  ListingLine(text, "Total track", length(at.totalTrack), "first vertex to the last");
  if (at.paraxial) text += ApertureText(*at.paraxial, stopGiven, unit);
  if (at.ray) RayText(text, *at.ray, unit);
}

std::string Text(const std::string& path, const Design& d, const Info& info, const ReportUnit& unit) {
  // The design's name and counts, then its prescription, then the rest of
  // the header.
  const std::string header = HeaderText(path, d, info, unit);
  const std::size_t named = header.find('\n') + 1;
  std::string text = header.substr(0, named) + "\n" + PrescriptionListing(d, unit) + "\n" + header.substr(named);
  for (const ShownWavelength& at : info.wavelengths) WavelengthText(text, at, unit, info.stopGiven);
  text += "\n";
  if (info.chromaticFocalShift)
    text += "Chromatic focal shift: " + ReadableLength(*info.chromaticFocalShift, unit) +
            "\n  (the back focal distance at " + WavelengthNanometres(info.longest, 7) + " nm less that at " +
            WavelengthNanometres(info.shortest, 7) + " nm)\n";
  else if (info.wavelengths.size() == 1)
    text += "Chromatic focal shift: none (one wavelength)\n";
  else
    text += "Chromatic focal shift: none (an afocal wavelength, or all wavelengths equal)\n";
  return text;
}

int RunInfoCommand(const InfoOptions& o, CommandStreams streams) {
  CheckCommandFiles({{"DESIGN", "design file", o.design}}, {});
  std::optional<std::pair<Single, Single>> ray;
  if (o.rayGiven->count() > 0) ray = ParseRay(o.ray);
  const ApertureRequest request = ReadApertureOptions(o.aperture);
  const Design d = LoadDesignForCommand(o.design, *streams.in);
  std::optional<ApertureSetup> aperture;
  if (request.Any()) aperture = CheckApertureRequest(request, d);
  Info info = Gather(d, ray, aperture);
  info.stopGiven = request.stop.has_value();
  streams.out << (o.json ? Json(o.design, info)
                         : Text(IsStandardInput(o.design) ? "(" + std::string(kStandardInputName) + ")" : o.design, d,
                                info, ReportUnitOf(o.units)));
  streams.out.flush();
  return kCommandDone;
}

} // namespace

void AddInfoCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("info", "The first-order data of a design at each of its wavelengths");
  sub->footer("A varied surface or distance is taken at its first sample, the value the focal-distance run "
              "starts from.");
  auto o = std::make_shared<InfoOptions>();
  sub->add_option("DESIGN", o->design, "the design file ('-': read it from standard input)")->required();
  o->rayGiven = sub->add_option("--ray", o->ray,
                                "also trace this input ray, as the focal-distance run does: angle in radians, "
                                "height in metres or with a unit, e.g. 0,.001 or 0,1mm")
                    ->type_name("ANGLE,HEIGHT");
  AddUnitsOption(*sub, o->units, "; the JSON stays in metres");
  sub->add_flag("--json", o->json, "print one JSON object instead of the table");
  AddApertureOptions(*sub, o->aperture);
  sub->callback([o, streams, &action] { action = [o, streams] { return RunInfoCommand(*o, streams); }; });
}

} // namespace vitraro
