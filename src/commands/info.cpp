// vitraro info DESIGN [--ray ANGLE,HEIGHT] [stop, aperture, field]
//                     [--wavelength N] [--all-wavelengths] [--json]
//
// The first-order data of a saved design, from the values entry 6 starts
// from: at the primary wavelength in full (the system matrix and its
// determinant, power, focal lengths, focal distances, principal planes,
// nodal points and the total track; with a ray, the ray traced through the
// system as entry 6 traces it; with an aperture, the stop, the pupils, the
// f-numbers, the conjugates and the paraxial marginal and chief rays), at
// the other wavelengths in one table of their focal data, pupils and
// differences from the primary (in full with --all-wavelengths); across
// wavelengths the chromatic focal shift. The JSON holds every wavelength in
// full.
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "analysis/analysis.h"
#include "analysis/real_setup.h"
#include "commands/aperture_listing.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/listing.h"
#include "commands/prescription_listing.h"
#include "commands/real_rays_input.h"
#include "commands/real_shapes.h"
#include "commands/ray_option.h"
#include "commands/standard_input.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "model/slot_names.h"
#include "text/answer.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

struct InfoOptions {
  std::string design, ray, units;
  std::optional<std::string> wavelength;
  bool json = false, allWavelengths = false;
  CLI::Option* rayGiven = nullptr;
  ApertureOptionTexts aperture;
};

// The real chief ray of the full field at the primary wavelength on the
// paraxial image plane, beside the paraxial image height: or why it has
// none (it misses a surface, is totally reflected, or the lens's conics do
// not reach their semi-diameters).
struct RealChiefRay {
  std::optional<Double> imageHeight, distortionPercent;
  std::string failure;
};

// The analysis with what the listing says of the design: the notes on the
// values taken, what it varies, and whether --stop placed the stop.
struct Info : Analysis {
  std::vector<std::string> notes; // what the values are taken from
  std::vector<std::string> varied;
  bool stopGiven = false;
  // Where the stop, aperture, field and object came from: the lens's file or
  // the command line.
  std::vector<std::string> origins;
  ApertureRequest request; // the request as merged, for the JSON's "setup"
  LensForm form = LensForm::DesignFile;
  Single primaryNumber = 1; // the primary wavelength's number
  std::optional<RealChiefRay> realChief; // with a field and a paraxial image
};

std::optional<RealChiefRay> RealChiefRayOf(const Design& d, const ApertureSetup& aperture, Single primary,
                                           const SurfaceShapes& shapes, const ReportUnit& unit) {
  RealChiefRay chief;
  try {
    RefuseSagBeyondSemiDiameter(d, shapes, unit);
  } catch (const UserError& refused) {
    chief.failure = refused.what();
    return chief;
  }
  // The real rays are aimed at the entrance pupil: a lens whose entrance
  // pupil lies at infinity lists none, and info goes on.
  RealRaySetup setup;
  try {
    setup = RealRaySetupOf(d, aperture, primary, shapes);
  } catch (const UserError& refused) {
    if (refused.Kind() != UserErrorKind::Aperture) throw;
    chief.failure = refused.what();
    return chief;
  }
  if (!setup.fullField || !setup.paraxialImage || !setup.primaryRays.imageHeight) return std::nullopt;
  // The reference of the distortion: the ray through the pupil's centre,
  // whatever the semi-diameters.
  RealLens lens = setup.lenses[setup.primary];
  for (RealSurface& s : lens.surfaces) s.semiDiameter.reset();
  const RealTrace trace = TraceRealRay(lens, PupilRay(lens, setup.aim, *setup.fullField, 0, 0));
  if (trace.fate == RayFate::Missed) {
    chief.failure = "it misses surface " + std::to_string(trace.stoppedAt);
    return chief;
  }
  if (trace.fate == RayFate::TotallyReflected) {
    chief.failure = "it is totally reflected at surface " + std::to_string(trace.stoppedAt);
    return chief;
  }
  const std::optional<PlanePoint> at = PointOnPlane(trace.out, *setup.paraxialImage);
  if (!at) return std::nullopt;
  chief.imageHeight = at->y;
  const Double paraxial = *setup.primaryRays.imageHeight;
  if (paraxial != 0) chief.distortionPercent = (at->y - paraxial) / paraxial * 100;
  return chief;
}

