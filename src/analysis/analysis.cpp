#include "analysis/analysis.h"

#include <cmath>
#include <limits>

#include "model/counting.h"
#include "model/flat.h"
#include "model/slot_names.h"
#include "model/user_error.h"
#include "optics/seidel_rays.h"
#include "optics/system.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// The input ray through the system as the run traces it, the focal distance
// formed as the run forms it: where the run would stop, what it stops on is
// kept and the ray is reported without a focal distance. Should its height
// not fit a DOUBLE while its angle is 0, the output height traced before it
// stands (0 at the first wavelength).
InputRayTrace TraceAsTheRun(const Matrix2& system, Double outputIndex, const Ray& input, Double& lastHeight) {
  InputRayTrace ray;
  ray.reducedAngle = input.angle;
  ray.outputAngle = OutputAngleOf(system, input);
  if (ray.outputAngle == 0) {
    try {
      lastHeight = OutputHeightOf(system, input);
    } catch (const RunTimeError& error) {
      ray.runError = error.Message();
      ray.heightBeyond = true;
    }
    ray.outputHeight = lastHeight;
  } else {
    ray.outputHeight = lastHeight = OutputHeightOf(system, input);
  }
  if (ray.runError) return ray;
  try {
    ray.focalDistance = FocalDistanceOf(ray.outputAngle, ray.outputHeight);
  } catch (const RunTimeError& error) {
    ray.runError = error.Message();
  }
  // A crossing beyond a DOUBLE (an output angle below the smallest normal
  // DOUBLE, as the run's flat surfaces can leave) is shown as none.
  const Extended crossing = ray.outputAngle != 0 ? Extended(outputIndex) * ray.outputHeight / ray.outputAngle : 0;
  if (ray.outputAngle != 0 && std::fabs(crossing) <= std::numeric_limits<Double>::max())
    ray.crossingDistance = static_cast<Double>(crossing);
  return ray;
}

// The ray's output and its axis crossing with the surfaces in contact, where
// a distance of 0 makes them differ from the run's; its focal distance and
// what the run stops on stay the run's.
void InContact(InputRayTrace& ray, const AtWavelength& at, const Ray& input) {
  ray.outputAngle = OutputAngleOf(at.system, input);
  ray.outputHeight = OutputHeightOf(at.system, input);
  ray.crossingDistance.reset();
  if (ray.outputAngle != 0)
    ray.crossingDistance = StoreDouble(Extended(at.outputIndex) * ray.outputHeight / ray.outputAngle);
}

bool HasFlatSurfaceInForce(const Design& d, const Workspace& w) {
  for (Single s : CountSingle(1, d.SurfaceCount))
    if (IsFlat(w.CurrentCurvature(s))) return true;
  return false;
}

// The run's values of the values in force: a distance of 0 as
// kSmallestDistance.
Workspace AsTheRun(const Design& d, const Workspace& w) {
  Workspace run(d);
  for (Single s : CountSingle(1, d.SurfaceCount)) run.CurrentCurvature(s) = w.CurrentCurvature(s);
  for (Single x : CountSingle(1, d.DistanceCount))
    run.CurrentDistance(x) = FirstDistance(w.CurrentDistance(x), ZeroDistance::AsTheRun);
  return run;
}

Ray InputRay(const Design& d, const AnalysisRequest& r) {
  return r.ray ? EnteredRay(d, r.ray->angle, r.ray->height) : InputRayOf(d);
}

// Every wavelength evaluated, the total track and, when asked, the input ray
// as the run traces it: a distance of 0 as kSmallestDistance and a flat
// surface as its value's quotient, which differs from no refraction only
// where the flat surfaces' quotients are all the power there is.
void EvaluateEveryWavelength(const Design& d, Workspace& w, const AnalysisRequest& r, Analysis& a) {
  const Ray input = InputRay(d, r);
  const bool runDiffers = r.parts.ray && (a.contact || HasFlatSurfaceInForce(d, w));
  Workspace run = runDiffers ? AsTheRun(d, w) : Workspace();
  Extended track = 0;
  for (Single x : CountSingle(1, d.DistanceCount)) track += w.CurrentDistance(x);
  a.totalTrack = StoreDouble(track);
  Double lastHeight = 0;
  for (Single wl : CountSingle(1, d.WavelengthCount)) {
    WavelengthAnalysis at;
    static_cast<AtWavelength&>(at) = EvaluateAtWavelength(d, w, wl, input, {.determinant = true});
    if (r.parts.ray) {
      Matrix2 system = at.system;
      if (runDiffers) {
        TakeIndices(d, run, wl);
        system = FormSystemMatrix(d, run, FlatSurfaces::AsValues);
      }
      at.ray = TraceAsTheRun(system, at.outputIndex, input, lastHeight);
      at.ray->typed = r.ray;
      if (a.contact) InContact(*at.ray, at, input);
    }
    a.wavelengths.push_back(std::move(at));
  }
}

