// The stop, aperture, field and object options of the command line and
// --wavelength: any texts are read or refused as a usage error naming an
// option, never more; what is read is finite and in its range, a length 0
// or between the smallest normal DOUBLE and the largest a length may be, a
// stop reads back from its own words, and a request held against a design
// is a setup (an f-number of at least 0.5 / n) or a usage error, the
// warnings of its implausible diameters whole lines within 80 columns; a
// length the lens's file gives beyond the lens's reach is a UserError naming
// it. A request the design takes is evaluated, its first-order data,
// pupils, rays and third-order sums: every number finite, or the evaluation
// refused (a UserError or a run-time error), for any length the options
// read, up to the largest.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "commands/aperture_options.h"
#include "commands/wavelength_option.h"
#include "fuzz_support.h"
#include "model/user_error.h"

using namespace vitraro;

namespace {

// One element at one wavelength: glass 1.5, surfaces .1 and -.1,
// thickness .01, in air.
const Design& Singlet() {
  static const Design singlet = [] {
    Design d;
    SizeNewDesign(d, 1, 1);
    d.Wavelength(1) = 5.5e-7;
    d.RefractiveIndex(1, 1) = 1.5;
    d.CurvatureSamples(1, 0) = 0.1;
    d.CurvatureSamples(2, 0) = -0.1;
    d.DistanceSamples(1, 0) = 0.01;
    return d;
  }();
  return singlet;
}

// A length as the options read it: 0, or of a size from the smallest
// normal DOUBLE to the largest a length may be (a DOUBLE in nm).
void MustBeALength(Double x) {
  const Double size = std::fabs(x);
  if (size != 0 && !(size >= std::numeric_limits<Double>::min() && size <= std::numeric_limits<Double>::max() / 1e9))
    std::abort();
}

void MustBeRead(const ApertureRequest& r) {
  if (r.aperture) {
    fuzz::MustBeFinite(r.aperture->value);
    if (!(r.aperture->value > 0)) std::abort();
    if (r.aperture->kind == ApertureKind::EntrancePupilDiameter || r.aperture->kind == ApertureKind::StopDiameter)
      MustBeALength(r.aperture->value);
  }
  if (r.field) {
    fuzz::MustBeFinite(r.field->value);
    if (r.field->kind == FieldKind::Angle && !(std::fabs(r.field->value) < 90)) std::abort();
    if (r.field->kind == FieldKind::ObjectHeight) MustBeALength(r.field->value);
  }
  if (r.objectDistance) fuzz::MustBeFinite(*r.objectDistance), MustBeALength(*r.objectDistance);
  if (r.Any() && !r.aperture) std::abort();
  if (r.stop) {
    fuzz::MustBeFinite(r.stop->offset);
    MustBeALength(r.stop->offset);
    ApertureOptionTexts again;
    again.stop = StopWords(*r.stop);
    again.stopDiameter = "1";
    const ApertureRequest back = ReadApertureOptions(again);
    if (back.stop->surface != r.stop->surface || back.stop->offset != r.stop->offset) std::abort();
  }
}

void MustBeFinite(const std::optional<Double>& x) {
  if (x) fuzz::MustBeFinite(*x);
}

// The setup evaluated on the singlet as info and aberrations evaluate it.
void MustEvaluateFinitely(const ApertureSetup& setup) {
  AnalysisRequest asked;
  asked.aperture = setup;
  asked.parts = {.firstOrder = true, .pupils = true, .thirdOrder = true, .surfaceAberrations = true};
  try {
    const Analysis a = Analyse(Singlet(), asked);
    for (const WavelengthAnalysis& at : a.wavelengths) {
      const ParaxialRays& p = *at.paraxial;
      for (const std::optional<Double>& x :
           {p.fNumber, p.workingFNumber, p.objectNumericalAperture, p.imageNumericalAperture, p.objectSlope,
            p.imageSlope, p.magnification, p.objectDistance, p.imageDistance, p.objectHeight, p.imageHeight,
            p.lagrangeInvariant, p.entrancePupil.distance, p.entrancePupil.diameter, p.exitPupil.distance,
            p.exitPupil.diameter})
        MustBeFinite(x);
      fuzz::MustBeFinite(p.stopDiameter);
      for (const SurfaceRays& s : p.surfaces)
        for (const RayAtSurface& r : {s.marginal, s.chief})
          fuzz::MustBeFinite(r.height), fuzz::MustBeFinite(r.angleBefore), fuzz::MustBeFinite(r.angleAfter);
    }
    const SeidelAnalysis& sums = a.primary->thirdOrder->sums;
    for (const SeidelSums& s : sums.surfaces)
      for (Double x : {s.sphericalI, s.comaII, s.astigmatismIII, s.petzvalIV, s.distortionV}) fuzz::MustBeFinite(x);
    fuzz::MustBeFinite(sums.lagrangeInvariant);
    for (Double x : {sums.wavefront.w040, sums.wavefront.w131, sums.wavefront.w222, sums.wavefront.w311})
      fuzz::MustBeFinite(x);
  } catch (const UserError&) {
  } catch (const RunTimeError&) {
  }
}

// The setup traced at the primary wavelength, what the lens cannot have
// refused in words; each warning of the diameters whole lines of at most 80
// columns (but for a word longer than that), opening as every warning does.
void MustWarnInLines(const ApertureOptionTexts& t, const ApertureSetup& setup, Single primary) {
  AnalysisRequest asked;
  asked.aperture = setup;
  asked.primary = primary;
  asked.parts = {.firstOrder = false, .primaryPupils = true};
  std::optional<ParaxialRays> rays;
  try {
    rays = Analyse(Singlet(), asked).primary->rays;
  } catch (const UserError& failure) {
    if (failure.Kind() != UserErrorKind::Aperture) std::abort();
    return;
  } catch (const RunTimeError&) {
    return;
  }
  for (const std::string& warning : ApertureWarnings(t, *rays, Singlet(), {})) {
    if (!warning.starts_with("vitraro: warning: ") || !warning.ends_with("\n")) std::abort();
    for (std::size_t at = 0, end; (end = warning.find('\n', at)) != std::string::npos; at = end + 1) {
      // Only a word longer than a line (a number typed so) stands past 80.
      const std::string line = warning.substr(at, end - at);
      if (line.size() > 80 && line.find(' ', line.find_first_not_of(' ')) != std::string::npos) {
        std::fprintf(stderr, "%s", warning.c_str());
        std::abort();
      }
    }
  }
}

// The settings of a lens's file from the tenth line, numbers as a file's
// reader could give them (any finite DOUBLE, the largest and the smallest
// included): aperture kind and value, stop surface and offset, field kind
// and up to three values, object distance; a number left out leaves its
// setting out.
LensSettings FileSettings(const std::string& line) {
  std::vector<double> x;
  const char* at = line.c_str();
  for (char* end = nullptr; x.size() < 9; at = end) {
    const double v = std::strtod(at, &end);
    if (end == at || !std::isfinite(v)) break;
    x.push_back(v);
  }
  LensSettings s;
  const auto has = [&](std::size_t k) { return x.size() > k; };
  if (has(1)) {
    const ApertureSettingKind kinds[] = {ApertureSettingKind::EntrancePupilDiameter, ApertureSettingKind::FNumber,
                                         ApertureSettingKind::NumericalAperture, ApertureSettingKind::StopDiameter};
    if (!(x[1] > 0)) return s; // a file's reader keeps only an aperture above 0
    s.aperture = ApertureSetting{kinds[static_cast<unsigned>(std::fmod(std::fabs(x[0]), 4))], x[1]};
  }
  if (has(3)) s.stop = StopSetting{1 + static_cast<long>(std::fmod(std::fabs(x[2]), 2)), x[3]};
  if (has(5)) {
    FieldSetting f;
    f.kind = x[4] > 0 ? FieldSettingKind::Height : FieldSettingKind::Angle;
    for (std::size_t k = 5; k < std::min<std::size_t>(x.size(), 8); ++k)
      if (f.kind == FieldSettingKind::Height || std::fabs(x[k]) < 90) f.values.push_back(x[k]);
    if (!f.values.empty()) s.fields = f;
  }
  if (has(8)) s.objectDistance = x[8];
  return s;
}

} // namespace