Info Gather(const Design& d, const std::optional<std::pair<Single, Single>>& ray,
            const std::optional<ApertureSetup>& aperture, Single primary) {
  AnalysisRequest request;
  request.primary = primary;
  if (ray) request.ray = TypedRay{ray->first, ray->second};
  request.aperture = aperture;
  request.parts = {.ray = ray.has_value(), .pupils = aperture.has_value()};
  Info info;
  static_cast<Analysis&>(info) = Analyse(d, request);
  info.primaryNumber = primary;
  for (Single s : CountSingle(1, d.SurfaceCount))
    if (d.CurvatureSampleCount(s) > 1) info.varied.push_back(ParameterName({true, SubscriptOf(s)}));
  for (Single x : CountSingle(1, d.DistanceCount)) {
    if (d.DistanceSampleCount(x) > 1) info.varied.push_back(ParameterName({false, SubscriptOf(x)}));
    if (d.DistanceSamples(x, 0) == 0)
      info.notes.push_back(ParameterName({false, SubscriptOf(x)}) + " is 0 in the design: the surfaces touch");
  }
  return info;
}

std::string Json(const std::string& path, const Info& info) {
  using nlohmann::json;
  json wavelengths = json::array();
  for (const WavelengthAnalysis& at : info.wavelengths) {
    const FirstOrder& f = at.firstOrder;
    json w = {
        {"wavelength_m", at.wavelengthMetres},
        {"input_index", at.inputIndex},
        {"output_index", at.outputIndex},
        {"system_matrix", {{at.system.a11, at.system.a12}, {at.system.a21, at.system.a22}}},
        {"determinant", at.determinant},
        {"power", f.power},
        {"afocal", f.Afocal()},
        {"angular_magnification", JsonOrNull(f.angularMagnification)},
        {"efl", JsonOrNull(f.efl)},
        {"front_focal_length", JsonOrNull(f.frontFocalLength)},
        {"back_focal_length", JsonOrNull(f.backFocalLength)},
        {"bfd", JsonOrNull(f.bfd)},
        {"ffd", JsonOrNull(f.ffd)},
        {"front_principal_plane", JsonOrNull(f.frontPrincipalPlane)},
        {"back_principal_plane", JsonOrNull(f.backPrincipalPlane)},
        {"front_nodal_point", JsonOrNull(f.frontNodalPoint)},
        {"back_nodal_point", JsonOrNull(f.backNodalPoint)},
        {"total_track", info.totalTrack},
    };
    if (at.paraxial) AddApertureJson(w, *at.paraxial);
    if (at.ray) {
      const InputRayTrace& r = *at.ray;
      w["ray"] = {
          {"angle", r.typed->angle},
          {"height", r.typed->height},
          {"reduced_angle", r.reducedAngle},
          {"output_reduced_angle", r.outputAngle},
          {"output_height", r.outputHeight},
          {"focal_distance", JsonOrNull(r.focalDistance)},
          {"crossing_distance", JsonOrNull(r.crossingDistance)},
          {"run_error", JsonOrNull(r.runError)},
      };
    }
    wavelengths.push_back(w);
  }
  const json all = {
      {"design", path},
      {"form", LensFormName(info.form)},
      {"setup", RequestOriginsJson(info.request)},
      {"varied", info.varied},
      {"primary", SubscriptOf(info.primaryNumber)},
      {"wavelengths", wavelengths},
      {"chromatic_focal_shift", info.chromaticFocalShift ? json(info.chromaticFocalShift->shift) : json(nullptr)},
      {"real_chief_ray", info.realChief && info.realChief->imageHeight
                             ? json{{"image_height", *info.realChief->imageHeight},
                                    {"distortion_percent", JsonOrNull(info.realChief->distortionPercent)}}
                             : json(nullptr)},
  };
  // A file name need not be UTF-8: JsonText shows what is not as U+FFFD.
  return JsonText(all);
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
    text += Wrapped(varied + ". Shown at sample 0 (the low end of each range), where sweep begins.", kListingColumns) +
            "\n";
  }
  for (const std::string& note : info.notes) text += Wrapped("Note: " + note + ".", kListingColumns) + "\n";
  for (const std::string& origin : info.origins) text += Wrapped(origin, kListingColumns, 2) + "\n";
  // The focal-distance run (sweep, the dialogue's Calculate Focal Distance)
  // takes it otherwise; with a ray, its focal distance is the run's.
  const std::string smallest = WriteForm(kSmallestDistance) + " m";
  const std::string runs = "sweep and the dialogue's Calculate Focal Distance";
  if (info.contact && !info.wavelengths.empty() && info.wavelengths.front().ray)
    text += Wrapped("A distance of 0 is contact (no gap) in every value below but the ray's focal distance as in "
                    "the results file, which takes it as " +
                        smallest + ", as " + runs + " do.",
                    kListingColumns) +
            "\n";
  else if (info.contact)
    text += Wrapped("A distance of 0 is contact (no gap) in every value below; " + runs + " take it as " + smallest +
                        ".",
                    kListingColumns) +
            "\n";
  text += "Distances in " + (unit.power == 0 ? std::string("metres") : unit.word) +
          ", positive in the direction of the light from the point\n"
          "named, negative in front of it.\n";
  return text;
}