// The slots of a record that holds no evaluation: each wavelength's number
// and metres.
void NameEveryWavelength(const Design& d, Analysis& a) {
  for (Single wl : CountSingle(1, d.WavelengthCount)) {
    WavelengthAnalysis at;
    at.wavelengthNumber = wl;
    at.wavelengthMetres = d.Wavelength(wl);
    a.wavelengths.push_back(std::move(at));
  }
}

// What the lens cannot have at a wavelength, refused naming it: as the
// user's request, or as a solve's trial point.
UserError AtWavelengthRefused(const std::string& what, Single wl, bool trial) {
  if (trial) return UserError(UserErrorKind::Evaluation, what + " at wavelength " + DigitText(wl));
  return UserError(UserErrorKind::Aperture, what + " (at wavelength " + DigitText(wl) + ")");
}

// The traces of one wavelength, the aperture held as given.
ParaxialRays TraceAt(const Design& d, Workspace& w, Single wl, const ApertureSetup& setup, bool trial) {
  try {
    return TraceParaxialRays(d, w, wl, setup);
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Aperture) throw;
    throw AtWavelengthRefused(failure.what(), wl, trial);
  } catch (const RunTimeError& error) {
    if (!trial) throw;
    throw AtWavelengthRefused(error.Message(), wl, trial);
  }
}

// The pupils and rays, the primary wavelength first: an f-number gives the
// entrance pupil's diameter |EFL| / N there (or at apertureSetAt), which
// every other wavelength keeps.
void TracePupils(const Design& d, Workspace& w, const AnalysisRequest& r, Analysis& a) {
  ApertureSetup setup = *r.aperture;
  // An f-number set at another wavelength: its pupil |EFL| / N there.
  if (r.apertureSetAt && *r.apertureSetAt != r.primary && setup.aperture.kind == ApertureKind::FNumber) {
    const Single at = *r.apertureSetAt;
    try {
      setup.aperture = ApertureAtEveryWavelength(setup.aperture, TraceAt(d, w, at, setup, r.trial).firstOrder);
    } catch (const UserError& failure) {
      if (failure.Kind() != UserErrorKind::Aperture) throw;
      throw AtWavelengthRefused(failure.what(), at, r.trial);
    }
  }
  PrimaryAnalysis& primary = a.primary.emplace();
  primary.wavelengthNumber = r.primary;
  primary.rays = TraceAt(d, w, r.primary, setup, r.trial);
  if (!r.parts.pupils) return;
  ApertureSetup held = setup;
  for (WavelengthAnalysis& at : a.wavelengths) {
    if (at.wavelengthNumber == r.primary) {
      at.paraxial = primary.rays;
      continue;
    }
    try {
      held.aperture = ApertureAtEveryWavelength(setup.aperture, primary.rays.firstOrder);
    } catch (const UserError& failure) {
      if (failure.Kind() != UserErrorKind::Aperture) throw;
      throw AtWavelengthRefused(failure.what(), at.wavelengthNumber, r.trial);
    }
    at.paraxial = TraceAt(d, w, at.wavelengthNumber, held, r.trial);
  }
}

// The dispersion of every medium slot between two wavelengths, by their
// subscripts: the index at the first less the index at the second, formed
// in extended precision and rounded once.
std::vector<Double> Dispersions(const Design& d, long first, long second) {
  const long media = SubscriptOf(d.SurfaceCount);
  std::vector<Double> dispersion;
  dispersion.reserve(static_cast<std::size_t>(media + 1));
  for (long m = 0; m <= media; ++m)
    dispersion.push_back(StoreDouble(Extended(d.RefractiveIndex(m, first)) - d.RefractiveIndex(m, second)));
  return dispersion;
}