// The first byte says which options are given, the rest is their texts, one
// a line in the order of the options; a ninth line, when there is one, is
// --wavelength, a tenth the lens's file's settings (FileSettings) and an
// eleventh the unit of the report (m, cm, mm, um, nm; else metres).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 1024));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < 11) {
    const std::size_t end = rest.find('\n', at);
    lines.push_back(rest.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? rest.size() : end + 1;
  }
  ApertureOptionTexts t;
  std::optional<std::string>* options[] = {&t.stop,         &t.epd,        &t.fno,         &t.na,
                                           &t.stopDiameter, &t.fieldAngle, &t.fieldHeight, &t.objectDistance};
  for (int k = 0; k < 8; ++k)
    if (data[0] & (1u << k)) *options[k] = lines[k];
  std::optional<std::string> wavelength;
  if (std::count(rest.begin(), rest.end(), '\n') >= 8) wavelength = lines[8];
  try {
    const Single primary = PrimaryOf(wavelength, Singlet());
    if (primary != 1) std::abort(); // the singlet has one wavelength
    const bool settings = std::count(rest.begin(), rest.end(), '\n') >= 9;
    const LensSettings file = settings ? FileSettings(lines[9]) : LensSettings{};
    // An eleventh line names the unit of the report, in which a bare length
    // is read.
    const ReportUnit unit = std::count(rest.begin(), rest.end(), '\n') >= 10
                                ? FindReportUnit(lines[10]).value_or(ReportUnit{})
                                : ReportUnit{};
    const ApertureRequest r = ReadApertureOptions(t, true, file, unit);
    MustBeRead(r);
    if (r.Any()) {
      const ApertureSetup setup = CheckApertureRequest(r, Singlet());
      if (setup.aperture.kind == ApertureKind::FNumber && !(setup.aperture.value >= 0.5)) std::abort();
      MustEvaluateFinitely(setup);
      MustWarnInLines(t, setup, primary);
    }
  } catch (const CLI::ValidationError& error) {
    // A usage error names the option, or the setting of the lens's file it
    // is about ("the file's f-number: ...").
    const std::string what = error.what();
    if (what.find("--") == std::string::npos && !what.starts_with("the file's ")) std::abort();
  } catch (const UserError& error) {
    // Only a length of the file is refused so, and only as beyond reach.
    if (error.Kind() != UserErrorKind::Aperture ||
        !(std::string(error.what()).starts_with("the lens's ") || std::string(error.what()).starts_with("the file's ")))
      std::abort();
  }
  return 0;
}