// The input ray traced through the system, and where it meets the axis or
// why entry 6 would stop on it.
void RayText(std::string& text, const InputRayTrace& r, const ReportUnit& unit) {
  text += "  Ray of angle " + ShortestSingle(r.typed->angle) + " rad at height " + SingleLength(r.typed->height, unit) +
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
void MatrixText(std::string& text, const WavelengthAnalysis& at, const ReportUnit& unit) {
  const std::string cell[2][2] = {{Readable(at.system.a11), Readable(PerUnit(at.system.a12, unit)) + " 1/" + unit.word},
                                  {ReadableLength(at.system.a21, unit), Readable(at.system.a22)}};
  const std::string heads[2] = {"reduced angle in", "height in"};
  const std::size_t first = std::max({heads[0].size(), cell[0][0].size(), cell[1][0].size()}) + 3;
  const auto row = [&](const std::string& a, const std::string& b) { return LeftAligned(a, first) + b; };
  ListingLine(text, "System matrix", "on the column (reduced angle in rad, height in " + unit.word + ")");
  ListingLine(text, "", row(heads[0], heads[1]));
  ListingLine(text, "  reduced angle out", row(cell[0][0], cell[0][1]));
  ListingLine(text, "  height out", row(cell[1][0], cell[1][1]));
}

// One wavelength: the system matrix, its determinant, the first-order data,
// the total track and the ray.
// The primary is named so among several wavelengths.
void WavelengthText(std::string& text, const WavelengthAnalysis& at, Double totalTrack, const ReportUnit& unit,
                    bool stopGiven, bool namedPrimary, const std::optional<RealChiefRay>& realChief) {
  const FirstOrder& f = at.firstOrder;
  const auto length = [&unit](Double x) { return ReadableLength(x, unit); };
  text += "\n" +
          Wrapped("Wavelength " + DigitText(at.wavelengthNumber) + (namedPrimary ? ", the primary: " : ": ") +
                      WavelengthNanometres(at.wavelengthMetres, 7) + " nm (input index " +
                      ReadableDesignDouble(at.inputIndex) + ", output index " + ReadableDesignDouble(at.outputIndex) +
                      ")",
                  kListingColumns, 2) +
          "\n";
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
  ListingLine(text, "Total track", length(totalTrack), "first vertex to the last");
  if (at.paraxial) text += ApertureText(*at.paraxial, stopGiven, unit);
  if (realChief && realChief->imageHeight) {
    ListingLine(text, "Real chief ray's height", ReadableLength(*realChief->imageHeight, unit),
                "on the paraxial image plane");
    if (realChief->distortionPercent)
      ListingLine(text, "Distortion", Readable(*realChief->distortionPercent, 7) + " %",
                  "real less paraxial height");
  } else if (realChief) {
    text += Wrapped("  No real chief ray: " + realChief->failure + ".", kListingColumns, 4) + "\n";
  }
  if (at.ray) RayText(text, *at.ray, unit);
}

// A quantity of the table of the other wavelengths: its cell at one
// wavelength, "" where the row has nothing to say there.
using OtherCell = std::function<std::string(const WavelengthAnalysis&)>;

// A length of the table in the unit, or the words for one that does not
// exist.
std::string CellLength(const std::optional<Double>& x, const ReportUnit& unit, const char* otherwise) {
  return x ? Readable(InUnit(*x, unit)) : otherwise;
}

// x less the primary's value of it, formed in extended precision and
// rounded once; none where either does not exist.
std::optional<Double> LessPrimary(const std::optional<Double>& x, const std::optional<Double>& primary) {
  if (!x || !primary) return std::nullopt;
  return StoreDouble(Extended(*x) - *primary);
}

// The wavelengths other than the primary, in their order: the columns of
// the table.
std::vector<const WavelengthAnalysis*> OtherWavelengths(const Info& info, const WavelengthAnalysis& primary) {
  std::vector<const WavelengthAnalysis*> others;
  for (const WavelengthAnalysis& at : info.wavelengths)
    if (&at != &primary) others.push_back(&at);
  return others;
}

// One row of the table of the other wavelengths, its cell at each. A row
// that has nothing at any of the wavelengths (the focal data of afocal
// wavelengths, the focal distance of a ray that leaves parallel) is left
// out.
void OtherRow(std::string& rows, const std::vector<const WavelengthAnalysis*>& others, const std::string& label,
              const OtherCell& cell) {
  constexpr std::size_t kLabel = 30, kColumn = 17;
  std::string line = LeftAligned("  " + label, kLabel);
  bool any = false;
  for (const WavelengthAnalysis* at : others) {
    const std::string value = cell(*at);
    any = any || (value != "none" && value != "afocal");
    line += RightAligned(value, kColumn, 1);
  }
  if (any) rows += line + "\n";
}

// The focal data at the other wavelengths: each one's number and
// wavelength, its power and its focal lengths and distances.
void FocalDataRows(std::string& rows, const std::vector<const WavelengthAnalysis*>& others, const ReportUnit& unit) {
  const auto row = [&](const std::string& label, const OtherCell& cell) { OtherRow(rows, others, label, cell); };
  const auto firstOrder = [&](const std::string& label, std::optional<Double> FirstOrder::*x) {
    row(label, [&, x](const WavelengthAnalysis& at) {
      return CellLength(at.firstOrder.*x, unit, at.firstOrder.Afocal() ? "afocal" : "none");
    });
  };
  row("Wavelength", [](const WavelengthAnalysis& at) { return DigitText(at.wavelengthNumber); });
  row("  in nm", [](const WavelengthAnalysis& at) { return WavelengthNanometres(at.wavelengthMetres, 7); });
  row("Power (1/" + unit.word + ")",
      [&](const WavelengthAnalysis& at) { return Readable(PerUnit(at.firstOrder.power, unit)); });
  firstOrder("Effective focal length", &FirstOrder::efl);
  firstOrder("Back focal distance", &FirstOrder::bfd);
  firstOrder("Front focal distance", &FirstOrder::ffd);
  firstOrder("Front principal plane", &FirstOrder::frontPrincipalPlane);
  firstOrder("Back principal plane", &FirstOrder::backPrincipalPlane);
}

// With an aperture, held as the primary sets it: the pupils, the f-number
// (and the wavelengths where it falls below its bound) and, with a field,
// the image height at the other wavelengths.
void ApertureRows(std::string& rows, const std::vector<const WavelengthAnalysis*>& others,
                  const WavelengthAnalysis& primary, const ReportUnit& unit) {
  const auto row = [&](const std::string& label, const OtherCell& cell) { OtherRow(rows, others, label, cell); };
  const auto pupil = [&](const std::string& label, Pupil ParaxialRays::*which) {
    row(label, [&, which](const WavelengthAnalysis& at) {
      return CellLength((*at.paraxial.*which).distance, unit, "infinity");
    });
    row("  diameter", [&, which](const WavelengthAnalysis& at) {
      return CellLength((*at.paraxial.*which).diameter, unit, "none");
    });
  };
  pupil("Entrance pupil", &ParaxialRays::entrancePupil);
  pupil("Exit pupil", &ParaxialRays::exitPupil);
  row("F-number", [](const WavelengthAnalysis& at) {
    return at.paraxial->fNumber ? Readable(*at.paraxial->fNumber) : std::string("none");
  });
  // The aperture is refused below 0.5 / n at the primary; with the pupil
  // it sets, another wavelength's f-number may still fall below its own
  // bound, its paraxial image-side slope past 1: said, not hidden.
  std::vector<std::string> below;
  for (const WavelengthAnalysis* at : others)
    if (at->paraxial->fNumber && *at->paraxial->fNumber < StoreDouble(Extended(0.5) / at->outputIndex))
      below.push_back(DigitText(at->wavelengthNumber));
  for (std::size_t i = 0; i < below.size(); ++i)
    rows += (i == 0 ? std::string("    (below 0.5 / n at wavelength ") : std::string(" and ")) + below[i] +
            (i + 1 == below.size() ? ": its paraxial image-side slope passes 1)\n" : "");
  if (primary.paraxial->chief)
    row("Image height", [&](const WavelengthAnalysis& at) {
      return CellLength(at.paraxial->imageHeight, unit, "none");
    });
}

// The chromatic differences from the primary: the focal length, the back
// focal distance and, with a field, the image height less the primary's.
void LessPrimaryRows(std::string& rows, const std::vector<const WavelengthAnalysis*>& others,
                     const WavelengthAnalysis& primary, const ReportUnit& unit) {
  const auto row = [&](const std::string& label, const OtherCell& cell) { OtherRow(rows, others, label, cell); };
  const auto less = [&](const std::string& label, const std::function<std::optional<Double>(
                                                     const WavelengthAnalysis&)>& x) {
    row(label, [&](const WavelengthAnalysis& at) { return CellLength(LessPrimary(x(at), x(primary)), unit, "none"); });
  };
  less("  effective focal length", [](const WavelengthAnalysis& at) { return at.firstOrder.efl; });
  less("  back focal distance", [](const WavelengthAnalysis& at) { return at.firstOrder.bfd; });
  if (primary.paraxial && primary.paraxial->chief)
    less("  image height", [](const WavelengthAnalysis& at) { return at.paraxial->imageHeight; });
}

// The wavelengths other than the primary in one table, a column each: the
// focal data, with an aperture (held as the primary sets it) the pupils,
// the f-number and the image height, with a ray its focal distance, and the
// chromatic differences from the primary.
void OtherWavelengthsText(std::string& text, const Info& info, const WavelengthAnalysis& primary,
                          const ReportUnit& unit) {
  const std::vector<const WavelengthAnalysis*> others = OtherWavelengths(info, primary);
  std::string rows;
  text += "\n" +
          Wrapped("Other wavelengths, lengths in " + unit.word +
                      (primary.paraxial ? " (the aperture as the primary sets it):" : ":"),
                  kListingColumns, 2) +
          "\n";
  FocalDataRows(rows, others, unit);
  if (primary.paraxial) ApertureRows(rows, others, primary, unit);
  if (primary.ray)
    OtherRow(rows, others, "Ray's focal distance", [&](const WavelengthAnalysis& at) {
      return at.ray->focalDistance ? Readable(InUnit(static_cast<Double>(*at.ray->focalDistance), unit), 7)
                                   : std::string("none");
    });
  text += rows;
  rows.clear();
  LessPrimaryRows(rows, others, primary, unit);
  if (!rows.empty()) text += "  Less the primary's:\n" + rows;
}

std::string Text(const std::string& path, const Design& d, const Info& info, const ReportUnit& unit,
                 bool allWavelengths) {
  // The design's name and counts, then its prescription, then the rest of
  // the header.
  const std::string header = HeaderText(path, d, info, unit);
  const std::size_t named = header.find('\n') + 1;
  std::string text = header.substr(0, named) + "\n" + PrescriptionListing(d, unit) + "\n" + header.substr(named);
  const bool several = info.wavelengths.size() > 1;
  const WavelengthAnalysis& primary = info.wavelengths.at(static_cast<std::size_t>(SubscriptOf(info.primaryNumber)) - 1);
  if (allWavelengths || !several) {
    if (several)
      text += "The primary wavelength: " + DigitText(primary.wavelengthNumber) + " (" +
              WavelengthNanometres(primary.wavelengthMetres, 7) + " nm).\n";
    for (const WavelengthAnalysis& at : info.wavelengths)
      WavelengthText(text, at, info.totalTrack, unit, info.stopGiven, false,
                     &at == &primary ? info.realChief : std::nullopt);
  } else {
    WavelengthText(text, primary, info.totalTrack, unit, info.stopGiven, true, info.realChief);
    OtherWavelengthsText(text, info, primary, unit);
  }
  text += "\n";
  if (info.chromaticFocalShift)
    text += "Chromatic focal shift: " + ReadableLength(info.chromaticFocalShift->shift, unit) +
            "\n  (the back focal distance at " + WavelengthNanometres(info.chromaticFocalShift->longestMetres, 7) +
            " nm less that at " + WavelengthNanometres(info.chromaticFocalShift->shortestMetres, 7) + " nm)\n";
  else if (info.wavelengths.size() == 1)
    text += "Chromatic focal shift: none (one wavelength)\n";
  else
    text += "Chromatic focal shift: none (an afocal wavelength, or all wavelengths equal)\n";
  return text;
}

int RunInfoCommand(const InfoOptions& o, CommandStreams streams) {
  CheckCommandFiles({{"DESIGN", "design file", o.design}}, {});
  // The options read once before the lens, so that what cannot be read is
  // said first; then again in the lens's unit, over its settings.
  if (o.rayGiven->count() > 0) ParseRay(o.ray);
  CheckApertureOptionTexts(o.aperture);
  const LoadedLens lens = LoadLensForCommand(o.design, *streams.in);
  SayWarnings(lens, streams.err);
  const Design& d = lens.design;
  const ReportUnit unit = ReportUnitOf(o.units, lens.unit);
  std::optional<std::pair<Single, Single>> ray;
  if (o.rayGiven->count() > 0) ray = ParseRay(o.ray, "--ray", unit.power == 0 ? "" : unit.word);
  const ApertureRequest request = ReadApertureOptions(o.aperture, true, lens.Settings(), unit);
  std::optional<ApertureSetup> aperture;
  const Single primary = PrimaryOf(o.wavelength, lens);
  if (request.Any()) aperture = CheckApertureRequest(request, d);
  Info info = Gather(d, ray, aperture, primary);
  if (aperture && aperture->field) info.realChief = RealChiefRayOf(d, *aperture, primary, SurfaceShapesOf(lens), unit);
  info.stopGiven = request.stop.has_value();
  if (info.primary)
    for (const std::string& warning : ApertureWarnings(o.aperture, info.primary->rays, d, unit))
      streams.err << warning;
  info.origins = RequestOrigins(request, o.aperture);
  info.request = request;
  info.form = lens.form;
  streams.out << (o.json ? Json(o.design, info)
                         : Text(IsStandardInput(o.design) ? "(" + std::string(kStandardInputName) + ")" : o.design, d,
                                info, unit, o.allWavelengths));
  streams.out.flush();
  return kCommandDone;
}

} // namespace

void AddInfoCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("info", "The first-order data of a design at each of its wavelengths");
  sub->footer("A varied surface or distance is taken at its first sample, the value the focal-distance run "
              "starts from.");
  auto o = std::make_shared<InfoOptions>();
  sub->add_option("DESIGN", o->design, "the lens: a design file, a JSON or CSV prescription or a lens file ('-': read it from standard input)")->required();
  o->rayGiven = sub->add_option("--ray", o->ray,
                                "also trace this input ray, as the focal-distance run does: angle in radians, "
                                "height in the lens's unit (metres for a design file) or with a unit, e.g. 0,.001 or 0,1mm")
                    ->type_name("ANGLE,HEIGHT");
  AddUnitsOption(*sub, o->units, "; the JSON stays in metres");
  sub->add_flag("--json", o->json, "print one JSON object instead of the table");
  AddApertureOptions(*sub, o->aperture);
  AddWavelengthOption(*sub, o->wavelength,
                      "an f-number's pupil is set there, and it is listed in full, the others in one table");
  sub->add_flag("--all-wavelengths", o->allWavelengths, "list every wavelength in full, as the primary");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunInfoCommand(*o, streams); }; });
}

} // namespace vitraro