ThirdOrder ThirdOrderOf(const Design& d, const AnalysisRequest& r, const ParaxialRays& rays) {
  ThirdOrder t;
  if (r.colourSetting) {
    t.colours = r.colourSetting->colours;
    t.dispersion = r.colourSetting->dispersion;
  } else {
    ColourSetting setting = ColourSettingOf(d, r.colours);
    t.colours = setting.colours;
    t.dispersion = std::move(setting.dispersion);
  }
  t.sums = SeidelOf(rays, t.dispersion);
  if (r.parts.surfaceAberrations)
    for (const SeidelSums& surface : t.sums.surfaces) {
      if (t.sums.transverse) t.surfaceTransverse.push_back(*TransverseOf(surface, t.sums.imageReducedAngle));
      t.surfaceWavefront.push_back(WavefrontOf(surface, rays.wavelengthMetres));
    }
  return t;
}

// The shift between the shortest and the longest wavelength (the default
// colour pair), where both have a back focal distance.
std::optional<ChromaticFocalShift> ShiftOf(const Design& d, const std::vector<WavelengthAnalysis>& wavelengths) {
  const std::optional<std::pair<Single, Single>> pair = DefaultColourPair(d);
  if (!pair) return std::nullopt;
  const WavelengthAnalysis& shortest = wavelengths.at(static_cast<std::size_t>(SubscriptOf(pair->first)) - 1);
  const WavelengthAnalysis& longest = wavelengths.at(static_cast<std::size_t>(SubscriptOf(pair->second)) - 1);
  if (!longest.firstOrder.bfd || !shortest.firstOrder.bfd) return std::nullopt;
  return ChromaticFocalShift{StoreDouble(Extended(*longest.firstOrder.bfd) - *shortest.firstOrder.bfd),
                             longest.wavelengthMetres, shortest.wavelengthMetres};
}

} // namespace

Analysis AnalyseInForce(const Design& d, Workspace& w, const AnalysisRequest& r) {
  Analysis a;
  if (r.parts.firstOrder || r.parts.ray)
    for (Single x : CountSingle(1, d.DistanceCount))
      if (w.CurrentDistance(x) == 0) a.contact = true;
  const bool traced = r.aperture && (r.parts.pupils || r.parts.primaryPupils || r.parts.thirdOrder);
  if (r.parts.firstOrder || r.parts.ray)
    EvaluateEveryWavelength(d, w, r, a);
  else if (traced && r.parts.pupils)
    NameEveryWavelength(d, a);
  if (traced) {
    TracePupils(d, w, r, a);
    if (r.parts.thirdOrder) a.primary->thirdOrder = ThirdOrderOf(d, r, a.primary->rays);
  }
  if (r.parts.firstOrder) a.chromaticFocalShift = ShiftOf(d, a.wavelengths);
  return a;
}

void RefuseRefractionBeyondDouble(const Design& d) {
  for (Single wl : CountSingle(1, d.WavelengthCount))
    for (Single s : CountSingle(1, d.SurfaceCount)) {
      const Double value = d.CurvatureSamples(s, 0);
      if (RefractionBeyondDouble(value, d.RefractiveIndex(s - 1, wl), d.RefractiveIndex(s, wl)))
        throw UserError(UserErrorKind::Evaluation,
                        ParameterName({true, SubscriptOf(s)}) + " has the value " + WriteForm(value) +
                            ": so near 0, the refraction there (the index step over the value) passes the largest "
                            "number at wavelength " + DigitText(wl));
    }
}

Analysis Analyse(const Design& d, const AnalysisRequest& r) {
  RefuseRefractionBeyondDouble(d);
  Workspace w(d);
  TakeFirstSamples(d, w, ZeroDistance::Contact);
  return AnalyseInForce(d, w, r);
}

std::optional<std::pair<Single, Single>> DefaultColourPair(const Design& d) {
  Single shortest = 1, longest = 1;
  for (Single w : CountSingle(2, d.WavelengthCount)) {
    if (d.Wavelength(w) < d.Wavelength(shortest)) shortest = w;
    if (d.Wavelength(w) > d.Wavelength(longest)) longest = w;
  }
  if (shortest == longest) return std::nullopt;
  return std::pair{shortest, longest};
}

ColourSetting ColourSettingOf(const Design& d, const std::optional<std::pair<Single, Single>>& given) {
  ColourSetting setting;
  const std::optional<std::pair<Single, Single>> pair = given ? given : DefaultColourPair(d);
  if (pair) {
    const long first = SubscriptOf(pair->first), second = SubscriptOf(pair->second);
    setting.colours = ColourPair{pair->first, pair->second, d.Wavelength(first), d.Wavelength(second)};
    setting.dispersion = Dispersions(d, first, second);
  }
  return setting;
}

std::vector<Double> DispersionsOf(const Design& d, Single first, Single second) {
  return Dispersions(d, SubscriptOf(first), SubscriptOf(second));
}

} // namespace vitraro
